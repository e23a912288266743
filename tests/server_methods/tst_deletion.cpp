// SetExcluiCompensacao against a real server: the demo's compensations that may be deleted
// go with everything they wrote; the others are refused with their key, writing nothing.

#include "MethodsFixture.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QString kMethod = QStringLiteral("SetExcluiCompensacao");

// cdsNovaComp of a listed compensation; the server reads its key.
QCborArray deletion(const QString &company, const QString &number)
{
    // The date sent is today's whatever the compensation's own date is. Compensation 01/7 is dated
    // more than a week back and is still deleted with it, so the date must not decide the outcome.
    const QList<rpc::FieldDef> fields = {
        {QStringLiteral("DTCOMPENCTPAG"), rpc::FieldKind::DateTime, 0},
        {QStringLiteral("NRLANCCOMPPAG"), rpc::FieldKind::String, 10},
        {QStringLiteral("CDEMPRESA"), rpc::FieldKind::String, 2},
    };
    // The inner braces are one row, its values in the order of the fields above; the outer ones
    // make that packet the method's only argument.
    return {fixture::packetArg(fields, {{fixture::days(QDate::currentDate()), number, company}})};
}

// No answer, a failed answer and a value that is not text all become one placeholder. It equals
// none of the expected answers, so a test fails showing it instead of reading an empty optional.
QString answerText(const std::optional<rpc::Answer> &answer)
{
    return answer && answer->ok && answer->value.isString() ? answer->value.toString()
                                                            : QStringLiteral("<sem texto>");
}

} // namespace

// Qt Test calls a function's _data once, before init() of its first row, so m_server must already
// run by then. Removals change data and therefore start a server of their own.
class tst_Deletion : public QObject
{
    Q_OBJECT

private slots:
    // These are global rows: Qt Test repeats the test functions for each of them, on top of the
    // rows a function has itself.
    void initTestCase_data() { fixture::addEngineRows(); }
    void initTestCase();
    // Runs before every row, once the global row is chosen. The refusal test uses m_server without
    // selecting an engine, so it relies on this call.
    void init() { m_server.useCurrentEngine(); }
    void refusesAndWritesNothing_data();
    void refusesAndWritesNothing();
    void removesEverythingAtOnce_data();
    void removesEverythingAtOnce();

private:
    // Its SQLite server starts first: the data functions read the demo's keys from it, which
    // are the same on every engine.
    fixture::DemoServer m_server; // refusals only
};

void tst_Deletion::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs on a server that
    // did not start.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void tst_Deletion::refusesAndWritesNothing_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("answer"); // a key, or the start of a message
    QTest::newRow("payable settled") << "ADMIN"
                                     << "01"
                                     << "3"
                                     << "ERR_BOLBAIXADO";
    QTest::newRow("payable sent by CNAB") << "ADMIN"
                                          << "01"
                                          << "4"
                                          << "ERR_BOLENVCNAB";
    QTest::newRow("receivable settlement realised") << "ADMIN"
                                                    << "01"
                                                    << "5"
                                                    << "ERR_BAIXARECREAL";
    QTest::newRow("payable settlement realised") << "ADMIN"
                                                 << "01"
                                                 << "6"
                                                 << "ERR_BAIXAPAGREAL";
    // The demo has seven compensations in company 01, so 99 is free. The answer here is a message
    // rather than a key.
    QTest::newRow("not found") << "ADMIN"
                               << "01"
                               << "99"
                               << "Compensação 99 não encontrada";
    // Compensation 03/1 exists, since ADMIN deletes it in the other test; only the operator makes
    // this a refusal.
    QTest::newRow("no access") << "OPER2"
                               << "03"
                               << "1"
                               << "Empresa não relacionada ao operador logado.";
}

void tst_Deletion::refusesAndWritesNothing()
{
    QFETCH(QString, operatorCode);
    QFETCH(QString, company);
    QFETCH(QString, number);
    QFETCH(QString, answer);
    const auto client = m_server.connect(operatorCode);
    QVERIFY(client);
    // Taken after connecting, so anything the connection itself may write stays out of the
    // comparison.
    const QString before = fixture::fingerprint(m_server.db());
    const QString text = answerText(client->call(kMethod, deletion(company, number)));
    QVERIFY2(text.startsWith(answer), qPrintable(text));
    QCOMPARE(fixture::fingerprint(m_server.db()), before);
}

void tst_Deletion::removesEverythingAtOnce_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("number");
    QTest::newRow("receivable boletos") << "ADMIN"
                                        << "01"
                                        << "1";
    // Compensation 2 is listed under OPER2 and is deleted here by ADMIN: having made it is not a
    // condition.
    QTest::newRow("bank debits, by another operator") << "ADMIN"
                                                      << "01"
                                                      << "2";
    QTest::newRow("partial offset") << "OPER2"
                                    << "01"
                                    << "7";
    // Numbers restart in each company, so 1 exists in 01 and in 03. Only company and number
    // together name a compensation.
    QTest::newRow("other company") << "ADMIN"
                                   << "03"
                                   << "1";
}

