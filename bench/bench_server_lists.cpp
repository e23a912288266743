// The server's large lists end to end on a scaled demo database: a real compserver on a
// temporary SQLite file made by `init-db --demo --scale N`, called over TCP. Each list call is
// timed in three parts (the server until the first byte of its answer, the transfer of the
// rest read straight into the record set when it streams, the record set's SetData), beside the server's own statement run straight through
// SQLite; each answer's rows are checked against a count of the database. Then a generation of
// 1,000 items, and 16 readers with 2 writers against one reader alone. Every figure is a
// median after a warm-up and is printed beside its goal.
//
//   bench_server_lists [--scale N | N]   (default 4500; the goals are set for 11112, about
//                                          1,000,000 receivable boletos, 333,120 open in 01)
//   bench_server_lists --db FILE         (a copy of a database made before by init-db)
//   options: --runs N (at least 5), --seconds S (the mixed load, default 20),
//            --parts listas,geracao,carga,postgres (what to measure; all by default)

#include "BenchSupport.h"
#include "ConcurrencyBench.h"
#include "ListCalls.h"
#include "RawSql.h"

#include "MethodsFixture.h"
#include "RawClient.h"
#include "PostgresDatabase.h"
#include "ServerProcess.h"

#include "methods/ListStatements.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int kDefaultScale = 4500;
// main compares the chosen scale with this one and warns when a database it created is of another
// size, as the printed goals do not apply there.
constexpr int kGoalScale = 11112;
const QString kCompany = QStringLiteral("01");

// Today plus an offset as the day number the remote calls take. isoDay gives the same day as text
// for the SQL counts, so a case must use equal offsets in both.
double days(int offset)
{
    return rpc::daysFromDate(QDate::currentDate().addDays(offset));
}

QString isoDay(int offset)
{
    return QDate::currentDate().addDays(offset).toString(Qt::ISODate);
}

// GetBoletosRec's sixteen criteria; empty means no restriction.
QCborArray receivableArgs(const QString &clients, double dueFirst, double dueLast)
{
    const QString none;
    // The criteria are positional: the due dates are the ninth and tenth, and a zero there leaves
    // the due date open, as the cases without dates do.
    return {kCompany, clients, none, none, none, none, none, 0, dueFirst, dueLast,
            none,     none,    none, 0,    0,    0};
}

// Ends inside its WHERE clause so that cases can append further AND conditions. The company is the
// first bound value, and values for appended conditions follow in the order of their question
// marks. The join makes the client column of the account available to them.
const QString kOpenReceivables = QStringLiteral(
    "SELECT COUNT(*) FROM BOLETOREC R JOIN CONTARECEBER D ON D.CDFILIAL = R.CDFILIAL"
    " AND D.NRLANCTONF = R.NRLANCTONF WHERE R.CDEMPRESA = ? AND R.IDSITBREC = 'A'");

