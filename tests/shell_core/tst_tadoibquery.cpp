// The lookup query on a real SQLite file: the dialect text it runs, parameters by name with
// an empty text as NULL, fields filled by column name, errors; and the session lookups.

#include "shell/DBGeral.h"
#include "shell/Session.h"
#include "shell/TADOIBQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

// Opens lookup queries against a temporary SQLite file that initTestCase fills once and the other
// tests only read. The queries are given no connection: the session names the driver and file, so
// it must be set before the first Open. The SQLite driver selects the Oracle dialect, which makes
// SQL_ORACLE the text that really runs, while the other dialects are only checked as text.
// cleanupTestCase closes the shared connection before the directory is removed.
class TestTADOIBQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void dialectOfDriver_data();
    void dialectOfDriver();
    void textOfFallsBackToSql();
    void runsTheOracleTextWithNvl_data();
    void runsTheOracleTextWithNvl();
    void declaredFieldsKeepTheirProperties();
    void fieldsComeFromColumnsWhenNoneDeclared();
    void databaseErrorThrowsWithTheDriverText();
    void connectionIsReadOnly();
    void sessionLookups();

private:
    void prepareCompanyQuery(TADOIBQuery &query);
    QStringList codes(TADOIBQuery &query);

    QTemporaryDir m_dir;
};

void TestTADOIBQuery::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("lookup.db"));
    {
        // The connection and its query live in this block so that both are gone before
        // removeDatabase; Qt warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // Company 03 has no name so that declaredFieldsKeepTheirProperties can meet a null, and
        // ANA is linked to company 01 only, for the access checks in sessionLookups.
        const QStringList statements{
            "CREATE TABLE EMPRESA (CDEMPRESA VARCHAR(2) PRIMARY KEY, NMEMPRESA VARCHAR(40))",
            "INSERT INTO EMPRESA VALUES ('01', 'Matriz'), ('02', 'Filial Sul'), ('03', NULL)",
            "CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30), "
            "CDEMPRESA VARCHAR(2), DTPROCESSO DATE)",
            "INSERT INTO FILIAL VALUES ('0001', 'Centro', '01', '2026-12-18')",
            "CREATE TABLE OPEREMPRESA (CDOPERADOR VARCHAR(12), CDEMPRESA VARCHAR(2), "
            "PRIMARY KEY (CDOPERADOR, CDEMPRESA))",
            "INSERT INTO OPEREMPRESA VALUES ('ANA', '01')"};
        QSqlQuery query(db);
        for (const QString &sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("setup");

    Session session;
    session.databaseDriver = QStringLiteral("QSQLITE");
    session.databaseName = path;
    SetSession(session);
}

void TestTADOIBQuery::cleanupTestCase()
{
    // The file must be closed before m_dir deletes it, since some platforms refuse to remove an
    // open file.
    dtmDBGeral().Close();
}

void TestTADOIBQuery::prepareCompanyQuery(TADOIBQuery &query)
{
    // This table does not exist, so a test that opened the general text by mistake would fail
    // instead of passing unnoticed.
    query.SQL = QStringList{"SELECT nothing FROM nowhere"};
    // With a null parameter NVL gives the column itself, the condition becomes CDEMPRESA =
    // CDEMPRESA, and all three rows come back; with "02" only that row does. SQLite has no NVL of
    // its own, so the shell has to make it work on this connection.
    query.SQL_ORACLE = QStringList{"SELECT CDEMPRESA, NMEMPRESA", "  FROM EMPRESA",
                                   " WHERE CDEMPRESA = NVL(:CDEMPRESA, CDEMPRESA)",
                                   "ORDER BY CDEMPRESA"};
    query.SQL_MSSQL = QStringList{"SELECT CDEMPRESA, NMEMPRESA", "  FROM EMPRESA",
                                  " WHERE CDEMPRESA = ISNULL(:CDEMPRESA, CDEMPRESA)"};
    query.SQL_IB = QStringList{"SELECT CDEMPRESA, NMEMPRESA", "  FROM EMPRESA, PARAM(:C) P1"};
}

QStringList TestTADOIBQuery::codes(TADOIBQuery &query)
{
    QStringList result;
    // Starts from the first row wherever the cursor was, and leaves it past the last one.
    for (query.First(); !query.Eof(); query.Next())
        result += query.FieldByName(QStringLiteral("CDEMPRESA"))->AsString();
    return result;
}

void TestTADOIBQuery::dialectOfDriver_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("dialect");
    QTest::newRow("Firebird") << "QIBASE" << int(TDialect::InterBase);
    QTest::newRow("SQLite") << "QSQLITE" << int(TDialect::Oracle);
    // Drivers without a text of their own share the Oracle dialect; only Firebird and ODBC are
    // told apart here.
    QTest::newRow("PostgreSQL") << "QPSQL" << int(TDialect::Oracle);
    QTest::newRow("Oracle") << "QOCI" << int(TDialect::Oracle);
    QTest::newRow("SQL Server") << "QODBC" << int(TDialect::MSSQL);
}