void tst_Deletion::removesEverythingAtOnce()
{
    QFETCH(QString, operatorCode);
    QFETCH(QString, company);
    QFETCH(QString, number);
    // One server per row: the deletion changes data that the other rows and the refusals count on.
    fixture::DemoServer server(fixture::currentEngine());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QSqlDatabase db = server.db();
    const QVariantList key = {company, number};
    // Read now because the COMPPAG row holding the payable's branch and number is gone after the
    // call.
    const fixture::Key payable{
        fixture::scalar(db,
                        QStringLiteral("SELECT CDFILIAL FROM COMPPAG WHERE CDEMPRESA = ?"
                                       " AND NRLANCCOMPPAG = ?"),
                        key)
            .toString(),
        fixture::scalar(db,
                        QStringLiteral("SELECT NRLANBOLPAG FROM COMPPAG WHERE CDEMPRESA = ?"
                                       " AND NRLANCCOMPPAG = ?"),
                        key)
            .toString()};
    const qint64 total =
        fixture::scalar(
            db,
            QStringLiteral(
                "SELECT VRTOTALCOMPPAG FROM COMPPAG WHERE CDEMPRESA = ? AND NRLANCCOMPPAG = ?"),
            key)
            .toLongLong();
    // Amounts are whole cents. For 01/1 the balance is 60000 and the total 90000.
    const qint64 balance = fixture::payableBalance(db, payable);
    // The items, which come back open.
    QStringList freed;
    QSqlQuery query(db);
    // An item is a receivable boleto or a bank debit. COALESCE takes the boleto's branch and
    // number if filled, else the debit's account and number, giving one text key for either kind.
    query.prepare(QStringLiteral("SELECT COALESCE(CDFILIBOLREC, CDREDUCONT) || '/' ||"
                                 " COALESCE(NRLANBOLREC, NRMOVIDEBI) FROM ITEMCOMPPAG"
                                 " WHERE CDEMPRESA = ? AND NRLANCCOMPPAG = ?"));
    query.addBindValue(company);
    query.addBindValue(number);
    QVERIFY(query.exec());
    while (query.next())
        freed += query.value(0).toString();
    // Without items the loop over them at the end would pass having checked nothing.
    QVERIFY(!freed.isEmpty());

    const auto client = server.connect(operatorCode);
    QVERIFY(client);
    // Company 01 and number 1 give "exclui-011". The same id goes with the second call, which
    // makes that call a retry rather than a new deletion.
    const QString rid = QStringLiteral("exclui-") + company + number;
    QCOMPARE(answerText(client->call(kMethod, deletion(company, number), rid)),
             QStringLiteral("OK"));
    // Taken between the two calls, so a write made by the retry would show.
    const QString after = fixture::fingerprint(db);
    // The client's retry after a lost answer gets the first answer.
    QCOMPARE(answerText(client->call(kMethod, deletion(company, number), rid)),
             QStringLiteral("OK"));
    QCOMPARE(fixture::fingerprint(db), after);

    for (const char *table :
         {"COMPPAG", "ITEMCOMPPAG", "BAIXAPAG", "BAIXAREC", "AJUSTEPAG", "AJUSTEREC"}) {
        // A table name cannot be bound as a parameter, so it goes in through arg(); company and
        // number are bound.
        QCOMPARE(fixture::scalar(db,
                                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CDEMPRESA = ?"
                                                " AND NRLANCCOMPPAG = ?")
                                     .arg(QString::fromLatin1(table)),
                                 key)
                     .toInt(),
                 0);
    }
    // The payable gets back what the compensation took: for 01/1, 60000 + 90000 = 150000, the
    // boleto's full 1.500,00.
    QCOMPARE(fixture::payableBalance(db, payable), balance + total);
    for (const QString &item : freed) {
        // The key does not tell which kind the item is, so both tables are searched and the key is
        // bound twice, once per placeholder.
        const QVariant open = fixture::scalar(
            db,
            QStringLiteral(
                "SELECT IDSITBREC FROM BOLETOREC WHERE CDFILIBOLREC || '/' || NRLANBOLREC = ?"
                " UNION ALL SELECT IDSITMOVI FROM MOVDEBIBANC"
                " WHERE CDREDUCONT || '/' || NRMOVIDEBI = ?"),
            {item, item});
        QCOMPARE(open.toString(), QStringLiteral("A"));
    }
    // Deleting it again finds nothing.
    QVERIFY(answerText(client->call(kMethod, deletion(company, number)))
                .startsWith(QStringLiteral("Compensação")));
}

// Runs on QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_Deletion)
#include "tst_deletion.moc"
