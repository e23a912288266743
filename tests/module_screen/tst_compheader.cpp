// The header of a new compensation entered like an operator against a real compserver: its
// defaults, the supplier (typed or picked, with its payable boletos), the bank account and its
// bank's masks, the two dates, and the header checks the confirm runs.

#include "ScreenFixture.h"

#include "platform/TClientDataSet.h"
#include "platform/TDBEdit.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TField.h"
#include "platform/TNotebook.h"
#include "screen/Cli_fcm52000.h"
#include "ScreenAccess.h"
#include "shell/DateValue.h"
#include "shell/Errors.h"
#include "shell/Session.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TDBDateEditPlus.h"

#include <QApplication>
#include <QUuid>
#include <cmath>
#include <QtTest>

using fcm52000::screen::TfrmCompContPag;
using shell::ScriptedUiService;

namespace {

// Reads the dataset's current record, so the result depends on where the cursor stands. Tests that
// care about a particular row move the cursor first.
QString text(platform::TClientDataSet *data, const char *field)
{
    return data->FieldByName(QString::fromLatin1(field))->AsString();
}

// Date as the double the date fields use. One unit is one day, so today() + 1 is tomorrow, and no
// time of day is included.
double today()
{
    return shell::DateToValue(QDate::currentDate());
}

} // namespace

// Drives the compensation screen through its widgets and compares the datasets, the edits, the
// focus and the recorded messages. Each test opens its own screen, so tests don't depend on each
// other's order. Functions ending in _data fill a table, and Qt Test runs the function of the same
// name once per row.
class tst_CompHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newCompensationStartsWithDefaultsAndEmptyItems();
    void typedSupplierLoadsItsBoletos_data();
    void typedSupplierLoadsItsBoletos();
    void unknownOrChangedSupplierNumber();
    void pickedSupplierKeepsItsNameAndLoadsAtOnce();
    void boletosNeedASupplierAndKeepThePositionWhenAsked();
    void typedAccount_data();
    void typedAccount();
    void accountEditsShowWhatIsStored();
    void datesInOrder_data();
    void datesInOrder();
    void textThatIsNotADateIsRefusedOnLeaving();
    void changedDateDropsMarkedReceivablesAndMarksLockTheDates();
    void documentAndItsEntryDate();

private:
    // Error messages recorded since ui.calls was last cleared. Tests compare the whole list, so a
    // second, unexpected message fails them too. Clear the calls before an action whose message is
    // to be checked alone.
    QStringList errors() const { return m_fixture.ui.Texts(ScriptedUiService::kError); }

    // Shared by all tests: the started server and the scripted user interface live as long as the
    // test object, while screens come and go per test.
    ScreenFixture m_fixture;
};

// A failure here makes Qt Test skip the test functions, so a fixture that can't start is reported
// once with its own error text.
void tst_CompHeader::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

// Runs after each test and each data row, including one that stopped at a failed check. Besides
// closing the screens it drops recorded calls and unused picker answers, which would otherwise be
// counted or consumed by the next test.
void tst_CompHeader::cleanup()
{
    ScreenFixture::closeAll();
    m_fixture.ui.calls.clear();
    m_fixture.ui.pickOneAnswers.clear();
}