void TestTADOIBQuery::dialectOfDriver()
{
    QFETCH(QString, driver);
    QFETCH(int, dialect);
    QCOMPARE(int(TdtmDBGeral::DialectOfDriver(driver)), dialect);
}

void TestTADOIBQuery::textOfFallsBackToSql()
{
    TADOIBQuery query(QStringLiteral("qryEmpresa"));
    prepareCompanyQuery(query);
    // Each marker occurs in one of the three texts only, so finding it proves which text was
    // chosen.
    QVERIFY(query.TextOf(TDialect::InterBase).contains("PARAM(:C) P1"));
    QVERIFY(query.TextOf(TDialect::MSSQL).contains("ISNULL"));
    QVERIFY(query.TextOf(TDialect::Oracle).contains("NVL(:CDEMPRESA"));
    query.SQL_MSSQL = QStringList{"", "  "}; // blank lines only: no text of its own
    QCOMPARE(query.TextOf(TDialect::MSSQL), QStringLiteral("SELECT nothing FROM nowhere"));
}

void TestTADOIBQuery::runsTheOracleTextWithNvl_data()
{
    QTest::addColumn<std::function<void(TParam *)>>("setParam");
    QTest::addColumn<QStringList>("expected");
    // Bound as an empty text, the condition would be CDEMPRESA = '' and match no row; three rows
    // show that NULL was bound instead.
    QTest::newRow("empty text is null")
        << std::function<void(TParam *)>([](TParam *p) { p->SetAsString(QString("")); })
        << QStringList{"01", "02", "03"};
    QTest::newRow("variant with empty text is null")
        << std::function<void(TParam *)>([](TParam *p) { p->SetValue(QVariant(QString(""))); })
        << QStringList{"01", "02", "03"};
    QTest::newRow("cleared") << std::function<void(TParam *)>([](TParam *p) { p->Clear(); })
                             << QStringList{"01", "02", "03"};
    // A parameter that nobody touched must behave like a cleared one, not raise an error.
    QTest::newRow("never set") << std::function<void(TParam *)>([](TParam *) {})
                               << QStringList{"01", "02", "03"};
    QTest::newRow("code")
        << std::function<void(TParam *)>([](TParam *p) { p->SetAsString("02"); })
        << QStringList{"02"};
    QTest::newRow("code as variant")
        << std::function<void(TParam *)>([](TParam *p) { p->SetValue(QVariant("01")); })
        << QStringList{"01"};
    // No match opens an empty set; it is not a failure.
    QTest::newRow("unknown code")
        << std::function<void(TParam *)>([](TParam *p) { p->SetAsString("99"); })
        << QStringList{};
}

void TestTADOIBQuery::runsTheOracleTextWithNvl()
{
    QFETCH(std::function<void(TParam *)>, setParam);
    QFETCH(QStringList, expected);
    TADOIBQuery query(QStringLiteral("qryEmpresa"));
    prepareCompanyQuery(query);
    query.Close();
    // The parameter was never declared: it exists because the SQL text names it, and it can be set
    // before the query is opened.
    setParam(query.ParamByName(QStringLiteral("cdempresa"))); // names without case
    query.Open();
    QVERIFY(query.Active());
    // Asked before codes() runs, while the cursor is still where Open left it.
    QCOMPARE(query.IsEmpty(), expected.isEmpty());
    QCOMPARE(codes(query), expected);
}