// Builds each case from three views of one question: the remote call with its arguments, the
// server's own statement for those arguments, and a separately written count of the rows expected.
// Changing the criteria of one means changing the others, or the row check compares different
// sets.
QList<ListCase> listCases()
{
    using namespace server::methods;
    const QString none;
    const QString client = QStringLiteral("C001");
    QList<ListCase> cases;
    // Takes the case by value, so whatever is set on the original after this call does not reach
    // the list.
    auto add = [&](ListCase c) { cases += c; };
    {
        // Both ends of the range count, so offsets 0 to 35 cover 36 due days.
        ListCase c{"~100.000 boletos oferecidos (vencimento de hoje a +35 dias)",
                   QStringLiteral("GetBoletosRec"), receivableArgs(none, days(0), days(35))};
        c.count = {kOpenReceivables + QStringLiteral(" AND R.DTVENBOLREC BETWEEN ? AND ?"),
                   {kCompany, isoDay(0), isoDay(35)}};
        c.maxTotalMs = 600;
        c.maxSqlRatio = 1.3;
        add(c);
    }
    {
        ListCase c{"GetBoletosRec C001, 7 dias de vencimento", QStringLiteral("GetBoletosRec"),
                   receivableArgs(client, days(0), days(7))};
        // Bound in the order of the text: company, client, first day, last day. The company's mark
        // sits in the shared beginning of the statement.
        c.count = {kOpenReceivables
                       + QStringLiteral(" AND D.CDCLIENTE = ? AND R.DTVENBOLREC BETWEEN ? AND ?"),
                   {kCompany, client, isoDay(0), isoDay(7)}};
        c.maxTotalMs = 25;
        add(c);
    }
    {
        ListCase c{"GetBoletosRec C001, sem data", QStringLiteral("GetBoletosRec"),
                   receivableArgs(client, 0, 0)};
        c.count = {kOpenReceivables + QStringLiteral(" AND D.CDCLIENTE = ?"), {kCompany, client}};
        c.maxTotalMs = 300;
        add(c);
    }
    {
        // With neither client nor dates this asks for all open boletos of the company, the largest
        // of the receivable cases, and it is the one that sets the memory goal.
        ListCase c{"GetBoletosRec aberto (todos os abertos da empresa)",
                   QStringLiteral("GetBoletosRec"), receivableArgs(none, 0, 0)};
        c.count = {kOpenReceivables, {kCompany}};
        c.maxTotalMs = 2000;
        c.memoryGoal = true;
        add(c);
    }
    // Must run while the list holds receivable cases alone. Placed after the additions below, it
    // would replace their statements with receivable ones built from arguments of another shape.
    // The dereference relies on these arguments yielding a statement.
    for (ListCase &c : cases)
        c.statement = *statements::boletosRec(c.args);

    // The other lists, without goals of their own.
    ListCase payable{"GetBoletosPag F001 (todos os abertos)", QStringLiteral("GetBoletosPag"),
                     {kCompany, QStringLiteral("F001")}};
    // Set before the case is added, because add stores a copy; the same holds for the two cases
    // that follow.
    payable.statement = statements::boletosPag(payable.args);
    // Restates in SQL what the call is expected to offer: boletos of this supplier with both flags
    // at N and a balance above zero.
    payable.count = {QStringLiteral("SELECT COUNT(*) FROM BOLETOPAG B JOIN CONTAPAGAR D"
                                    " ON D.CDFILIAL = B.CDFILIAL AND D.NRLANCTONF = B.NRLANCTONF"
                                    " WHERE B.CDEMPRESA = ? AND D.CDFORNECED = ?"
                                    " AND B.IDBAIXADO = 'N' AND B.IDENVCNAB = 'N'"
                                    " AND B.VRSALDOBPAG > 0"),
                     {kCompany, QStringLiteral("F001")}};
    add(payable);
    ListCase debits{"GetDebitos aberto", QStringLiteral("GetDebitos"),
                    {kCompany, 0, 0, 0, 0, none, none}};
    debits.statement = *statements::debitos(debits.args);
    debits.count = {QStringLiteral("SELECT COUNT(*) FROM MOVDEBIBANC WHERE CDEMPRESA = ?"
                                   " AND IDSITMOVI = 'A'"),
                    {kCompany}};
    add(debits);
    ListCase compensations{"GetCompensacao aberto", QStringLiteral("GetCompensacao"),
                           {kCompany, 0, 0, 0, 0, none, none}};
    compensations.statement = *statements::compensacao(compensations.args);
    // Restricted by company alone, without the status condition that the debit count has.
    compensations.count = {QStringLiteral("SELECT COUNT(*) FROM COMPPAG WHERE CDEMPRESA = ?"),
                           {kCompany}};
    add(compensations);
    return cases;
}

// Shows how much data the figures rest on. The open boletos are part of the first number, and the
// last count has no company condition, so it covers the whole database.
void printCounts(RawSql &sql)
{
    std::printf("empresa 01: %lld boletos a receber (%lld abertos), %lld boletos a pagar, "
                "%lld debitos; no banco: %lld boletos a receber\n",
                sql.count(QStringLiteral("SELECT COUNT(*) FROM BOLETOREC WHERE CDEMPRESA = ?"),
                          {kCompany}),
                sql.count(QStringLiteral("SELECT COUNT(*) FROM BOLETOREC WHERE CDEMPRESA = ?"
                                         " AND IDSITBREC = 'A'"),
                          {kCompany}),
                sql.count(QStringLiteral("SELECT COUNT(*) FROM BOLETOPAG WHERE CDEMPRESA = ?"),
                          {kCompany}),
                sql.count(QStringLiteral("SELECT COUNT(*) FROM MOVDEBIBANC WHERE CDEMPRESA = ?"),
                          {kCompany}),
                sql.count(QStringLiteral("SELECT COUNT(*) FROM BOLETOREC")));
}

