// Utilities and the list string: pure functions, checked by tables of cases.

#include "shell/ListString.h"
#include "shell/Utils.h"

#include <QLocale>
#include <QtTest>

using namespace shell;

// Checks small text functions against tables of inputs and expected results. The one thing they
// share is the default locale, which init sets to Brazilian Portuguese before each row, because
// the number rows count on a decimal comma and a grouping point; cleanup puts the system locale
// back. The list string is tested from both sides: codes that must survive encoding and decoding,
// and texts that the decoder must refuse.
class TestShellUtils : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void ajusta_data();
    void ajusta();
    void maxNumber_data();
    void maxNumber();
    void pictPess_data();
    void pictPess();
    void emptyString_data();
    void emptyString();
    void listStringRoundTrip_data();
    void listStringRoundTrip();
    void malformedListString_data();
    void malformedListString();
};

void TestShellUtils::ajusta_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pads") << "1" << 2 << "01";
    QTest::newRow("exact") << "12" << 2 << "12";
    // The width is a minimum; a longer code is never cut, as that would turn it into a different
    // code.
    QTest::newRow("longer stays") << "1234" << 2 << "1234";
    QTest::newRow("empty stays empty") << "" << 4 << "";
    // Blanks are trimmed first and an empty result is not padded, so a field left blank does not
    // become "0000".
    QTest::newRow("blanks are empty") << "   " << 4 << "";
    QTest::newRow("trims before padding") << " 7 " << 3 << "007";
    QTest::newRow("letters padded too") << "A" << 4 << "000A";
}

void TestShellUtils::ajusta()
{
    QFETCH(QString, code);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(Ajusta(code, width), expected);
}

void TestShellUtils::maxNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("digit") << "12" << "3" << 2 << 0 << true;
    QTest::newRow("letter") << "12" << "a" << 2 << 0 << false;
    // Editing keys arrive as characters too and must pass, or the user could not delete.
    QTest::newRow("backspace") << "12" << "\b" << 2 << 0 << true;
    QTest::newRow("11th integer digit") << "1234567890" << "1" << 10 << 0 << false;
    QTest::newRow("10th integer digit") << "123456789" << "1" << 9 << 0 << true;
    // Thirteen characters but ten digits: the points do not count toward the limit, and the new
    // digit would be the eleventh.
    QTest::newRow("grouping ignored") << "1.234.567.890" << "1" << 13 << 0 << false;
    QTest::newRow("decimal comma") << "12" << "," << 2 << 0 << true;
    QTest::newRow("second comma") << "12,3" << "," << 4 << 0 << false;
    QTest::newRow("point is not the separator") << "12" << "." << 2 << 0 << false;
    QTest::newRow("third decimal") << "12,34" << "5" << 5 << 0 << false;
    // The selected "34" is replaced by the key, which leaves "12,5" with one decimal, so the limit
    // is judged on the text after the edit.
    QTest::newRow("over selection") << "12,34" << "5" << 3 << 2 << true;
    // The cursor stands before the comma, so the key counts as an integer digit, the eleventh.
    QTest::newRow("integer digit before comma when full")
        << "1234567890,00" << "1" << 0 << 0 << false;
    // All 13 characters are selected, so what remains is just "5".
    QTest::newRow("replace all") << "1234567890,12" << "5" << 0 << 13 << true;
}

void TestShellUtils::maxNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(bool, accepted);
    // The limits are the same for all rows: ten integer digits and two decimals.
    QCOMPARE(MaxNumber(text, 10, 2, key.at(0), selStart, selLength), accepted);
}

void TestShellUtils::pictPess_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mask");
    QTest::newRow("natural person") << "F" << "999.999.999-99;0; ";
    QTest::newRow("legal entity") << "J" << "99.999.999/9999-99;0; ";
    QTest::newRow("lower case") << "j" << "99.999.999/9999-99;0; ";
    // A type other than F or J gives no mask, which leaves the input free instead of failing.
    QTest::newRow("unknown free") << "X" << "";
    QTest::newRow("empty free") << "" << "";
}

void TestShellUtils::pictPess()
{
    QFETCH(QString, type);
    QFETCH(QString, mask);
    QCOMPARE(PictPess(type), mask);
}

void TestShellUtils::emptyString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("null") << QString() << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "  \t" << true;
    QTest::newRow("text") << " a " << false;
    // Zero is a value, not a missing one.
    QTest::newRow("zero") << "0" << false;
}

void TestShellUtils::emptyString()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(EmptyString(text), empty);
}

void TestShellUtils::listStringRoundTrip_data()
{
    QTest::addColumn<QStringList>("codes");
    // No codes at all must come back as an empty list, not as a list with one empty code.
    QTest::newRow("none") << QStringList();
    QTest::newRow("plain") << QStringList{"001", "002"};
    QTest::newRow("separator in code") << QStringList{"a;b", ";"};
    // The escape sign must itself be escaped: left raw, "%41" would decode to "A".
    QTest::newRow("percent in code") << QStringList{"50%", "%41"};
    QTest::newRow("accents") << QStringList{"São José", "Ação"};
    QTest::newRow("quotes and blanks") << QStringList{"O'Brien", " x ", "\"y\""};
}

void TestShellUtils::listStringRoundTrip()
{
    QFETCH(QStringList, codes);
    const QString list = EncodeListString(codes);
    // Counts the raw separators. The codes "a;b" and ";" hold two of their own, yet their list may
    // show only the one between them. qMax keeps the empty list from expecting -1.
    QCOMPARE(list.count(QLatin1Char(';')), qMax(0, int(codes.size()) - 1));
    const auto decoded = DecodeListString(list);
    QVERIFY(decoded);
    QCOMPARE(*decoded, codes);
}

void TestShellUtils::malformedListString_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("empty item") << "a;;b";
    QTest::newRow("trailing separator") << "a;";
    QTest::newRow("raw blank") << "a b";
    QTest::newRow("raw quote") << "a'b";
    QTest::newRow("truncated escape") << "a%4";
    QTest::newRow("bad hex") << "%ZZ";
    // The hex digits are valid, but C3 only begins a two-byte UTF-8 character and nothing follows
    // it.
    QTest::newRow("not utf-8") << "%C3";
    QTest::newRow("raw accent") << "São";
}

void TestShellUtils::malformedListString()
{
    QFETCH(QString, list);
    // Refusal is an empty optional, which differs from the empty list that a text without codes
    // decodes to; one bad item refuses the whole text.
    QVERIFY(!DecodeListString(list));
}

QTEST_APPLESS_MAIN(TestShellUtils)
#include "tst_shell_utils.moc"