// The supplier's registration number as the demo database holds it (digits only).
void tst_CompHeader::newCompensationStartsWithDefaultsAndEmptyItems()
{
    TfrmCompContPag *s = m_fixture.openScreen();
    QVERIFY(s);
    enterCompany(s, QStringLiteral("01"));
    // A listed compensation leaves its masks on the fields (browsing applies them).
    QVERIFY(!reach(s)->cdsCompensacao->IsEmpty());
    // These two checks are a precondition: the later test for empty masks proves something only if
    // the masks were set before the insert.
    QVERIFY(!reach(s)->cdsCompensacao->FieldByName("NRINSJURFORN")->EditMask().isEmpty());
    QVERIFY(!reach(s)->cdsCompensacao->FieldByName("CDAGENCIA")->EditMask().isEmpty());

    s->sbtIncluir->click();
    // The click must have put the screen into editing before the defaults are read from the new
    // record.
    QVERIFY(reach(s).Editing());
    platform::TClientDataSet *comp = reach(s)->cdsCompensacao;
    QCOMPARE(text(comp, "CDEMPRESA"), QStringLiteral("01"));
    QCOMPARE(text(comp, "CDOPERLANCCOMCP"), QStringLiteral("ADMIN"));
    QCOMPARE(text(comp, "NMOPERADOR"), shell::NomeOperador());
    for (const char *date : {"DTLANCCOMPPAG", "DTCOMPENCTPAG", "DTBAIXACOMP"})
        QCOMPARE(comp->FieldByName(date)->AsDateTime(), today());
    QCOMPARE(text(comp, "IDTPITUTLCOMPAG"), QStringLiteral("0"));
    QCOMPARE(reach(s)->dbrItensComp->ItemIndex(), 0);
    QCOMPARE(reach(s)->ntbItens->PageIndex(), 0);
    // The new record has neither supplier nor bank yet, so a mask kept from the listed
    // compensation would format its numbers by the wrong pattern.
    for (const char *masked : {"NRINSJURFORN", "CDAGENCIA", "CDCONTCORR"})
        QVERIFY2(comp->FieldByName(masked)->EditMask().isEmpty(), masked);
    // The item datasets must be open as well as empty. The dataset's name is the failure message,
    // since the loop alone would not tell which of the six failed.
    for (platform::TClientDataSet *items :
         {reach(s)->cdsBoletosPag, reach(s)->cdsBolPag, reach(s)->cdsBoletosRec,
          reach(s)->cdsBoletosMarcados, reach(s)->cdsDebitos, reach(s)->cdsLancMarcados}) {
        QVERIFY2(items->Active() && items->IsEmpty(), qPrintable(items->Name()));
    }
    // Entry starts at the supplier number, so typing can begin without a click.
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeInsJurForn);
    QCOMPARE(reach(s)->dbeDtComp->GetDate(), today());
    QVERIFY(errors().isEmpty());
}

void tst_CompHeader::typedSupplierLoadsItsBoletos_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("maskLiteral"); // a character the shown number gains
    QTest::addColumn<bool>("hasBoletos");
    QTest::newRow("CNPJ") << "F001" << "Metalúrgica Três Irmãos Ltda" << "/" << true;
    QTest::newRow("CPF") << "F003" << "José Antônio da Silva" << "-" << true;
    // A supplier that is found but has nothing to pay: the name appears and no error is raised,
    // yet the list stays empty.
    QTest::newRow("no payable boletos") << "F007" << "Gráfica Horizonte Ltda" << "/" << false;
}

void tst_CompHeader::typedSupplierLoadsItsBoletos()
{
    QFETCH(QString, supplier);
    QFETCH(QString, name);
    QFETCH(QString, maskLiteral);
    QFETCH(bool, hasBoletos);
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    const QString number = m_fixture.supplierRegistration(supplier);
    QVERIFY(!number.isEmpty());

    // enterText is relied on to leave the edit as well as type into it, which triggers the lookup.
    // retype only types, so tests using it press Tab themselves when they need the edit left.
    enterText(reach(s)->dbeInsJurForn, number);
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QCOMPARE(text(reach(s)->cdsCompensacao, "CDFORNECED"), supplier);
    // The field keeps the bare number while the edit shows it masked, so the two are compared
    // separately: here without separators, below with a "/" or "-" in the displayed text.
    QCOMPARE(text(reach(s)->cdsCompensacao, "NRINSJURFORN"), number);
    QCOMPARE(reach(s)->dbeRazSocForn->text(), name);
    QVERIFY2(reach(s)->dbeInsJurForn->text().contains(maskLiteral),
             qPrintable(reach(s)->dbeInsJurForn->text()));
    // Leaving the supplier panel loaded the boletos.
    QVERIFY(reach(s)->cdsBoletosPag->Active());
    QCOMPARE(!reach(s)->cdsBoletosPag->IsEmpty(), hasBoletos);
    // Walks all loaded rows to prove that none belongs to another supplier. For the row without
    // boletos the body never runs.
    for (reach(s)->cdsBoletosPag->First(); !reach(s)->cdsBoletosPag->Eof();
         reach(s)->cdsBoletosPag->Next())
        QCOMPARE(text(reach(s)->cdsBoletosPag, "CDFORNECED"), supplier);

    // Coming back shows the number without its mask and keeps the supplier.
    reach(s)->dbeInsJurForn->setFocus();
    QCOMPARE(reach(s)->dbeInsJurForn->text(), number);
    QCOMPARE(reach(s)->dbeRazSocForn->text(), name);
    // Leaving without a change must not count as a new number: no message appears and the supplier
    // code stays.
    QTest::keyClick(reach(s)->dbeInsJurForn, Qt::Key_Tab);
    QVERIFY(errors().isEmpty());
    QCOMPARE(text(reach(s)->cdsCompensacao, "CDFORNECED"), supplier);
}

