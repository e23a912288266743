// The list methods of the application server on a large demo database: a real compserver on a
// temporary SQLite file made by `init-db --demo --scale N`, called over TCP with wide-open
// criteria and with a typical narrow filter. Prints, per call, the round trip, the packet size,
// the rows and the time the record set takes to load the answer; then the query plans of the
// main queries, telling whether they are served by an index.
//
//   bench_server_lists [scale]     (default 4500: over 100.000 receivable and 100.000 payable
//                                   boletos in company 01)
//   bench_server_lists --db FILE   (a copy of a database made before, to repeat the calls)

#include "RawClient.h"
#include "ServerProcess.h"

#include "methods/ItemSelects.h"
#include "platform/TClientDataSet.h"
#include "rpc/Packet.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDefaultScale = 4500;
constexpr int kRuns = 3;
constexpr int kTimeoutMs = 120000;
constexpr double kWideServerMs = 2000;
constexpr double kWideLoadMs = 500;
constexpr double kNarrowMs = 50;
const QString kCompany = QStringLiteral("01");

struct Case
{
    const char *title;
    QString method;
    QCborArray args;
    bool narrow;
};

struct Figures
{
    double serverMs = 0;
    double loadMs = 0;
    qint64 bytes = 0;
    int rows = 0;
    QString error;
};

const char *verdict(bool ok)
{
    return ok ? "ok" : "ACIMA DA META";
}

double days(int offset)
{
    return rpc::daysFromDate(QDate::currentDate().addDays(offset));
}

// GetBoletosRec's sixteen criteria; empty means no restriction.
QCborArray receivableArgs(const QString &clients, double dueFirst, double dueLast)
{
    const QString none;
    return {kCompany, clients, none, none, none, none, none, 0, dueFirst, dueLast,
            none,     none,    none, 0,    0,    0};
}

QList<Case> cases()
{
    const QString none;
    return {
        {"GetBoletosRec aberto", QStringLiteral("GetBoletosRec"), receivableArgs(none, 0, 0),
         false},
        {"GetBoletosRec C001, vencimento em 7 dias", QStringLiteral("GetBoletosRec"),
         receivableArgs(QStringLiteral("C001"), days(0), days(7)), true},
        {"GetBoletosPag F001 (todos os abertos)", QStringLiteral("GetBoletosPag"),
         {kCompany, QStringLiteral("F001")}, false},
        {"GetDebitos aberto", QStringLiteral("GetDebitos"), {kCompany, 0, 0, 0, 0, none, none},
         false},
        {"GetDebitos conta 001, ultimos 2 dias", QStringLiteral("GetDebitos"),
         {kCompany, days(-1), days(0), 0, 0, none, QStringLiteral("001")}, true},
        {"GetCompensacao aberto", QStringLiteral("GetCompensacao"),
         {kCompany, 0, 0, 0, 0, none, none}, false},
        {"GetCompensacao de hoje, ADMIN", QStringLiteral("GetCompensacao"),
         {kCompany, days(0), days(0), 0, 0, QStringLiteral("ADMIN"), none}, true},
        {"GetContaItensComp 01/1 (boletos)", QStringLiteral("GetContaItensComp"),
         {kCompany, QStringLiteral("1"), QStringLiteral("0")}, true},
        {"GetContaItensComp 01/2 (debitos)", QStringLiteral("GetContaItensComp"),
         {kCompany, QStringLiteral("2"), QStringLiteral("1")}, true},
    };
}

// Loads one packet into a fresh record set (its fields taken from the packet).
int load(const QCborValue &packet, double *ms)
{
    platform::TClientDataSet cds;
    QElapsedTimer timer;
    timer.start();
    cds.SetData(packet);
    *ms += timer.nsecsElapsed() / 1e6;
    return cds.RecordCount();
}

Figures callOnce(testutil::RawClient &client, const Case &c)
{
    Figures f;
    QString error;
    QElapsedTimer timer;
    timer.start();
    const auto answer = client.rpc::RpcClient::call(c.method, c.args, &error, {}, kTimeoutMs);
    f.serverMs = timer.nsecsElapsed() / 1e6;
    const QCborMap result = answer ? answer->value.toMap() : QCborMap();
    if (!answer || !answer->ok || !result.value(QStringLiteral("ok")).toBool()) {
        f.error = !answer ? error
                  : answer->ok ? result.value(QStringLiteral("message")).toString()
                               : answer->message;
        return f;
    }
    const QCborValue data = result.value(QStringLiteral("data"));
    f.bytes = data.toCbor().size();
    try {
        if (data.isArray()) {
            for (const QCborValue &packet : data.toArray())
                f.rows += load(packet, &f.loadMs);
        } else {
            f.rows = load(data, &f.loadMs);
        }
    } catch (const std::exception &e) {
        f.error = QString::fromUtf8(e.what());
    }
    return f;
}

