// Each client call of the module against the real server with arguments that only the right
// order satisfies: a target row picked from the database is asked for by every criterion at
// once, then with each criterion alone changed to one that excludes it. The answers go into
// the module's own record sets, so the packets must also fit their fields.

#include "data/CompMessages.h"
#include "data/CompRecordSets.h"
#include "data/CompServer.h"
#include "platform/TClientDataSet.h"
#include "rpc/ListString.h"
#include "rpc/Packet.h"
#include "shell/CheckResultServ.h"
#include "shell/Errors.h"
#include "shell/ScriptedUiService.h"
#include "shell/ServerLogin.h"
#include "shell/Session.h"
#include "shell/TMessages.h"
#include "shell/TNetConnection.h"

#include "ServerProcess.h"

#include <QCborArray>
#include <QCborMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>
#include <map>

using platform::TClientDataSet;
namespace data = fcm52000::data;

namespace {

// Named Qt connection shared by the whole fixture: initTestCase opens it on the server's own
// database file, firstRow and the item check look it up by this name, and cleanupTestCase removes
// it.
const QString kDb = QStringLiteral("tst_compserver");

// The first row of `sql` on the server's database, by column name.
QVariantMap firstRow(const QString &sql)
{
    // An SQL error and an empty result both come back as an empty map, so callers that need a
    // target row check isEmpty() before building criteria from it.
    QSqlQuery query(QSqlDatabase::database(kDb));
    QVariantMap row;
    if (!query.exec(sql) || !query.next())
        return row;
    const QSqlRecord record = query.record();
    // Inserting under an existing key replaces the value, so if a join yields the same column name
    // twice, the later column wins.
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

double days(const QVariant &isoDate)
{
    // Only the first ten characters are parsed, so a stored "2024-03-05 10:30" counts as the day
    // 2024-03-05. The result is a day number, which lets the change rows move a limit by one day
    // with plain + 1 or - 1.
    return rpc::daysFromDate(QDate::fromString(isoDate.toString().left(10), Qt::ISODate));
}

QString list(const QVariant &code)
{
    // Wraps one code as a one-element list in the encoding the list criteria travel in. Numeric
    // columns go through toString() first, so text and number codes are handled alike.
    return rpc::encodeListString({code.toString()});
}

// Money is kept in cents.
double money(const QVariant &cents)
{
    // Dividing by 100.0 rather than 100 keeps the fraction: 12345 cents become 123.45, where an
    // integer division would give 123.
    return cents.toLongLong() / 100.0;
}

QString str(TClientDataSet *data, const char *field)
{
    // Reads the dataset's current record, so the result depends on where the last SetData, Locate
    // or Next left the cursor.
    return data->FieldByName(QString::fromLatin1(field))->AsString();
}

} // namespace

// Runs against one server process and one login shared by all the slots. Qt Test calls
// initTestCase first and cleanupTestCase last, and runs each slot that has a _data twin once per
// row of it. A typical slot picks a target with firstRow, calls the data function through m_net,
// unwraps the answer with checked, loads it into a dataset from create and compares that with the
// database row.
class tst_CompServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void getBoletosRecTakesEachCriterionInItsPlace_data();
    void getBoletosRecTakesEachCriterionInItsPlace();
    void getCompensacaoTakesEachCriterionInItsPlace_data();
    void getCompensacaoTakesEachCriterionInItsPlace();
    void getDebitosTakesEachCriterionInItsPlace_data();
    void getDebitosTakesEachCriterionInItsPlace();
    void getContaItensCompLoadsBothListsOfTheKind_data();
    void getContaItensCompLoadsBothListsOfTheKind();
    void getBoletosPagListsTheSupplierInTheCompany();
    void adjustmentChecksFindTheRegisteredType();
    void filterSourcesComeWhole();

private:
    // Calls one of the record set factories with the fixture's owner and message table. The tests
    // never delete the returned dataset themselves; m_owner is what the factory is given to own
    // it.
    TClientDataSet *create(
        const std::function<TClientDataSet *(QObject *, const shell::TMessages &)> &make)
    {
        return make(&m_owner, m_msgs);
    }
    // The data of a successful answer; a refusal fails the test with the server's text.
    QCborValue checked(const QCborValue &answer)
    {
        // CheckResultServ reports a refusal through the installed UI and throws EAbort. Catching
        // it here keeps the exception from leaving the test slot, and the text is then read back
        // from m_ui. qFail marks the test as failed but does not leave the calling slot, so an
        // undefined value is returned for the caller to carry on with.
        try {
            return shell::CheckResultServ(answer);
        } catch (const shell::EAbort &) {
            QTest::qFail(qPrintable(m_ui.Texts(shell::ScriptedUiService::kError).join('\n')),
                         __FILE__, __LINE__);
            return {};
        }
    }

