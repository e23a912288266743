// Edit masks in the platform notation: their options, their Qt form, and values laid into them.

#include "platform/EditMask.h"

#include <QLineEdit>
#include <QTest>

using namespace platform;

namespace {
// A mask holds three parts split by semicolons: the pattern, a flag for saved literals, and the
// blank character. The "0" here means the stored value has only its own characters, so a CPF
// travels as 11 digits without dots or dash.
const QString kCpf = QStringLiteral("999.999.999-99;0;_");
const QString kCnpj = QStringLiteral("99.999.999/9999-99;0;_");
}

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The names must therefore stay in step, and the column names must match the QFETCH variables.
class tst_EditMask : public QObject
{
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void formatMaskText_data();
    void formatMaskText();
    void toQtInputMask_data();
    void toQtInputMask();
    void stripMaskLiterals_data();
    void stripMaskLiterals();
    void lineEditTakesTheTranslatedMask_data();
    void lineEditTakesTheTranslatedMask();
};

void tst_EditMask::options_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QChar>("blank");
    // The last part is one space, so trimming a mask string would lose its blank character.
    QTest::newRow("account code") << ">aaa;0; " << ">aaa" << false << QChar(' ');
    QTest::newRow("cpf") << kCpf << "999.999.999-99" << false << QChar('_');
    QTest::newRow("saved literals") << "!99/99/9999;1;*" << "!99/99/9999" << true << QChar('*');
    // Without options the defaults apply: literals are saved and the blank is an underscore.
    QTest::newRow("mask only") << "9999-a" << "9999-a" << true << QChar('_');
    // The backslash keeps the first semicolon inside the pattern, and it stays there as part of
    // the result; the split happens at the next semicolon.
    QTest::newRow("escaped separator") << "99\\;9;0;#" << "99\\;9" << false << QChar('#');
    QTest::newRow("empty") << "" << "" << true << QChar('_');
}

void tst_EditMask::options()
{
    QFETCH(QString, mask);
    QFETCH(QString, pattern);
    QFETCH(bool, saves);
    QFETCH(QChar, blank);
    QCOMPARE(MaskPattern(mask), pattern);
    QCOMPARE(MaskSavesLiterals(mask), saves);
    QCOMPARE(MaskBlank(mask), blank);
}

void tst_EditMask::formatMaskText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("cpf") << kCpf << "12345678901" << "123.456.789-01";
    QTest::newRow("cnpj") << kCnpj << "12345678000195" << "12.345.678/0001-95";
    // A value that already carries the literals must not receive them a second time.
    QTest::newRow("cpf already formatted") << kCpf << "123.456.789-01" << "123.456.789-01";
    QTest::newRow("saved literals") << "999.999.999-99;1;_" << "123.456.789-01"
                                    << "123.456.789-01";
    QTest::newRow("branch with letter") << "9999-a;0; " << "1234X" << "1234-X";
    QTest::newRow("branch with digit") << "9999-9;0; " << "12345" << "1234-5";
    // Literals past the end of the value are still written: four digits fill "9999", then come the
    // dash and a space for the absent letter.
    QTest::newRow("short value leaves spaces") << "9999-a;0; " << "1234" << "1234- ";
    // Unfilled positions come out as spaces even though this mask names "_" as its blank.
    QTest::newRow("empty value keeps the literals") << kCpf << "" << "   .   .   -  ";
    QTest::newRow("upper case") << ">aaa;0; " << "ab1" << "AB1";
    // "<" lowers "Ab" to "ab", ">" raises "Cd" to "CD", and "<>" ends the shifting, so "Ef" keeps
    // its case.
    QTest::newRow("case shifts") << "<LL>LL<>ll;0; " << "AbCdEf" << "abCDEf";
    // An escaped A is a literal and an underscore in the pattern stands for a space, so neither
    // consumes a character of the value.
    QTest::newRow("escaped and blank literals") << "\\A_99;0; " << "12" << "A 12";
    QTest::newRow("no mask") << "" << "abc" << "abc";
}

void tst_EditMask::formatMaskText()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(FormatMaskText(mask, value), text);
}

void tst_EditMask::toQtInputMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("qt");
    QTest::newRow("account code") << ">aaa;0; " << ">nnn; ";
    QTest::newRow("branch with letter") << "9999-a;0; " << "0000-n; ";
    QTest::newRow("branch with digit") << "9999-9;0; " << "0000-0; ";
    QTest::newRow("cpf") << kCpf << "000.000.000-00;_";
    // The digit codes swap sides: required "0" becomes Qt's "9", while the rows above turn
    // optional "9" into Qt's "0". Mixing them up would make optional digits compulsory.
    QTest::newRow("required positions") << "00/LL-AA-CC;1;*" << "99/AA-NN-XX;*";
    QTest::newRow("optional letters") << "ll-cc" << "aa-xx;_";
    // Qt has its own sign for ending a case shift, so the pair "<>" must be read as one unit and
    // become "!".
    QTest::newRow("case off again") << ">L<>l<L" << ">A!a<A;_";
    // A bare N is a literal in this notation but a position in Qt's, so the translation has to add
    // a backslash to it.
    QTest::newRow("literals that are Qt mask characters") << "\\A\\9 N0" << "\\A\\9 \\N9;_";
    QTest::newRow("empty") << "" << "";
}

void tst_EditMask::toQtInputMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, qt);
    QCOMPARE(ToQtInputMask(mask), qt);
}

void tst_EditMask::stripMaskLiterals_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("cpf") << kCpf << "123.456.789-01" << "12345678901";
    QTest::newRow("cnpj") << kCnpj << "12.345.678/0001-95" << "12345678000195";
    QTest::newRow("branch without its letter") << "9999-a;0; " << "1234- " << "1234";
    // Blanks go as well as literals, leaving only the four digits typed.
    QTest::newRow("blanks") << kCpf << "123.4__.___-__" << "1234";
    // With no mask the dash is ordinary text and has to survive.
    QTest::newRow("no mask") << "" << "a-b" << "a-b";
}

void tst_EditMask::stripMaskLiterals()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(StripMaskLiterals(mask, text), value);
}

void tst_EditMask::lineEditTakesTheTranslatedMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("account code in upper case") << ">aaa;0; " << "ab1" << "AB1";
    QTest::newRow("branch") << "9999-a;0; " << "1234x" << "1234x";
    QTest::newRow("cpf") << kCpf << "12345678901" << "12345678901";
    QTest::newRow("letters refused in digits") << "9999-9;0; " << "12ab345" << "12345";
}

void tst_EditMask::lineEditTakesTheTranslatedMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QLineEdit edit;
    // From here the translated mask governs the typing, while the original one is still used to
    // strip and format the text.
    edit.setInputMask(ToQtInputMask(mask));
    QTest::keyClicks(&edit, typed);
    QCOMPARE(StripMaskLiterals(mask, edit.text()), stored);
    // Qt shows unfilled positions with the mask's blank and FormatMaskText with spaces, so the
    // blank is replaced before the two are compared.
    QCOMPARE(FormatMaskText(mask, stored), edit.displayText().replace(MaskBlank(mask), ' '));
}

QTEST_MAIN(tst_EditMask)
#include "tst_editmask.moc"