void tst_CompHeader::unknownOrChangedSupplierNumber()
{
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    // Leaving it empty says nothing and loads nothing.
    QTest::keyClick(reach(s)->dbeInsJurForn, Qt::Key_Tab);
    QVERIFY(errors().isEmpty());
    QVERIFY(reach(s)->cdsBoletosPag->IsEmpty());

    enterText(reach(s)->dbeInsJurForn, QStringLiteral("11111111111"));
    QCOMPARE(errors(), QStringList{"Fornecedor informado não cadastrado."});
    // A refused number keeps the focus and the typed text so the operator can correct it, while
    // supplier code, name and boletos stay empty.
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeInsJurForn);
    QCOMPARE(reach(s)->dbeInsJurForn->Text(), QStringLiteral("11111111111"));
    QVERIFY(reach(s)->cdsCompensacao->FieldByName("CDFORNECED")->IsNull());
    QVERIFY(reach(s)->dbeRazSocForn->text().isEmpty());
    QVERIFY(reach(s)->cdsBoletosPag->IsEmpty());

    // A registered number, then one digit changed: the name goes at once.
    m_fixture.ui.calls.clear();
    const QString number = m_fixture.supplierRegistration(QStringLiteral("F001"));
    enterText(reach(s)->dbeInsJurForn, number);
    QVERIFY(errors().isEmpty());
    QVERIFY(!reach(s)->dbeRazSocForn->text().isEmpty());
    reach(s)->dbeInsJurForn->setFocus();
    // Puts the cursor after the last character and drops any selection, so that Backspace removes
    // one digit and not the whole number.
    reach(s)->dbeInsJurForn->end(false);
    QTest::keyClick(reach(s)->dbeInsJurForn, Qt::Key_Backspace);
    // Checked before the edit is left: the keystroke itself clears the name and code, so a stale
    // supplier never stands beside an altered number.
    QVERIFY(reach(s)->dbeRazSocForn->text().isEmpty());
    QVERIFY(reach(s)->cdsCompensacao->FieldByName("CDFORNECED")->IsNull());

    // The confirm asks for a supplier.
    QTest::keyClick(reach(s)->dbeInsJurForn, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(reach(s)->dbeInsJurForn, Qt::Key_Backspace);
    // Moves the focus away first. Otherwise the last check could not tell whether Vd_Fornecedor
    // brought it back to the supplier edit.
    reach(s)->dbgContaPag->setFocus();
    m_fixture.ui.calls.clear();
    // passes() turns a refused check into false. Leaving the empty edit was silent, and with true
    // the same emptiness is reported.
    QVERIFY(!passes([s] { reach(s).Vd_Fornecedor(true); }));
    QCOMPARE(errors(), QStringList{"Fornecedor deve ser informado."});
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeInsJurForn);
}