// Asks the database for its plan of the very statements held in the cases, so a slow list can be
// traced to a scan or a missing index. The calls themselves are not made here.
void printPlans(RawSql &sql, const QList<ListCase> &cases)
{
    std::printf("\nplanos das consultas do servidor:\n");
    for (const ListCase &c : cases) {
        std::printf("%s\n", c.title);
        for (const QString &step : sql.plan(c.statement))
            std::printf("    %s\n", qPrintable(step));
    }
}

// The PostgreSQL goals: the client's week within 10 ms; the large lists within 1.3 times the
// same list on SQLite in this run (without that figure, SQLite's own goal).
QList<ListCase> postgresCases(QList<ListCase> cases, const QHash<QString, double> &sqliteMs)
{
    for (ListCase &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        if (title.contains(QLatin1String("7 dias"))) {
            c.maxTotalMs = 10;
        } else if (c.maxSqlRatio > 0 || c.memoryGoal) {
            if (const double sqlite = sqliteMs.value(title); sqlite > 0) {
                c.maxTotalMs = 1.3 * sqlite;
                c.totalGoalNote = QStringLiteral(" = 1,3 x SQLite");
            }
        }
    }
    return cases;
}

// The same lists on PostgreSQL: a database of the same scale on the private server that
// scripts/with-postgres.sh starts, and a server on it. Skipped, saying why, without one.
bool benchPostgresLists(int scale, int runs, const QList<ListCase> &cases)
{
    QString why;
    if (!testutil::postgresAvailable(&why)) {
        std::printf("\nPostgreSQL: nao medido (%s)\n", qPrintable(why));
        return true;
    }
    testutil::ServerProcess::Options options;
    options.scale = scale;
    options.engine = testutil::Engine::PostgreSQL;
    // Later runs on the same private server copy the first one's database.
    options.postgresTemplate = QStringLiteral("bench_demo_%1").arg(scale);
    const bool copied = testutil::PostgresDatabase::exists(options.postgresTemplate);
    testutil::ServerProcess server(options);
    QElapsedTimer timer;
    timer.start();
    if (!server.start(3600000)) {
        std::printf("PostgreSQL: servidor nao subiu: %s\n", qPrintable(server.errorString()));
        return false;
    }
    std::printf("\nPostgreSQL: %s --scale %d e servidor: %.1f s\n",
                copied ? "copia do banco feito antes com init-db --demo" : "init-db --demo",
                scale, timer.elapsed() / 1000.0);
    RawSql sql(server.databaseSettings().as<server::DatabaseSettings>());
    if (!sql.isOpen()) {
        std::printf("PostgreSQL: banco nao abriu: %s\n", qPrintable(sql.errorString()));
        return false;
    }
    printCounts(sql);
    printPlans(sql, cases);
    testutil::RawClient client;
    if (!client.connectTo(server.port())
        || !client.login(QStringLiteral("ADMIN"), testutil::demoPassword())) {
        std::printf("PostgreSQL: login falhou: %s\n", qPrintable(client.lastError()));
        return false;
    }
    std::printf("\nlistas no PostgreSQL (as mesmas medidas; SQL = a consulta do servidor direto "
                "no PostgreSQL):\n");
    bool ok = true;
    ListBench lists(client, sql, server.processId(), runs);
    for (const ListCase &c : cases)
        ok = lists.report(c) && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Escala do init-db."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Banco pronto (copiado)."),
                      QStringLiteral("ARQUIVO")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Medidas por figura."),
                      QStringLiteral("N"), QString::number(kMinRuns)});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Duracao da carga mista."),
                      QStringLiteral("S"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("parts"),
                      QStringLiteral("Partes a medir, separadas por virgula: listas, geracao, "
                                     "carga, postgres (todas, se omitido)."),
                      QStringLiteral("LISTA"), QStringLiteral("listas,geracao,carga,postgres")});
    parser.addPositionalArgument(QStringLiteral("scale"), QStringLiteral("Escala do init-db."));
    parser.process(app);
    const QString existing = parser.value(QStringLiteral("db"));
    int scale = kDefaultScale;
    if (parser.isSet(QStringLiteral("scale")))
        scale = qMax(1, parser.value(QStringLiteral("scale")).toInt());
    else if (!parser.positionalArguments().isEmpty())
        scale = qMax(1, parser.positionalArguments().first().toInt());
    const int runs = qMax(kMinRuns, parser.value(QStringLiteral("runs")).toInt());
    const int seconds = qMax(2, parser.value(QStringLiteral("seconds")).toInt());
    const QStringList parts = parser.value(QStringLiteral("parts")).split(QLatin1Char(','));
    const auto wants = [&](const char *part) { return parts.contains(QLatin1String(part)); };

    testutil::ServerProcess server({testutil::ServerProcess::Database::Prepared, scale, {}});
    if (!existing.isEmpty()) {
        if (!QFile::copy(existing, server.databasePath())) {
            std::printf("nao foi possivel copiar %s\n", qPrintable(existing));
            return 1;
        }
        // On disk before the first figure: the copy's pages would still be written back while
        // the first generations wait for their own log writes.
        QFile copy(server.databasePath());
        if (copy.open(QIODevice::ReadWrite))
            ::fsync(copy.handle());
        std::printf("banco: copia de %s\n", qPrintable(existing));
    } else if (!createDemoDatabase(server.databasePath(), scale)) {
        return 1;
    }
    if (existing.isEmpty() && scale != kGoalScale)
        std::printf("atencao: as metas valem para --scale %d (1.000.000 de boletos a receber); "
                    "esta escala e %d\n",
                    kGoalScale, scale);
    QString error;
    if (!prepareGenerationData(server.databasePath(), &error)) {
        std::printf("preparo dos boletos a pagar falhou: %s\n", qPrintable(error));
        return 1;
    }

    const QList<ListCase> cases = listCases();
    {
        RawSql sql(server.databasePath());
        if (!sql.isOpen()) {
            std::printf("banco nao abriu: %s\n", qPrintable(sql.errorString()));
            return 1;
        }
        printCounts(sql);
        printPlans(sql, cases);
    }
    if (!server.start()) {
        std::printf("servidor nao subiu: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    testutil::RawClient client;
    if (!client.connectTo(server.port())
        || !client.login(QStringLiteral("ADMIN"), testutil::demoPassword())) {
        std::printf("login falhou: %s\n", qPrintable(client.lastError()));
        return 1;
    }

    bool ok = true;
    RawSql sql(server.databasePath());
    QHash<QString, double> sqliteMs; // each list's whole call on SQLite, for PostgreSQL's goals
    if (wants("listas")) {
        std::printf("\nlistas (mediana de %d depois de 1 aquecimento; servidor = ate o primeiro "
                    "byte da resposta, transf. + leitura = o resto da resposta, lida direto nos "
                    "conjuntos de dados quando vem em pedacos, SQL = a consulta do servidor "
                    "direto no SQLite):\n",
                    runs);
        ListBench lists(client, sql, server.processId(), runs);
        for (const ListCase &c : cases) {
            double total = 0;
            ok = lists.report(c, &total) && ok;
            sqliteMs.insert(QString::fromUtf8(c.title), total);
        }
    }
    if (wants("geracao")) {
        std::printf("\n");
        ok = benchGeneration(client, server.databasePath(), runs) && ok;
    }
    if (wants("carga")) {
        std::printf("\n");
        ok = benchMixedLoad(server.port(),
                            receivableArgs(QStringLiteral("C001"), days(0), days(7)),
                            server.databasePath(), seconds)
          && ok;
    }
    // A call error the benchmark saw has its reason in the server's log.
    for (const QString &line : server.output().split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("falha em")))
            std::printf("servidor: %s\n", qPrintable(line));
    }
    const bool postgresOk =
        !wants("postgres") || benchPostgresLists(scale, runs, postgresCases(cases, sqliteMs));
    std::printf("\nSQLite: %s; PostgreSQL: %s\n",
                ok ? "todas as metas atendidas" : "ha metas nao atendidas",
                postgresOk ? "todas as metas atendidas (ou nao medido)" : "ha metas nao atendidas");
    return 0;
}