    // Members are destroyed in reverse order, so m_owner goes first, while the message table, the
    // connection and the server process declared above it still exist.
    testutil::ServerProcess m_server;
    shell::ScriptedUiService m_ui;
    shell::TNetConnection m_net;
    shell::TMessages m_msgs{data::MsgPadraoLines()};
    QObject m_owner;
};

void tst_CompServer::initTestCase()
{
    // The server has to be running first: the port for the login and the path of the database are
    // both asked from it below.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Installed before the login so that whatever the shell reports from here on lands in m_ui,
    // where checked() looks for the text of a refusal.
    shell::SetUi(&m_ui);
    QCOMPARE(shell::ServerLogin(QStringLiteral("127.0.0.1"), m_server.port(),
                                QStringLiteral("ADMIN"), testutil::demoPassword()),
             QString());
    // Host and port are taken from the session after the login has succeeded, so the data calls go
    // to the same server the login did. An empty string from ServerLogin means success.
    m_net.SetHost(shell::WebURL());
    m_net.SetPort(shell::WebPort());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kDb);
    db.setDatabaseName(m_server.databasePath());
    // Read-only, because the server is working on the same file and the tests must not alter it.
    // Connection options take effect only if they are set before open().
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QVERIFY(db.open());
}

void tst_CompServer::cleanupTestCase()
{
    // Qt wants no handle or query left on a connection when it is removed. Here they were all
    // locals of functions that have returned.
    QSqlDatabase::removeDatabase(kDb);
    // m_ui dies with the fixture, so the shell must not keep pointing at it.
    shell::SetUi(nullptr);
}

using RecChange = std::function<void(data::BoletosRecCriteria &, const QVariantMap &)>;
// Needed to store the function in a test data column. The macro takes a single argument, and the
// comma between the two parameter types would split it, hence the alias.
Q_DECLARE_METATYPE(RecChange)

// "" asks with every criterion matching the target; any other row changes one criterion so
// that it excludes the target.
void tst_CompServer::getBoletosRecTakesEachCriterionInItsPlace_data()
{
    // The first row holds an empty function. It converts to false, and the test uses that both to
    // skip the change and to expect the target to be found.
    QTest::addColumn<RecChange>("change");
    QTest::newRow("every criterion matches") << RecChange();
    // Each function receives the finished criteria and the target row. The row is needed where the
    // excluding value depends on the target, as with document numbers and branches.
    const std::pair<const char *, RecChange> changes[] = {
        {"company", [](auto &c, auto &) { c.empresa = QStringLiteral("02"); }},
        {"clients", [](auto &c, auto &) { c.clientes = list("C999"); }},
        {"first document", [](auto &c, auto &t) {
             // With both limits on the target's document, say 120, raising the first gives the
             // range 121 to 120, which nothing can satisfy. The due dates and values are excluded
             // in the same way.
             c.documentoIni = QString::number(t["NRDOCUMREC"].toInt() + 1);
         }},
        {"last document", [](auto &c, auto &t) {
             // The mirror case: for document 120 the range becomes 120 to 119.
             c.documentoFin = QString::number(t["NRDOCUMREC"].toInt() - 1);
         }},
        // The target was posted at another branch than its account's: the two lists differ.
        {"branches of origin", [](auto &c, auto &t) { c.filiaisOrigem = list(t["CDFILIBOLREC"]); }},
        {"posting branches", [](auto &c, auto &t) { c.filiaisLanc = list(t["CDFILIAL"]); }},
        {"nosso número", [](auto &c, auto &) { c.nossoNumero = QStringLiteral("0"); }},
        {"protested", [](auto &c, auto &) { c.protestado = 1; }},
        {"first due date", [](auto &c, auto &) { c.dtVencIni += 1; }},
        {"last due date", [](auto &c, auto &) { c.dtVencFin -= 1; }},
        {"settlement types", [](auto &c, auto &) { c.tiposBaixa = list("99"); }},
        {"duplicatas", [](auto &c, auto &) { c.duplicatas = list("NENHUMA"); }},
        {"accounts", [](auto &c, auto &) { c.contasCorrentes = list("999"); }},
        {"lowest value", [](auto &c, auto &) { c.valorMin += 0.01; }},
        {"highest value", [](auto &c, auto &) { c.valorMax -= 0.01; }},
        {"status", [](auto &c, auto &) { c.status = 2; }},
    };
    // The text becomes the row's name in the test report, so a failure names the criterion that
    // was not applied.
    for (const auto &[name, change] : changes)
        QTest::newRow(name) << change;
}