void tst_CompHeader::pickedSupplierKeepsItsNameAndLoadsAtOnce()
{
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    // The answer is queued before the click because the picker asks for it while the click is
    // being handled. Cancelling must leave the number empty and load nothing.
    m_fixture.ui.pickOneAnswers << ScriptedUiService::Cancel();
    reach(s)->btpForneced->click();
    QCOMPARE(m_fixture.ui.Texts(ScriptedUiService::kPickOne), QStringList{"Fornecedor"});
    QVERIFY(reach(s)->cdsBoletosPag->IsEmpty());
    QVERIFY(reach(s)->dbeInsJurForn->text().isEmpty());

    // Answers the picker with the row whose CDFORNECED is F002.
    m_fixture.ui.pickOneAnswers << ScriptedUiService::Key(QStringLiteral("CDFORNECED"),
                                                          QStringLiteral("F002"));
    reach(s)->btpForneced->click();
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QCOMPARE(text(reach(s)->cdsCompensacao, "CDFORNECED"), QStringLiteral("F002"));
    QCOMPARE(reach(s)->dbeRazSocForn->text(), QStringLiteral("Transportes Ribeirão Preto S.A."));
    QVERIFY(reach(s)->dbeInsJurForn->text().contains(QLatin1Char('/')));
    // The rows are there although the focus is still in the supplier edit. A typed supplier loads
    // them only when the edit is left.
    QVERIFY(!reach(s)->cdsBoletosPag->IsEmpty());
    QCOMPARE(text(reach(s)->cdsBoletosPag, "CDFORNECED"), QStringLiteral("F002"));
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeInsJurForn);
    // Leaving after a pick must not look the supplier up as if it had been typed and lose the
    // name.
    QTest::keyClick(reach(s)->dbeInsJurForn, Qt::Key_Tab);
    QVERIFY(errors().isEmpty());
    QCOMPARE(reach(s)->dbeRazSocForn->text(), QStringLiteral("Transportes Ribeirão Preto S.A."));
}

void tst_CompHeader::boletosNeedASupplierAndKeepThePositionWhenAsked()
{
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    // Without a supplier the load is refused with the same message as the confirm, and the focus
    // goes to the supplier edit.
    QVERIFY(!passes([s] { reach(s).getBoletosPag(false); }));
    QCOMPARE(errors(), QStringList{"Fornecedor deve ser informado."});
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeInsJurForn);
    QVERIFY(reach(s)->cdsBoletosPag->IsEmpty());

    m_fixture.ui.calls.clear();
    enterText(reach(s)->dbeInsJurForn, m_fixture.supplierRegistration(QStringLiteral("F001")));
    platform::TClientDataSet *boletos = reach(s)->cdsBoletosPag;
    // Three rows are needed so that record 3 differs from record 1. Otherwise a kept position and
    // a reset one would look alike.
    QVERIFY(boletos->RecordCount() >= 3);
    boletos->SetRecNo(3);
    const QString number = text(boletos, "NRLANBOLPAG");
    // With true the reload returns to the same boleto, which is checked by its number. With false,
    // below, it ends on record 1.
    QVERIFY(passes([s] { reach(s).getBoletosPag(true); }));
    QCOMPARE(text(boletos, "NRLANBOLPAG"), number);
    QVERIFY(passes([s] { reach(s).getBoletosPag(false); }));
    QCOMPARE(boletos->RecNo(), 1);
    QVERIFY(errors().isEmpty());
}

void tst_CompHeader::typedAccount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("agency");  // as the edit shows it
    QTest::addColumn<QString>("account");
    // "1" is completed to "001" before the lookup, and the agency and account then appear in the
    // pattern of that account's bank.
    QTest::newRow("completed to three digits, masked")
        << "1" << "" << "001" << "3064-X" << "12345678-X";
    QTest::newRow("another pattern") << "002" << "" << "002" << "0912" << "54321-0";
    const QString notFound = "Conta corrente informada não cadastrada para empresa informada.";
    // An account is looked up within the compensation's company, so a code belonging to another
    // company gives the same message as an unknown one.
    QTest::newRow("another company's account") << "3" << notFound << "" << "" << "";
    QTest::newRow("letters turned upper case") << "ab" << notFound << "" << "" << "";
    QTest::newRow("blank inside") << "0 1" << notFound << "" << "" << "";
}

void tst_CompHeader::typedAccount()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, code);
    QFETCH(QString, agency);
    QFETCH(QString, account);
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    enterText(reach(s)->dbeCdReduCont, typed);
    QCOMPARE(errors(), message.isEmpty() ? QStringList{} : QStringList{message});
    // A refused account code is cleared from both the edit and the field, so the expected code is
    // empty in those rows. A refused supplier number, by contrast, stays in its edit.
    QCOMPARE(reach(s)->dbeCdReduCont->Text(), code);
    QCOMPARE(text(reach(s)->cdsCompensacao, "CDREDUCONT"), code);
    // Trimmed because a mask can pad the shown text with blanks, which are not part of the number.
    QCOMPARE(reach(s)->dbeCdAgen->text().trimmed(), agency);
    QCOMPARE(reach(s)->dbeCdContCorr->text().trimmed(), account);
    if (!message.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), reach(s)->dbeCdReduCont);
        // No part of an account may stay behind after a refusal: the bank is null and the agency
        // and account edits are empty.
        QVERIFY(reach(s)->cdsCompensacao->FieldByName("CDBANCO")->IsNull());
    } else {
        QCOMPARE(text(reach(s)->cdsCompensacao, "CDBANCO"), code == "001" ? "001" : "341");
    }
}