void TestTADOIBQuery::declaredFieldsKeepTheirProperties()
{
    TADOIBQuery query(QStringLiteral("qryEmpresa"));
    prepareCompanyQuery(query);
    // Declared in the opposite order to the SELECT, name before code. Filling by position would
    // put "01" into the name, so the checks below only hold if values go by column name.
    platform::TField *name = query.AddStringField(QStringLiteral("NMEMPRESA"), 40);
    name->SetDisplayLabel(QStringLiteral("Nome"));
    platform::TField *code = query.AddStringField(QStringLiteral("CDEMPRESA"), 2);
    code->SetVisible(false);
    // Builds the text from AsString, the raw value; DisplayText would come back into this handler.
    code->OnGetText = [](platform::TField *sender, QString &text, bool) {
        text = QStringLiteral("<%1>").arg(sender->AsString());
    };
    int opened = 0;
    query.AfterOpen = [&opened](platform::TClientDataSet *) { ++opened; };
    query.ParamByName(QStringLiteral("CDEMPRESA"))->SetAsString(QString());
    query.Open();
    query.Open(); // reopening closes first

    // Each Open fires AfterOpen once, the second one included.
    QCOMPARE(opened, 2);
    QCOMPARE(query.FieldCount(), 2);
    // The declared order wins over the order of the columns, and reopening does not rebuild the
    // fields.
    QCOMPARE(query.Fields(0)->FieldName(), QStringLiteral("NMEMPRESA"));
    QCOMPARE(name->DisplayLabel(), QStringLiteral("Nome"));
    QVERIFY(!code->Visible());
    QCOMPARE(query.RecNo(), 1);
    QCOMPARE(code->DisplayText(), QStringLiteral("<01>"));
    // The last row is company 03, the one stored without a name.
    query.Last();
    QVERIFY(name->IsNull()); // null stays null
}

void TestTADOIBQuery::fieldsComeFromColumnsWhenNoneDeclared()
{
    TADOIBQuery query(QStringLiteral("qryFilial"));
    // Only the general text is set, so this also runs the fallback that textOfFallsBackToSql
    // checks as text.
    query.SQL = QStringList{"SELECT CDFILIAL, NMFILIAL, DTPROCESSO FROM FILIAL"};
    query.Open();
    QCOMPARE(query.FieldCount(), 3);
    QCOMPARE(query.Fields(1)->DataType(), platform::TFieldType::ftString);
    QCOMPARE(query.FieldByName(QStringLiteral("NMFILIAL"))->AsString(), QStringLiteral("Centro"));
    // The date is read back in the form it was stored in, year first.
    QCOMPARE(query.FieldByName(QStringLiteral("DTPROCESSO"))->AsString(),
             QStringLiteral("2026-12-18"));
}

void TestTADOIBQuery::databaseErrorThrowsWithTheDriverText()
{
    TADOIBQuery query(QStringLiteral("qryErrada"));
    query.SQL = QStringList{"SELECT CDEMPRESA FROM TABELA_INEXISTENTE"};
    try {
        query.Open();
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromUtf8(e.what());
        // The message must name both the query and the cause: the first tells which lookup failed,
        // the second comes from the driver.
        QVERIFY2(text.contains("qryErrada") && text.contains("TABELA_INEXISTENTE"),
                 qPrintable(text));
    }
    // A failed Open must not leave the query looking open.
    QVERIFY(!query.Active());

    TADOIBQuery missing(QStringLiteral("qryFaltando"));
    missing.SQL = QStringList{"SELECT CDEMPRESA FROM EMPRESA"};
    // The statement itself is valid, but it does not return the declared NMEMPRESA. Open throws
    // rather than leave a field that is silently empty.
    missing.AddStringField(QStringLiteral("NMEMPRESA"), 40);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, missing.Open());
}

void TestTADOIBQuery::connectionIsReadOnly()
{
    // Uses the shell's own connection; the rows were written through the separate setup
    // connection, closed since then.
    QSqlQuery query(dtmDBGeral().Database());
    QVERIFY(!query.exec(QStringLiteral("DELETE FROM EMPRESA")));
    // Reading still works after the refused statement, and the three rows are all there.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")) && query.next());
    QCOMPARE(query.value(0).toInt(), 3);
}

void TestTADOIBQuery::sessionLookups()
{
    // Dates come back as a number of days counted from 30 December 1899: the stored 2026-12-18
    // gives 46374.
    QCOMPARE(DataProc(QStringLiteral("0001")), double(QDate(1899, 12, 30)
                                                          .daysTo(QDate(2026, 12, 18))));
    // An unknown branch gives zero, not an error, so callers must treat 0.0 as no date.
    QCOMPARE(DataProc(QStringLiteral("9999")), 0.0);
    QVERIFY(AcessoOperEmpresa(QStringLiteral("ANA"), QStringLiteral("01")));
    // Company 02 exists and so does the operator; access needs a row that joins the two.
    QVERIFY(!AcessoOperEmpresa(QStringLiteral("ANA"), QStringLiteral("02")));
    QVERIFY(!AcessoOperEmpresa(QStringLiteral("ZÉ"), QStringLiteral("01")));
}

QTEST_GUILESS_MAIN(TestTADOIBQuery)
#include "tst_tadoibquery.moc"