void tst_CompServer::getBoletosRecTakesEachCriterionInItsPlace()
{
    QFETCH(RecChange, change);
    // Open, not protested, issued ("E"), posted at another branch, with a duplicata.
    const QVariantMap t = firstRow(QStringLiteral(
        "SELECT R.*, C.CDCLIENTE, C.NRDOCUMREC FROM BOLETOREC R JOIN CONTARECEBER C ON "
        "C.CDFILIAL = R.CDFILIAL AND C.NRLANCTONF = R.NRLANCTONF WHERE R.CDEMPRESA = '01' "
        "AND R.IDSITBREC = 'A' AND R.IDPROTESTO = 'N' AND R.IDSTATBOL = 'E' AND R.CDFILIAL "
        "<> R.CDFILIBOLREC AND R.NRDUPLICATA IS NOT NULL AND R.NRNOSSONUM IS NOT NULL AND "
        "R.CDTPBAIXAREC IS NOT NULL AND R.CDREDUCONT IS NOT NULL AND NOT EXISTS (SELECT 1 "
        "FROM ITEMCOMPPAG I WHERE I.CDFILIBOLREC = R.CDFILIBOLREC AND I.NRLANBOLREC = "
        "R.NRLANBOLREC) ORDER BY R.NRLANBOLREC"));
    // The NOT NULL conditions make sure the target has a value for each optional criterion, and
    // the NOT EXISTS skips boletos already used in a compensation. A target lacking any of these
    // would make the matching row fail for reasons unrelated to argument order.
    QVERIFY2(!t.isEmpty(), "the demo data has no such receivable boleto");
    data::BoletosRecCriteria c;
    c.empresa = QStringLiteral("01");
    c.clientes = list(t["CDCLIENTE"]);
    // A range of a single number. Both limits have to be inclusive for the target to be found, and
    // the same holds for the due dates and values below.
    c.documentoIni = c.documentoFin = t["NRDOCUMREC"].toString();
    // The branch of origin is the account's CDFILIAL and the posting branch is the boleto's
    // CDFILIBOLREC. The query demands that they differ, so exchanging the two lists would lose the
    // target even in the matching row.
    c.filiaisOrigem = list(t["CDFILIAL"]);
    c.filiaisLanc = list(t["CDFILIBOLREC"]);
    c.nossoNumero = t["NRNOSSONUM"].toString();
    // The change row asks for 1 instead, which must leave this target out.
    c.protestado = 2; // not protested
    c.dtVencIni = c.dtVencFin = days(t["DTVENBOLREC"]);
    c.tiposBaixa = list(t["CDTPBAIXAREC"]);
    c.duplicatas = list(t["NRDUPLICATA"]);
    c.contasCorrentes = list(t["CDREDUCONT"]);
    c.valorMin = c.valorMax = money(t["VRFINALBREC"]);
    c.status = 1; // issued
    // Applied last, since some changes adjust the values set above by a step rather than replace
    // them.
    if (change)
        change(c, t);

    TClientDataSet *rec = create(data::CreateCdsBoletosRec);
    rec->SetData(checked(data::GetBoletosRec(m_net, c)));
    // The boleto is identified by branch and number together. An excluding row may still return
    // other boletos, so what is tested there is the absence of this one, not an empty answer.
    const bool found = rec->Locate(QStringLiteral("CDFILIBOLREC;NRLANBOLREC"),
                                   {t["CDFILIBOLREC"], t["NRLANBOLREC"]});
    QCOMPARE(found, !change);
    if (change)
        return;
    // All criteria together must single out the target. Locate has left the cursor on it, so the
    // fields read below are its own.
    QCOMPARE(rec->RecordCount(), 1);
    QCOMPARE(str(rec, "CDCLIENTE"), t["CDCLIENTE"].toString());
    QCOMPARE(str(rec, "NRPARCELAREC"), t["NRPARCELAREC"].toString());
    // The packet's amount against the cents converted by money(). QCOMPARE compares doubles with a
    // relative tolerance, so rounding in the last digits does not matter.
    QCOMPARE(rec->FieldByName(QStringLiteral("VRFINALBREC"))->AsFloat(), c.valorMin);
}