void tst_CompHeader::accountEditsShowWhatIsStored()
{
    // Browsing: company 02's compensation is on an account whose bank has patterns, company
    // 03's on one whose bank has none.
    TfrmCompContPag *s = m_fixture.openScreen();
    QVERIFY(s);
    enterCompany(s, QStringLiteral("02"));
    QVERIFY(!reach(s)->cdsCompensacao->IsEmpty());
    QCOMPARE(reach(s)->dbeCdContCorr->text().trimmed(), QStringLiteral("0045678-1"));
    // The order matters: the screen goes from a bank with patterns to one without, so a mask left
    // over from company 02 would show up in company 03's numbers.
    enterCompany(s, QStringLiteral("03"));
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QVERIFY(!reach(s)->cdsCompensacao->IsEmpty());
    // Without a pattern the edit shows exactly what is stored, with no separator added.
    QCOMPARE(reach(s)->dbeCdAgen->text(), text(reach(s)->cdsCompensacao, "CDAGENCIA"));
    QCOMPARE(reach(s)->dbeCdContCorr->text(), QStringLiteral("98765"));

    // Entering: account 002 (bank 341: 99999-9), then account 6 (bank 104, no patterns).
    s = m_fixture.startEntry();
    QVERIFY(s);
    m_fixture.ui.pickOneAnswers << ScriptedUiService::Key(QStringLiteral("CDREDUCONT"),
                                                          QStringLiteral("002"));
    reach(s)->btpContCorr->click();
    QCOMPARE(m_fixture.ui.Texts(ScriptedUiService::kPickOne), QStringList{"Conta Corrente"});
    QCOMPARE(reach(s)->dbeCdReduCont->Text(), QStringLiteral("002"));
    QCOMPARE(reach(s)->dbeCdContCorr->text(), QStringLiteral("54321-0"));
    // The same change of bank during entry: the pattern that gave 54321-0 must be gone, and the
    // leading zeros of 0009876543 must survive.
    enterText(reach(s)->dbeCdReduCont, QStringLiteral("6"));
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QCOMPARE(text(reach(s)->cdsCompensacao, "CDBANCO"), QStringLiteral("104"));
    QCOMPARE(text(reach(s)->cdsCompensacao, "CDCONTCORR"), QStringLiteral("0009876543"));
    QCOMPARE(reach(s)->dbeCdContCorr->text(), QStringLiteral("0009876543"));
    QCOMPARE(reach(s)->dbeCdAgen->text(), QStringLiteral("4321"));

    // Typing another code clears what the account brought; empty is only reported on confirm.
    retype(reach(s)->dbeCdReduCont, QStringLiteral("2"));
    QVERIFY(reach(s)->cdsCompensacao->FieldByName("CDBANCO")->IsNull());
    QVERIFY(reach(s)->dbeCdAgen->Text().isEmpty());
    // The edit holds the single character "2", so one Backspace empties it.
    QTest::keyClick(reach(s)->dbeCdReduCont, Qt::Key_Backspace);
    QTest::keyClick(reach(s)->dbeCdReduCont, Qt::Key_Tab);
    QVERIFY(errors().isEmpty());
    // Leaving the empty edit was silent. Called with true, as the confirm does, the check demands
    // an account and moves the focus to its edit.
    QVERIFY(!passes([s] { reach(s).Vd_ContCorr(true); }));
    QCOMPARE(errors(), QStringList{"Conta corrente deve ser informada."});
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeCdReduCont);
}

