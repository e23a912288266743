// The server's list-string parsing and registration check digits.

#include "rpc/ListString.h"
#include "schema/RegistrationNumbers.h"

#include <QTest>


// Each test slot runs once per row of the data slot that shares its name, and no state passes
// between rows or tests. The list rows pair a text with whether rpc::decodeListString accepts it
// and the codes it then yields. The digit rows pair a base with its full number, which is rebuilt
// from the base, checked, and then checked again with its last digit altered.
class tst_MethodHelpers : public QObject
{
    Q_OBJECT

private slots:
    void parsesListStrings_data();
    void parsesListStrings();
    void checksRegistrationDigits_data();
    void checksRegistrationDigits();
};

void tst_MethodHelpers::parsesListStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("empty is all") << QString() << true << QStringList();
    QTest::newRow("one") << QStringLiteral("001") << true << QStringList{"001"};
    QTest::newRow("several") << QStringLiteral("001;002;A-B_C.D~") << true
                             << QStringList{"001", "002", "A-B_C.D~"};
    QTest::newRow("escaped separator and percent")
        << QStringLiteral("A%3BB;50%25") << true << QStringList{"A;B", "50%"};
    QTest::newRow("lower-case hex") << QStringLiteral("a%3bb") << true << QStringList{"a;b"};
    QTest::newRow("utf-8") << QStringLiteral("S%C3%A3o") << true << QStringList{"São"};
    // %27, %20 and %3D decode to a quote, a blank and an equals sign, so these arrive as plain
    // content, while an unescaped quote or blank is refused further down.
    QTest::newRow("quote is escaped")
        << QStringLiteral("%27%20OR%201%3D1") << true << QStringList{"' OR 1=1"};
    QTest::newRow("empty item") << QStringLiteral("001;;002") << false << QStringList();
    QTest::newRow("trailing separator") << QStringLiteral("001;") << false << QStringList();
    QTest::newRow("only separator") << QStringLiteral(";") << false << QStringList();
    QTest::newRow("short escape") << QStringLiteral("F%3") << false << QStringList();
    QTest::newRow("bad hex") << QStringLiteral("F%ZZ") << false << QStringList();
    QTest::newRow("raw quote") << QStringLiteral("001'") << false << QStringList();
    QTest::newRow("raw blank") << QStringLiteral("0 1") << false << QStringList();
    QTest::newRow("raw accent") << QStringLiteral("São") << false << QStringList();
    // Both escapes are proper hex, but byte C3 opens a two-byte sequence and 28 cannot continue
    // it, so the failure comes from the decoded bytes.
    QTest::newRow("not utf-8") << QStringLiteral("%C3%28") << false << QStringList();
}

void tst_MethodHelpers::parsesListStrings()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, codes);
    const std::optional<QStringList> parsed = rpc::decodeListString(text);
    QCOMPARE(parsed.has_value(), valid);
    // A refused text leaves the optional empty, so it must not be dereferenced.
    if (valid)
        QCOMPARE(*parsed, codes);
}

void tst_MethodHelpers::checksRegistrationDigits_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("number");
    // Weights 10 down to 2 sum to 210, which leaves 1 modulo 11 and gives digit 0; with that digit
    // appended, weights 11 down to 2 sum to 255, which leaves 2 and gives 11 - 2 = 9.
    QTest::newRow("cpf") << QStringLiteral("123456789") << QStringLiteral("12345678909");
    QTest::newRow("cpf rest below 2")
        << QStringLiteral("111444777") << QStringLiteral("11144477735");
    QTest::newRow("cnpj") << QStringLiteral("112223330001") << QStringLiteral("11222333000181");
}

void tst_MethodHelpers::checksRegistrationDigits()
{
    QFETCH(QString, base);
    QFETCH(QString, number);
    const QString made =
        base.size() == 9 ? server::schema::cpfFromBase(base) : server::schema::cnpjFromBase(base);
    QCOMPARE(made, number);
    QVERIFY(server::schema::hasValidCheckDigits(number));
    QString wrong = number;
    // Moves the last digit on by one, with 9 wrapping to 0: 12345678909 becomes 12345678900. The
    // text keeps its length and stays numeric, so only the check digit can cause the refusal.
    wrong[wrong.size() - 1] = QChar(u'0' + (wrong.back().digitValue() + 1) % 10);
    QVERIFY(!server::schema::hasValidCheckDigits(wrong));
}

QTEST_GUILESS_MAIN(tst_MethodHelpers)
#include "tst_method_helpers.moc"