using CompChange = std::function<void(QVariantList &)>;
// Shared by the compensation and debit tests, whose calls take plain arguments instead of a
// criteria struct. The change edits the argument list by position, so the indexes must follow the
// order in which each test builds its list.
Q_DECLARE_METATYPE(CompChange)

void tst_CompServer::getCompensacaoTakesEachCriterionInItsPlace_data()
{
    QTest::addColumn<CompChange>("change");
    QTest::newRow("every criterion matches") << CompChange();
    // Arguments: company, compensation dates, posting dates, operators, suppliers.
    const std::pair<const char *, CompChange> changes[] = {
        {"company", [](QVariantList &a) { a[0] = QStringLiteral("02"); }},
        {"first compensation date", [](QVariantList &a) { a[1] = a[1].toDouble() + 1; }},
        {"last compensation date", [](QVariantList &a) { a[2] = a[2].toDouble() - 1; }},
        {"first posting date", [](QVariantList &a) { a[3] = a[3].toDouble() + 1; }},
        {"last posting date", [](QVariantList &a) { a[4] = a[4].toDouble() - 1; }},
        {"operators", [](QVariantList &a) { a[5] = list("ADMIN"); }},
        {"suppliers", [](QVariantList &a) { a[6] = list("F002"); }},
    };
    for (const auto &[name, change] : changes)
        QTest::newRow(name) << change;
}

void tst_CompServer::getCompensacaoTakesEachCriterionInItsPlace()
{
    QFETCH(CompChange, change);
    // Entered by OPER2 on another day than it compensates, for supplier F001.
    const QVariantMap t = firstRow(QStringLiteral(
        "SELECT * FROM COMPPAG WHERE CDEMPRESA = '01' AND CDOPERLANCCOMCP = 'OPER2' AND "
        "CDFORNECED = 'F001' AND DTLANCCOMPPAG <> DTCOMPENCTPAG"));
    // Because posting and compensation dates differ, exchanging the two date ranges in the call
    // cannot go unnoticed: posted on the 8th and compensated on the 10th, the target would match
    // neither range.
    QVERIFY2(!t.isEmpty(), "the demo data has no such compensation");
    // Positions 0 to 6 are unpacked in this same order in the call below. Both date ranges cover a
    // single day, so moving one limit by a day leaves an empty range.
    QVariantList a = {QStringLiteral("01"), days(t["DTCOMPENCTPAG"]), days(t["DTCOMPENCTPAG"]),
                      days(t["DTLANCCOMPPAG"]), days(t["DTLANCCOMPPAG"]),
                      list(t["CDOPERLANCCOMCP"]), list(t["CDFORNECED"])};
    // The change works on the complete list, after the target's values are in place.
    if (change)
        change(a);
    TClientDataSet *comp = create(data::CreateCdsCompensacao);
    comp->SetData(checked(data::GetCompensacao(m_net, a[0].toString(), a[1].toDouble(),
                                               a[2].toDouble(), a[3].toDouble(),
                                               a[4].toDouble(), a[5].toString(),
                                               a[6].toString())));
    const bool found = comp->Locate(QStringLiteral("CDEMPRESA;NRLANCCOMPPAG"),
                                    {t["CDEMPRESA"], t["NRLANCCOMPPAG"]});
    // The same expectation as for the boletos: found when nothing was changed, absent otherwise.
    QCOMPARE(found, !change);
    if (!change) {
        QCOMPARE(comp->RecordCount(), 1);
        QCOMPARE(str(comp, "CDOPERLANCCOMCP"), QStringLiteral("OPER2"));
    }
}