void tst_CompHeader::datesInOrder_data()
{
    // The column type is double, and Qt Test requires each value to match it exactly. That is why
    // the rows use 0.0, not 0, and convert NAN, which is a float.
    QTest::addColumn<double>("compensation"); // offsets from today; NAN leaves it empty
    QTest::addColumn<double>("settlement");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("equal") << 0.0 << 0.0 << "" << "";
    QTest::newRow("settlement later") << -3.0 << 0.0 << "" << "";
    QTest::newRow("settlement a day before")
        << 0.0 << -1.0 << "Data da baixa deve ser igual ou maior à data da compensação."
        << "dbeDtBaixa";
    QTest::newRow("no settlement date")
        << 0.0 << double(NAN) << "Data da baixa deve ser informada." << "dbeDtBaixa";
    QTest::newRow("no compensation date")
        << double(NAN) << 0.0 << "Data da compensação deve ser informada." << "dbeDtComp";
}

void tst_CompHeader::datesInOrder()
{
    QFETCH(double, compensation);
    QFETCH(double, settlement);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    // Types a date as the operator does. The slashes are removed because the edit's mask supplies
    // them, and a NaN offset empties the edit. Tab then leaves it so the value is stored.
    const auto typeDate = [](QWidget *edit, double offset) {
        retype(edit, std::isnan(offset) ? QString()
                                        : shell::DateValueText(today() + offset).remove('/'));
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    typeDate(reach(s)->dbeDtComp, compensation);
    typeDate(reach(s)->dbeDtBaixa, settlement);
    // Leaving the edits accepts missing dates and dates out of order. With offsets 0 and -1, for
    // example, nothing is reported until the checks below run.
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    // Puts the focus on neither date edit, so the focus found at the end was set by the failing
    // check.
    reach(s)->dbgContaPag->setFocus();
    // The compensation date is checked first, since the settlement date is compared with it. Each
    // failing row expects just one message.
    QCOMPARE(passes([s] {
                 reach(s).Vd_DtCompensacao();
                 reach(s).Vd_DtBaixa();
             }),
             message.isEmpty());
    QCOMPARE(errors(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void tst_CompHeader::textThatIsNotADateIsRefusedOnLeaving()
{
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    const double before = reach(s)->cdsCompensacao->FieldByName("DTCOMPENCTPAG")->AsDateTime();
    // Eight digits fill the mask completely, but February has no day 31, so the text is refused as
    // a date and not as incomplete input.
    retype(reach(s)->dbeDtComp, QStringLiteral("31022026"));
    QTest::keyClick(reach(s)->dbeDtComp, Qt::Key_Tab);

    QCOMPARE(errors(), QStringList{"'31/02/2026' não é uma data válida."});
    // The edit holds the focus until the text is corrected, and the field keeps its earlier date,
    // so the invalid text never reaches the record.
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbeDtComp);
    QCOMPARE(reach(s)->cdsCompensacao->FieldByName("DTCOMPENCTPAG")->AsDateTime(), before);
}

void tst_CompHeader::changedDateDropsMarkedReceivablesAndMarksLockTheDates()
{
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    // Given a receivable boleto kept as marked.
    const auto keepOneMarked = [s] {
        reach(s)->cdsBoletosMarcados->Insert();
        platform::TField *branch = reach(s)->cdsBoletosMarcados->FieldByName("CDFILIBOLREC");
        branch->SetAsString(QStringLiteral("0001"));
        reach(s)->cdsBoletosMarcados->FieldByName("NRLANBOLREC")->SetAsString(QStringLiteral("1"));
        reach(s)->cdsBoletosMarcados->Post();
    };
    keepOneMarked();
    reach(s).HabDesabAltDatas();
    // On page 0 a marked receivable locks both dates.
    QVERIFY(!reach(s)->dbeDtComp->isEnabled() && !reach(s)->dbeDtBaixa->isEnabled());
    reach(s)->ntbItens->SetPageIndex(1);
    reach(s).HabDesabAltDatas();
    // On page 1 the dates are free again although the marked row still exists: the lock depends on
    // the page as well as on the marks.
    QVERIFY(reach(s)->dbeDtComp->isEnabled() && reach(s)->dbeDtBaixa->isEnabled());

    // On the debit page a changed date drops what the receivable page left marked.
    retype(reach(s)->dbeDtBaixa, shell::DateValueText(today() + 1).remove('/'));
    QVERIFY(reach(s)->cdsBoletosMarcados->IsEmpty());
    reach(s)->ntbItens->SetPageIndex(0);
    reach(s).HabDesabAltDatas();
    // Back on page 0 the dates stay enabled because the change emptied the marked rows.
    QVERIFY(reach(s)->dbeDtComp->isEnabled() && reach(s)->dbeDtBaixa->isEnabled());
    // HabDesabAltDatas is deliberately not called after this, so the compensation date stays
    // enabled and can be typed into. This covers the other date edit, and page 0.
    keepOneMarked();
    retype(reach(s)->dbeDtComp, shell::DateValueText(today() - 1).remove('/'));
    QVERIFY(reach(s)->cdsBoletosMarcados->IsEmpty());
    QVERIFY(errors().isEmpty());
}

void tst_CompHeader::documentAndItsEntryDate()
{
    TfrmCompContPag *s = m_fixture.startEntry();
    QVERIFY(s);
    enterText(reach(s)->dbeInsJurForn, m_fixture.supplierRegistration(QStringLiteral("F001")));
    QVERIFY(!reach(s)->cdsBoletosPag->IsEmpty());
    // Loaded boletos are not enough: one must be selected, and the refusal sends the operator to
    // the grid.
    QVERIFY(!passes([s] { reach(s).Vd_Documento(); }));
    QCOMPARE(errors(), QStringList{"Não há conta a pagar selecionada para compensação."});
    QCOMPARE(QApplication::focusWidget(), reach(s)->dbgContaPag);

    // Given the last boleto selected (as the check box would), while the cursor is elsewhere.
    platform::TClientDataSet *boletos = reach(s)->cdsBoletosPag;
    boletos->Last();
    const QString selected = text(boletos, "NRLANBOLPAG");
    const double entry = boletos->FieldByName("DTENTRSAID")->AsDateTime();
    // A selection lives in two places: the mark on the row in the grid's dataset and a copy of
    // that row in cdsBolPag. Both are made here to match what the screen holds after a tick.
    boletos->Edit();
    boletos->FieldByName("IDMARCADO")->SetAsString(QStringLiteral("S"));
    boletos->Post();
    reach(s)->cdsBolPag->Insert();
    platform::CopyRecordByName(boletos, reach(s)->cdsBolPag);
    reach(s)->cdsBolPag->Post();
    // Moves the cursor off the selected row, so the check can pass only by the selection and not
    // by the current record.
    boletos->First();
    QVERIFY(passes([s] { reach(s).Vd_Documento(); }));

    // One pair of dates and the message it should bring. A null message means that the check
    // passes.
    struct Case
    {
        double compensation;
        double settlement;
        const char *message;
    };
    // With entry date E, the pair E and E is accepted because equal dates are allowed. Then one
    // date at a time is moved to E - 1, so each message can be traced to its own date.
    const Case cases[] = {
        {entry, entry, nullptr},
        {entry - 1, entry, "Data de entrada do documento deve ser menor ou igual à data da "
                           "compensação."},
        {entry, entry - 1, "Data de entrada do documento deve ser menor ou igual à data da "
                           "baixa."},
    };
    for (const Case &c : cases) {
        m_fixture.ui.calls.clear();
        reach(s)->dbeDtComp->SetDate(c.compensation);
        reach(s)->dbeDtBaixa->SetDate(c.settlement);
        // Cursor and focus are reset in each round. Otherwise a row or focus left by the previous
        // case could satisfy the checks at the end.
        boletos->First();
        reach(s)->dbeCdReduCont->setFocus();
        QCOMPARE(passes([s] { reach(s).Vd_DataEntrPag(); }), c.message == nullptr);
        // An accepted pair has no message, and the focus and cursor are not expected to move.
        if (!c.message)
            continue;
        QCOMPARE(errors(), QStringList{QString::fromUtf8(c.message)});
        QCOMPARE(QApplication::focusWidget(), reach(s)->dbgContaPag);
        // On refusal the check goes from the first row to the selected boleto, so the operator
        // sees which document the message is about.
        QCOMPARE(text(boletos, "NRLANBOLPAG"), selected);
    }
}

// Creates the QApplication that the widgets and the focus checks need. The test class is declared
// in this source file, so the code moc generates for it is included below.
QTEST_MAIN(tst_CompHeader)
#include "tst_compheader.moc"