// The median run of kRuns, by round trip.
Figures measure(testutil::RawClient &client, const Case &c)
{
    QList<Figures> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs += callOnce(client, c);
        if (!runs.last().error.isEmpty())
            return runs.last();
    }
    std::sort(runs.begin(), runs.end(),
              [](const Figures &a, const Figures &b) { return a.serverMs < b.serverMs; });
    return runs[kRuns / 2];
}

bool report(const Case &c, const Figures &f)
{
    if (!f.error.isEmpty()) {
        std::printf("%-42s ERRO: %s\n", c.title, qPrintable(f.error));
        return false;
    }
    bool ok = true;
    QString goal;
    if (c.narrow) {
        ok = f.serverMs <= kNarrowMs;
        goal = QStringLiteral("[meta servidor <= %1 ms: %2]").arg(kNarrowMs).arg(verdict(ok));
    } else if (c.method == QLatin1String("GetBoletosRec")) {
        ok = f.serverMs <= kWideServerMs && f.loadMs <= kWideLoadMs;
        goal = QStringLiteral("[meta servidor <= %1 ms, carga <= %2 ms: %3]")
                   .arg(kWideServerMs)
                   .arg(kWideLoadMs)
                   .arg(verdict(ok));
    }
    std::printf("%-42s %8.1f ms %9.2f MB %7d linhas  SetData %7.1f ms  %s\n", c.title,
                f.serverMs, f.bytes / 1048576.0, f.rows, f.loadMs, qPrintable(goal));
    return ok;
}

struct Plan
{
    const char *title;
    QString sql;
    QVariantList values;
};

QList<Plan> plans()
{
    using namespace server::methods::selects;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    return {
        {"GetBoletosRec (empresa, abertos)",
         receivableBoletos(false)
             + QStringLiteral(" WHERE R.CDEMPRESA = ? AND R.IDSITBREC = 'A'"
                              " ORDER BY R.DTVENBOLREC, R.CDFILIBOLREC, R.NRLANBOLREC"),
         {kCompany}},
        {"GetBoletosRec (empresa, abertos, cliente, vencimento)",
         receivableBoletos(false)
             + QStringLiteral(" WHERE R.CDEMPRESA = ? AND R.IDSITBREC = 'A'"
                              " AND D.CDCLIENTE IN (?) AND R.DTVENBOLREC >= ?"
                              " AND R.DTVENBOLREC <= ?"
                              " ORDER BY R.DTVENBOLREC, R.CDFILIBOLREC, R.NRLANBOLREC"),
         {kCompany, QStringLiteral("C001"), today, today}},
        {"GetBoletosPag (empresa, fornecedor, abertos)",
         payableBoletos()
             + QStringLiteral(" WHERE B.CDEMPRESA = ? AND D.CDEMPRESA = B.CDEMPRESA"
                              " AND D.CDFORNECED = ? AND B.IDBAIXADO = 'N'"
                              " AND B.IDENVCNAB = 'N' AND B.VRSALDOBPAG > 0"
                              " ORDER BY B.DTVENBOLPAG, B.CDFILIBPAG, B.NRLANBOLPAG"),
         {kCompany, QStringLiteral("F001")}},
        {"GetDebitos (empresa, abertos, data, conta)",
         debitPostings(false)
             + QStringLiteral(" WHERE M.CDEMPRESA = ? AND M.IDSITMOVI = 'A' AND M.DTMOVIDEBI >= ?"
                              " AND M.DTMOVIDEBI <= ? AND M.CDREDUCONT IN (?)"
                              " ORDER BY M.DTMOVIDEBI, M.CDREDUCONT, M.NRMOVIDEBI"),
         {kCompany, today, today, QStringLiteral("001")}},
        // The joins and criteria of GetCompensacao (its lookups of names left out).
        {"GetCompensacao (empresa, data)",
         QStringLiteral("SELECT C.NRLANCCOMPPAG FROM COMPPAG C"
                        " JOIN BOLETOPAG B ON B.CDFILIBPAG = C.CDFILIAL"
                        " AND B.NRLANBOLPAG = C.NRLANBOLPAG"
                        " JOIN CONTAPAGAR D ON D.CDFILIAL = B.CDFILIAL"
                        " AND D.NRLANCTONF = B.NRLANCTONF"
                        " JOIN FORNECEDOR F ON F.CDFORNECED = C.CDFORNECED"
                        " WHERE C.CDEMPRESA = ? AND C.DTCOMPENCTPAG >= ?"
                        " ORDER BY C.DTCOMPENCTPAG, CAST(C.NRLANCCOMPPAG AS INTEGER)"),
         {kCompany, today}},
        {"GetContaItensComp (itens de boletos)",
         receivableBoletos(true)
             + QStringLiteral(" WHERE I.CDEMPRESA = ? AND I.NRLANCCOMPPAG = ?"
                              " ORDER BY I.NRITEMCOMPPAG"),
         {kCompany, QStringLiteral("1")}},
        {"GetContaItensComp (itens de debitos)",
         debitPostings(true)
             + QStringLiteral(" WHERE I.CDEMPRESA = ? AND I.NRLANCCOMPPAG = ?"
                              " ORDER BY I.NRITEMCOMPPAG"),
         {kCompany, QStringLiteral("2")}},
    };
}