void tst_CompServer::getDebitosTakesEachCriterionInItsPlace_data()
{
    QTest::addColumn<CompChange>("change");
    QTest::newRow("every criterion matches") << CompChange();
    // Arguments: company, posting dates, values, debit types, accounts.
    const std::pair<const char *, CompChange> changes[] = {
        {"company", [](QVariantList &a) { a[0] = QStringLiteral("02"); }},
        {"first date", [](QVariantList &a) { a[1] = a[1].toDouble() + 1; }},
        {"last date", [](QVariantList &a) { a[2] = a[2].toDouble() - 1; }},
        {"lowest value", [](QVariantList &a) { a[3] = a[3].toDouble() + 0.01; }},
        {"highest value", [](QVariantList &a) { a[4] = a[4].toDouble() - 0.01; }},
        {"debit types", [](QVariantList &a) { a[5] = list("D99"); }},
        {"accounts", [](QVariantList &a) { a[6] = list("999"); }},
    };
    for (const auto &[name, change] : changes)
        QTest::newRow(name) << change;
}

void tst_CompServer::getDebitosTakesEachCriterionInItsPlace()
{
    QFETCH(CompChange, change);
    const QVariantMap t = firstRow(QStringLiteral(
        "SELECT M.* FROM MOVDEBIBANC M WHERE M.CDEMPRESA = '01' AND M.IDSITMOVI = 'A' AND NOT "
        "EXISTS (SELECT 1 FROM ITEMCOMPPAG I WHERE I.CDREDUCONT = M.CDREDUCONT AND "
        "I.NRMOVIDEBI = M.NRMOVIDEBI) ORDER BY M.NRMOVIDEBI"));
    // The target is a debit with status 'A' that no compensation item refers to; ORDER BY makes
    // the choice repeatable.
    QVERIFY2(!t.isEmpty(), "the demo data has no open bank debit");
    // The debit type goes out with a leading D, so a stored type 01 is asked for as "D01". The
    // change row uses a code of the same form, so that it is the type and not the format that
    // excludes the target.
    QVariantList a = {QStringLiteral("01"), days(t["DTMOVIDEBI"]), days(t["DTMOVIDEBI"]),
                      money(t["VRMOVIDEBI"]), money(t["VRMOVIDEBI"]),
                      list(QLatin1Char('D') + t["CDTPDEBIBANC"].toString()), // the picker's code
                      list(t["CDREDUCONT"])};
    if (change)
        change(a);
    TClientDataSet *deb = create(data::CreateCdsDebitos);
    deb->SetData(checked(data::GetDebitos(m_net, a[0].toString(), a[1].toDouble(),
                                          a[2].toDouble(), a[3].toDouble(), a[4].toDouble(),
                                          a[5].toString(), a[6].toString())));
    const bool found = deb->Locate(QStringLiteral("CDREDUCONT;NRMOVIDEBI"),
                                   {t["CDREDUCONT"], t["NRMOVIDEBI"]});
    // Unlike the compensation test, the matching row does not demand a single record here; the
    // amount is read from the record Locate stopped on.
    QCOMPARE(found, !change);
    if (!change)
        QCOMPARE(deb->FieldByName(QStringLiteral("VRMOVIDEBI"))->AsFloat(),
                 money(t["VRMOVIDEBI"]));
}

void tst_CompServer::getContaItensCompLoadsBothListsOfTheKind_data()
{
    // The value is used three times: to pick a compensation by its IDTPITUTLCOMPAG, as the last
    // argument of the call, and to decide which dataset and key fields the items need.
    QTest::addColumn<QString>("kind");
    QTest::newRow("receivable boletos") << "0";
    QTest::newRow("bank debits") << "1";
}

