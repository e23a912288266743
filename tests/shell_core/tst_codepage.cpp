// Which characters a database code page holds: the table the lookup connection checks typed
// texts against, and its agreement with Firebird's own conversion to Windows-1252.

#include "LookupDatabase.h"
#include "shell/TCodePage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <stdexcept>

using shell::TCodePage;

// Checks TCodePage in two ways. The data rows state which characters of a text a page lacks, and
// the same text must then pass or fail CheckStorable accordingly. The Firebird test puts single
// characters through a real engine conversion and requires the table to give the same verdict for
// each one. That test is skipped where Firebird is unavailable, while the table rows need no
// database.
class tst_CodePage : public QObject
{
    Q_OBJECT

private slots:
    void unstorable_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unstorable");
        QTest::newRow("WIN1252: Portuguese") << "WIN1252" << "Ação Três Câmbio" << "";
        QTest::newRow("WIN1252: its own block") << "WIN1252" << "€ – — “x” ‰ Œ Ÿ" << "";
        // The result lists characters in order of first appearance: ł, then ź, then Ł. The two
        // cases count separately, repeats are dropped, and ó is left out because the page holds
        // it.
        QTest::newRow("WIN1252: each lacking character once")
            << "WIN1252" << "łódź Łódź ł" << "łźŁ";
        // The emoji takes two QChars, a surrogate pair, and must come back whole rather than as
        // one half.
        QTest::newRow("WIN1252: a character beyond 16 bits") << "WIN1252" << "a😀b" << "😀";
        // Byte 81 has no character assigned in Windows-1252, so the control character with that
        // number must be reported too.
        QTest::newRow("WIN1252: C1 control") << "WIN1252" << QString(QChar(0x81)) << "\u0081";
        QTest::newRow("name in lower case") << "win1252 " << "ł" << "ł";
        QTest::newRow("ISO8859_1 lacks the euro sign") << "ISO8859_1" << "ç€" << "€";
        QTest::newRow("ASCII") << "ASCII" << "Acao ç" << "ç";
        QTest::newRow("UTF8 holds everything") << "UTF8" << "ł😀" << "";
        QTest::newRow("no code page holds everything") << "" << "ł😀" << "";
    }

    void unstorable()
    {
        QFETCH(QString, codePage);
        QFETCH(QString, text);
        QFETCH(QString, unstorable);
        const TCodePage page(codePage);
        QCOMPARE(page.Unstorable(text), unstorable);
        // Both methods must agree: an empty result means CheckStorable returns normally, and an
        // exception here would fail the test.
        if (unstorable.isEmpty()) {
            page.CheckStorable(text);
            return;
        }
        try {
            page.CheckStorable(text);
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(page.Name()) && message.contains(text), qPrintable(message));
        }
    }

    // The table must say what Firebird does: every character it holds survives the round trip
    // to a WIN1252 column unchanged, every other one is refused by the engine.
    void windows1252AgreesWithFirebird()
    {
        testutil::LookupDatabase database(QStringLiteral("QIBASE"));
        const auto status = database.create();
        // Only a missing engine skips the test; an engine that is there but cannot create the
        // database is a failure.
        if (status == testutil::LookupDatabase::Status::Unavailable)
            QSKIP(qPrintable(QStringLiteral("Firebird ausente (./scripts/deps.sh o instala): ")
                             + database.message()));
        QVERIFY2(status == testutil::LookupDatabase::Status::Created,
                 qPrintable(database.message()));
        QString error;
        {
            // The handle lives in this inner block because removeDatabase needs every copy of the
            // connection gone. The copy passed to compareWithEngine ends with that call, as does
            // its query.
            QSqlDatabase db = database.open(QStringLiteral("codepage"), &error);
            QVERIFY2(db.isValid(), qPrintable(error));
            compareWithEngine(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("codepage"));
    }

private:
    void compareWithEngine(QSqlDatabase db)
    {
        QSqlQuery query(db);
        // The inner cast gives the parameter a UTF8 type and the outer one makes the engine
        // convert it. RDB$DATABASE has a single row, so each execution yields one result.
        QVERIFY(query.prepare(QStringLiteral(
            "SELECT CAST(CAST(? AS VARCHAR(4) CHARACTER SET UTF8) AS VARCHAR(4) CHARACTER SET "
            "WIN1252) FROM RDB$DATABASE")));
        const TCodePage page(QStringLiteral("WIN1252"));
        QList<char32_t> sample;
        // Covers U+0020 to U+2FFF, 12256 values, with one character beyond 16 bits and the
        // replacement character added below.
        for (char32_t c = 0x20; c < 0x3000; ++c)
            sample += c;
        sample += {0x1F600, 0xFFFD};
        for (const char32_t c : sample) {
            const QString text = QString::fromUcs4(&c, 1);
            query.bindValue(0, text);
            // The engine may report a refusal on execution or on fetching the row, so both must
            // succeed.
            const bool converted = query.exec() && query.next();
            const bool held = page.Unstorable(text).isEmpty();
            QVERIFY2(converted == held, qPrintable(QStringLiteral("U+%1: %2")
                                                       .arg(uint(c), 4, 16, QLatin1Char('0'))
                                                       .arg(query.lastError().text())));
            // Catches a silent substitution, where the engine accepts a character but hands back a
            // different one.
            if (converted)
                QCOMPARE(query.value(0).toString(), text);
        }
    }
};

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