bool explain(const QSqlDatabase &db, const Plan &plan)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + plan.sql);
    for (const QVariant &value : plan.values)
        query.addBindValue(value);
    if (!query.exec()) {
        std::printf("%s: ERRO %s\n", plan.title, qPrintable(query.lastError().text()));
        return false;
    }
    QStringList steps;
    bool scans = false;
    while (query.next()) {
        const QString detail = query.value(3).toString();
        steps += detail;
        // Every lookup table is read by its key, so any walk is a fault of the list's indexes.
        scans = scans || detail.startsWith(QLatin1String("SCAN "));
    }
    std::printf("%s: %s\n", plan.title, scans ? "VARRE UMA TABELA" : "usa indices");
    for (const QString &step : steps)
        std::printf("    %s\n", qPrintable(step));
    return !scans;
}

void printCounts(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM BOLETOREC WHERE CDEMPRESA = ?),"
        " (SELECT COUNT(*) FROM BOLETOREC WHERE CDEMPRESA = ? AND IDSITBREC = 'A'),"
        " (SELECT COUNT(*) FROM BOLETOPAG WHERE CDEMPRESA = ?),"
        " (SELECT COUNT(*) FROM BOLETOREC), (SELECT COUNT(*) FROM BOLETOPAG),"
        " (SELECT COUNT(*) FROM MOVDEBIBANC WHERE CDEMPRESA = ?)"));
    for (int i = 0; i < 4; ++i)
        query.addBindValue(kCompany);
    if (!query.exec() || !query.next()) {
        std::printf("contagem falhou: %s\n", qPrintable(query.lastError().text()));
        return;
    }
    std::printf("empresa 01: %lld boletos a receber (%lld abertos), %lld boletos a pagar, "
                "%lld debitos; no banco: %lld a receber, %lld a pagar\n",
                query.value(0).toLongLong(), query.value(1).toLongLong(),
                query.value(2).toLongLong(), query.value(5).toLongLong(),
                query.value(3).toLongLong(), query.value(4).toLongLong());
}

bool runPlans(const QString &path)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("plans"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            std::printf("banco nao abriu: %s\n", qPrintable(db.lastError().text()));
            return false;
        }
        printCounts(db);
        std::printf("\nplanos das consultas:\n");
        for (const Plan &plan : plans())
            ok = explain(db, plan) && ok;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plans"));
    return ok;
}

bool createDatabase(const QString &path, int scale)
{
    QElapsedTimer timer;
    timer.start();
    QString output;
    const int code = testutil::runCompserver({QStringLiteral("init-db"), QStringLiteral("--db"),
                                              path, QStringLiteral("--demo"),
                                              QStringLiteral("--scale"), QString::number(scale)},
                                             &output, 600000);
    if (code != 0) {
        std::printf("init-db falhou (%d): %s\n", code, qPrintable(output));
        return false;
    }
    std::printf("init-db --demo --scale %d: %.1f s\n", scale, timer.elapsed() / 1000.0);
    return true;
}

bool copyDatabase(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to)) {
        std::printf("nao foi possivel copiar %s\n", qPrintable(from));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool existing = args.size() > 2 && args[1] == QLatin1String("--db");
    const int scale = !existing && args.size() > 1 ? qMax(1, args[1].toInt()) : kDefaultScale;
    std::printf("metas: GetBoletosRec aberto de 100.000 linhas respondido em < %.0f ms e "
                "carregado em < %.0f ms; filtros estreitos < %.0f ms\n",
                kWideServerMs, kWideLoadMs, kNarrowMs);

    testutil::ServerProcess server({testutil::ServerProcess::Database::Prepared, scale, {}});
    if (existing ? !copyDatabase(args[2], server.databasePath())
                 : !createDatabase(server.databasePath(), scale))
        return 1;
    const bool plansOk = runPlans(server.databasePath());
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

    std::printf("\nchamadas (mediana de %d; ida e volta pelo TCP, pacote, linhas, SetData):\n",
                kRuns);
    bool ok = plansOk;
    for (const Case &c : cases())
        ok = report(c, measure(client, c)) && ok;
    std::printf("\n%s\n", ok ? "todas as metas atendidas" : "ha metas nao atendidas");
    return 0;
}