void tst_CompServer::getContaItensCompLoadsBothListsOfTheKind()
{
    QFETCH(QString, kind);
    const QVariantMap t = firstRow(
        QStringLiteral("SELECT * FROM COMPPAG WHERE CDEMPRESA = '01' AND IDTPITUTLCOMPAG = '%1' "
                       "ORDER BY NRLANCCOMPPAG").arg(kind));
    QVERIFY(!t.isEmpty());
    const QCborArray answer = checked(data::GetContaItensComp(
        m_net, QStringLiteral("01"), t["NRLANCCOMPPAG"].toString(), kind)).toArray();
    // One answer carries two packets: the payable boleto first, then the compensated items.
    QCOMPARE(answer.size(), 2);
    TClientDataSet *payables = create(data::CreateCdsBoletosPag);
    // The second packet's layout depends on the kind, so it needs the matching record set:
    // receivable boletos for "0", bank debits for "1".
    TClientDataSet *items = create(kind == "0" ? data::CreateCdsBoletosRec : data::CreateCdsDebitos);
    platform::SetDataAll({{payables, answer.at(0)}, {items, answer.at(1)}});
    // A compensation settles one payable boleto, whose branch is called CDFILIAL in COMPPAG but
    // CDFILIBPAG in the record set.
    QCOMPARE(payables->RecordCount(), 1);
    QCOMPARE(str(payables, "CDFILIBPAG"), t["CDFILIAL"].toString());
    QCOMPARE(str(payables, "NRLANBOLPAG"), t["NRLANBOLPAG"].toString());
    // The count stored with the compensation rules out surplus items; the loop below then finds
    // each item of the database in the answer.
    QCOMPARE(items->RecordCount(), t["QTITENSCOMPPAG"].toInt());
    const QString keys = kind == "0" ? QStringLiteral("CDFILIBOLREC;NRLANBOLREC")
                                     : QStringLiteral("CDREDUCONT;NRMOVIDEBI");
    QSqlQuery query(QSqlDatabase::database(kDb));
    QVERIFY(query.exec(QStringLiteral("SELECT CDFILIBOLREC, NRLANBOLREC, CDREDUCONT, NRMOVIDEBI "
                                      "FROM ITEMCOMPPAG WHERE CDEMPRESA = '01' AND "
                                      "NRLANCCOMPPAG = '%1'").arg(t["NRLANCCOMPPAG"].toString())));
    while (query.next()) {
        // Columns 0 and 1 hold the boleto key, 2 and 3 the debit key, in the order of the field
        // names in `keys`.
        const QVariantList key = kind == "0" ? QVariantList{query.value(0), query.value(1)}
                                             : QVariantList{query.value(2), query.value(3)};
        QVERIFY(items->Locate(keys, key));
    }
}

void tst_CompServer::getBoletosPagListsTheSupplierInTheCompany()
{
    // Takes the supplier with the most payable boletos in company 01, so that the answer has
    // several rows to check if the data allows it.
    const QVariantMap t = firstRow(QStringLiteral(
        "SELECT P.CDFORNECED, COUNT(*) AS N FROM BOLETOPAG B JOIN CONTAPAGAR P ON "
        "P.CDFILIAL = B.CDFILIAL AND P.NRLANCTONF = B.NRLANCTONF WHERE P.CDEMPRESA = '01' "
        "GROUP BY P.CDFORNECED ORDER BY N DESC"));
    QVERIFY(!t.isEmpty());
    // Every supplier has payables in every company: each answer holds the asked company's.
    for (const char *company : {"01", "03"}) {
        TClientDataSet *payables = create(data::CreateCdsBoletosPag);
        payables->SetData(checked(data::GetBoletosPag(m_net, QLatin1String(company),
                                                      t["CDFORNECED"].toString())));
        // Without this check an empty answer would pass, as the loop below would compare nothing.
        QVERIFY(!payables->IsEmpty());
        for (payables->First(); !payables->Eof(); payables->Next()) {
            QCOMPARE(str(payables, "CDFORNECED"), t["CDFORNECED"].toString());
            QCOMPARE(str(payables, "CDEMPRESA"), QLatin1String(company));
        }
    }
}

void tst_CompServer::adjustmentChecksFindTheRegisteredType()
{
    // A payable boleto with an adjustment of a type registered outside any compensation.
    const QVariantMap pag = firstRow(QStringLiteral(
        "SELECT * FROM AJUSTEPAG WHERE NRLANCCOMPPAG IS NULL ORDER BY NRLANBOLPAG"));
    QVERIFY(!pag.isEmpty());
    TClientDataSet *ajBolPag = create(data::CreateCdsAjBolPag);
    ajBolPag->SetData(checked(data::GetVdAjBolPag(m_net, pag["CDFILIBPAG"].toString(),
                                                  pag["NRLANBOLPAG"].toString(),
                                                  pag["CDAJUCTPAG"].toString())));
    // The adjustment is known to exist for this boleto and type, so the check has to return at
    // least one row.
    QVERIFY(!ajBolPag->IsEmpty());
    // Branch and number in each other's place name no boleto: refused.
    const QCborValue swapped = data::GetVdAjBolPag(m_net, pag["NRLANBOLPAG"].toString(),
                                                   pag["CDFILIBPAG"].toString(),
                                                   pag["CDAJUCTPAG"].toString());
    // The raw answer is inspected because checked() would turn the expected refusal into a test
    // failure. An unknown type, by contrast, is a successful answer without rows, as the next call
    // shows.
    QVERIFY(!swapped.toMap().value(QStringLiteral("ok")).toBool());
    // Another type finds nothing.
    ajBolPag->SetData(checked(data::GetVdAjBolPag(m_net, pag["CDFILIBPAG"].toString(),
                                                  pag["NRLANBOLPAG"].toString(),
                                                  QStringLiteral("9999"))));
    QVERIFY(ajBolPag->IsEmpty());

    const QVariantMap rec = firstRow(QStringLiteral(
        "SELECT * FROM AJUSTEREC WHERE NRLANCCOMPPAG IS NULL ORDER BY NRLANBOLREC"));
    QVERIFY(!rec.isEmpty());
    TClientDataSet *marked = create(data::CreateCdsBoletosMarcados);
    // The function is called on the spot to build criteria that name the company and leave the
    // other fields at their defaults, so the answer is not narrowed to one boleto.
    const QCborValue offered = checked(data::GetBoletosRec(m_net, [&] {
        data::BoletosRecCriteria c;
        c.empresa = QStringLiteral("01");
        return c;
    }()));
    // The list offered by GetBoletosRec is loaded into the record set for marked boletos, so its
    // packet must fit that layout as well.
    marked->SetData(offered);
    // Makes sure the adjusted boleto is among the rows handed to GetVdAjBolRec; otherwise an empty
    // result there would say nothing about the type.
    QVERIFY(marked->Locate(QStringLiteral("CDFILIBOLREC;NRLANBOLREC"),
                           {rec["CDFILIBOLREC"], rec["NRLANBOLREC"]}));
    TClientDataSet *possui = create(data::CreateCdsPossuiAjuste);
    possui->SetData(checked(data::GetVdAjBolRec(m_net, *marked, rec["CDAJUCTREC"].toString())));
    QVERIFY(!possui->IsEmpty());
    // Same boletos, different type: the empty answer shows that the type argument takes part in
    // the search.
    possui->SetData(checked(data::GetVdAjBolRec(m_net, *marked, QStringLiteral("9999"))));
    QVERIFY(possui->IsEmpty());
}

void tst_CompServer::filterSourcesComeWhole()
{
    // Built directly on the stack by name, without a factory or m_owner, so it ends with the test.
    TClientDataSet geral(QStringLiteral("cdsGeral"));
    geral.SetData(checked(data::GetGeral_Rec(m_net)));
    const QVariantMap row = firstRow(QStringLiteral("SELECT * FROM GERAL_REC"));
    // Both settings are compared with their own column, so values exchanged in the packet show up
    // whenever the two differ.
    QCOMPARE(geral.FieldByName(QStringLiteral("QTDIAANTBOLR"))->AsFloat(),
             row["QTDIAANTBOLR"].toDouble());
    QCOMPARE(geral.FieldByName(QStringLiteral("QTDIAAPOBOLR"))->AsFloat(),
             row["QTDIAAPOBOLR"].toDouble());

    TClientDataSet duplicatas(QStringLiteral("cdsDuplicata"));
    duplicatas.SetData(checked(data::GetDuplicata(m_net)));
    const QVariantMap count = firstRow(QStringLiteral("SELECT COUNT(*) AS N FROM DUPLICATA"));
    // The number of rows must equal that of the whole table, which shows that the call applies no
    // filter.
    QCOMPARE(duplicatas.RecordCount(), count["N"].toInt());
    // A key with a non-ASCII character has to survive the trip from the database through the
    // packet into the dataset unchanged.
    QVERIFY(duplicatas.Locate(QStringLiteral("NRDUPLICATA"), QStringLiteral("Nº 15/26")));
}

// Supplies main() with an application object and runs the slots. As the Q_OBJECT class is defined
// in a source file, its generated moc code has to be included after the class.
QTEST_MAIN(tst_CompServer)
#include "tst_compserver.moc"
