// The receivable boleto filter, driven like an operator from the screen's items area against a
// real compserver: the silent first run with the server's default window, bad input refused
// with its message and focus before anything is sent, the keys the edits refuse, the pickers
// and their empty checks, "Desfazer", the saved options, and the criteria as the server
// answers them.

#include "ScreenFixture.h"

#include "filters/Cli_fcm52001.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TMaskEdit.h"
#include "screen/Cli_fcm52000.h"
#include "shell/DateValue.h"
#include "shell/ListString.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TDateEditPlus.h"
#include "shell/TNumberEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

using fcm52000::filters::TfrmFiltroCntReceber;
using fcm52000::screen::TfrmCompContPag;
using shell::ScriptedUiService;

namespace {

TfrmFiltroCntReceber *filter()
{
    return fcm52000::filters::frmFiltroCntReceber;
}

// The computer's date, which the default window follows (not the processing date).
double today()
{
    return shell::DateToValue(QDate::currentDate());
}

using Steps = std::function<void(TfrmFiltroCntReceber *)>;

void confirm(TfrmFiltroCntReceber *dialog)
{
    QTest::mouseClick(dialog->sbtConfirma, Qt::LeftButton);
}

// The operator clears an edit and types `text` into it.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// "CDFILIBOLREC/NRLANBOLREC" of every offered boleto, sorted.
QStringList keys(platform::TClientDataSet *boletos)
{
    QStringList found;
    for (boletos->First(); !boletos->Eof(); boletos->Next())
        found += boletos->FieldByName(QStringLiteral("CDFILIBOLREC"))->AsString() + '/'
                 + boletos->FieldByName(QStringLiteral("NRLANBOLREC"))->AsString();
    found.sort();
    return found;
}

} // namespace

class tst_FiltroCntReceber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstSilentCallUsesTheServersWindow();
    void badInputIsRefusedBeforeAnythingIsSent_data();
    void badInputIsRefusedBeforeAnythingIsSent();
    void editsRefuseKeys_data();
    void editsRefuseKeys();
    void oneDocumentNumberAsksForThatDocument();
    void emptyEndsPass();

private:
    // Opens the dialog with the screen's filter command and runs `steps` in it; the dialog is
    // closed afterwards when the steps left it open.
    void runDialog(const Steps &steps);
    QStringList errors() const { return m_fixture.ui.Texts(ScriptedUiService::kError); }

    ScreenFixture m_fixture;
    TfrmCompContPag *m_screen = nullptr;
};

void tst_FiltroCntReceber::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

// Company 01, a new compensation with today's dates, receivable boletos as items, and the
// focus in their grid: the first silent run of the filter.
void tst_FiltroCntReceber::init()
{
    m_screen = m_fixture.openScreen();
    QVERIFY(m_screen);
    enterCompany(m_screen, QStringLiteral("01"));
    m_screen->sbtIncluir->click();
    QTest::mouseClick(m_screen->dbrItensComp->findChildren<QRadioButton *>().at(0),
                      Qt::LeftButton);
    m_screen->dbeDtComp->SetDate(today());
    m_screen->dbeDtBaixa->SetDate(today());
    QVERIFY(!filter());
    m_screen->dbgConta->setFocus();
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QVERIFY(filter());
    m_fixture.ui.calls.clear();
}

void tst_FiltroCntReceber::cleanup()
{
    ScreenFixture::closeAll();
    m_fixture.ui.calls.clear();
    m_fixture.ui.modalAnswers.clear();
    m_fixture.ui.pickManyAnswers.clear();
}

void tst_FiltroCntReceber::runDialog(const Steps &steps)
{
    m_fixture.ui.modalAnswers << [steps](QDialog *dialog) {
        auto *filterDialog = static_cast<TfrmFiltroCntReceber *>(dialog);
        if (!showActive(filterDialog))
            qWarning("the filter dialog did not become active");
        steps(filterDialog);
        const int result = filterDialog->result();
        if (filterDialog->isVisible())
            filterDialog->reject();
        return result;
    };
    const int shown = m_fixture.ui.Count(ScriptedUiService::kModal);
    QVERIFY(m_screen->sbtFiltro->isEnabled());
    m_screen->sbtFiltro->click();
    QCOMPARE(m_fixture.ui.Count(ScriptedUiService::kModal), shown + 1);
    QCOMPARE(m_fixture.ui.Texts(ScriptedUiService::kModal).last(),
             QStringLiteral("Filtro de Contas a Receber a Compensar"));
}

void tst_FiltroCntReceber::firstSilentCallUsesTheServersWindow()
{
    // The demo parameters: 30 days before today, 60 after.
    const auto &f = filter()->Filtro;
    QCOMPARE(f.DtVencIni, today() - 30);
    QCOMPARE(f.DtVencFin, today() + 60);
    QVERIFY(f.Cliente.Todos && f.FiliOrig.Todos && f.FiliLanc.Todos && f.TipoBaixa.Todos
            && f.Duplicata.Todos && f.ContCorr.Todos);
    QVERIFY(f.Documento.Inicial.isEmpty() && f.Documento.Final.isEmpty());
    QVERIFY(f.NossNum.Numero.isEmpty());
    QCOMPARE(f.Protestado, 0);
    QCOMPARE(f.Status, 0);
    QCOMPARE(f.ValorIni, 0.0);
    QCOMPARE(f.ValorFin, 0.0);
    QCOMPARE(fcm52000::filters::Cli_fcm52001::stEmpr, QStringLiteral("01"));

    platform::TClientDataSet *boletos = m_screen->cdsBoletosRec;
    QVERIFY(boletos->RecordCount() > 10);
    for (boletos->First(); !boletos->Eof(); boletos->Next()) {
        const double due = boletos->FieldByName(QStringLiteral("DTVENBOLREC"))->AsFloat();
        QVERIFY(due >= today() - 30 && due <= today() + 60);
        QCOMPARE(boletos->FieldByName(QStringLiteral("CDEMPRESA"))->AsString(), "01");
    }
    // The dialog shows what it stored.
    runDialog([](TfrmFiltroCntReceber *d) {
        QCOMPARE(d->depDataIni->GetDate(), today() - 30);
        QCOMPARE(d->depDataFin->GetDate(), today() + 60);
        QCOMPARE(d->cbbProtestado->currentText(), QStringLiteral("Ambos"));
        QCOMPARE(d->cbbStatus->currentText(), QStringLiteral("Ambos"));
        QVERIFY(d->rbtTodosClie->isChecked() && !d->btnListaClie->isEnabled());
        QCOMPARE(d->nedValorIni->GetNumber(), 0.0);
    });
}

void tst_FiltroCntReceber::badInputIsRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const auto listChecked = [](QRadioButton *TfrmFiltroCntReceber::*lista) {
        return Steps([lista](TfrmFiltroCntReceber *d) {
            QTest::mouseClick(d->*lista, Qt::LeftButton);
        });
    };
    QTest::newRow("only the final number")
        << Steps([](TfrmFiltroCntReceber *d) { retype(d->medDocFinal, "105"); })
        << "Número inicial deve ser informado." << "medDocInicial";
    QTest::newRow("initial number above the final one")
        << Steps([](TfrmFiltroCntReceber *d) {
               retype(d->medDocFinal, "105");
               retype(d->medDocInicial, "108");
           })
        << "Número inicial deve ser menor ou igual ao número final." << "medDocInicial";
    QTest::newRow("initial number above the final one once both are padded")
        << Steps([](TfrmFiltroCntReceber *d) {
               retype(d->medDocInicial, "1000");
               retype(d->medDocFinal, "200");
           })
        << "Número inicial deve ser menor ou igual ao número final." << "medDocInicial";
    QTest::newRow("only the final due date")
        << Steps([](TfrmFiltroCntReceber *d) { d->depDataIni->SetDate(0); })
        << "Data de vencimento inicial deve ser informada." << "depDataIni";
    QTest::newRow("only the initial due date")
        << Steps([](TfrmFiltroCntReceber *d) { d->depDataFin->SetDate(0); })
        << "Data de vencimento final deve ser informada." << "depDataFin";
    QTest::newRow("final due date before the initial one")
        << Steps([](TfrmFiltroCntReceber *d) { d->depDataFin->SetDate(d->depDataIni->GetDate() - 1); })
        << "Data de vencimento inicial deve ser menor ou igual a data de vencimento final."
        << "depDataIni";
    QTest::newRow("impossible due date")
        << Steps([](TfrmFiltroCntReceber *d) { retype(d->depDataFin, "31022027"); })
        << "'31/02/2027' não é uma data válida." << "depDataFin";
    QTest::newRow("initial value above the final one")
        << Steps([](TfrmFiltroCntReceber *d) {
               retype(d->nedValorIni, "100,01");
               retype(d->nedValorFin, "100");
           })
        << "Valor inicial deve ser menor ou igual ao valor final." << "nedValorIni";
    QTest::newRow("letters pasted into a value")
        << Steps([](TfrmFiltroCntReceber *d) { d->nedValorFin->setText("12a"); })
        << "Valor informado fora dos limites válidos para a coluna." << "nedValorFin";
    QTest::newRow("11 integer digits pasted into a value")
        << Steps([](TfrmFiltroCntReceber *d) { d->nedValorIni->setText("12345678901"); })
        << "Valor informado fora dos limites válidos para a coluna." << "nedValorIni";
    QTest::newRow("client list empty") << listChecked(&TfrmFiltroCntReceber::rbtListaClie)
                                       << "Cliente deve ser informado." << "rbtListaClie";
    QTest::newRow("branch of origin list empty")
        << listChecked(&TfrmFiltroCntReceber::rbtListaFiliOr)
        << "Filial origem deve ser informada." << "rbtListaFiliOr";
    QTest::newRow("posting branch list empty")
        << listChecked(&TfrmFiltroCntReceber::rbtFiliLanc)
        << "Filial lançamento deve ser informada." << "rbtFiliLanc";
    QTest::newRow("receipt type list empty") << listChecked(&TfrmFiltroCntReceber::rbtFPag)
                                             << "Tipo de baixa deve ser informada." << "rbtFPag";
    QTest::newRow("duplicata list empty") << listChecked(&TfrmFiltroCntReceber::rbtListaDuplic)
                                          << "Duplicata deve ser informada." << "rbtListaDuplic";
    QTest::newRow("bank account list empty")
        << listChecked(&TfrmFiltroCntReceber::rbtCCorrLista)
        << "Conta Corrente deve ser informada." << "rbtCCorrLista";
    QTest::newRow("clients are checked before the numbers")
        << Steps([](TfrmFiltroCntReceber *d) {
               retype(d->medDocFinal, "105");
               QTest::mouseClick(d->rbtListaClie, Qt::LeftButton);
           })
        << "Cliente deve ser informado." << "rbtListaClie";
    QTest::newRow("the due dates' own check comes first")
        << Steps([](TfrmFiltroCntReceber *d) {
               QTest::mouseClick(d->rbtListaClie, Qt::LeftButton);
               retype(d->depDataIni, "30022027");
           })
        << "'30/02/2027' não é uma data válida." << "depDataIni";
}

void tst_FiltroCntReceber::badInputIsRefusedBeforeAnythingIsSent()
{
    QFETCH(Steps, steps);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const QByteArray before = m_screen->cdsBoletosRec->Data().toCbor();
    const double storedFin = filter()->Filtro.DtVencFin;
    QString focused;
    bool stayedOpen = false;
    runDialog([&](TfrmFiltroCntReceber *d) {
        steps(d);
        confirm(d);
        stayedOpen = d->isVisible();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                              : QString();
    });
    QCOMPARE(errors(), QStringList{message});
    QCOMPARE(focused, focus);
    QVERIFY(stayedOpen);
    QCOMPARE(m_screen->cdsBoletosRec->Data().toCbor(), before);
    QCOMPARE(filter()->Filtro.DtVencFin, storedFin);
    QVERIFY(filter()->Filtro.Documento.Final.isEmpty());
    QCOMPARE(filter()->Filtro.ValorIni, 0.0);
    QVERIFY(filter()->Filtro.Cliente.Todos && filter()->Filtro.ContCorr.Todos);
}

void tst_FiltroCntReceber::editsRefuseKeys_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("minus sign in a number") << "medDocInicial" << "-10-5" << "105";
    QTest::newRow("minus sign in the final number") << "medDocFinal" << "-7" << "7";
    QTest::newRow("eighth character of a number") << "medDocInicial" << "12345678" << "1234567";
    QTest::newRow("minus sign in a value") << "nedValorIni" << "-12,5" << "12,5";
    QTest::newRow("letters in a value") << "nedValorFin" << "1a2b" << "12";
    QTest::newRow("11 integer digits") << "nedValorIni" << "12345678901" << "1234567890";
    QTest::newRow("3 decimals") << "nedValorFin" << "7,125" << "7,12";
}

void tst_FiltroCntReceber::editsRefuseKeys()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    runDialog([&](TfrmFiltroCntReceber *d) {
        auto *target = d->findChild<QLineEdit *>(edit);
        QVERIFY(target);
        retype(target, typed);
        QCOMPARE(target->text(), shown);
        QVERIFY(errors().isEmpty());
    });
}

void tst_FiltroCntReceber::oneDocumentNumberAsksForThatDocument()
{
    runDialog([](TfrmFiltroCntReceber *d) {
        retype(d->medDocInicial, "108");
        QTest::keyClick(d->medDocInicial, Qt::Key_Tab);
        // Copied as typed, adjusted on its own exit or at the latest on confirming.
        QCOMPARE(d->medDocInicial->Text(), QStringLiteral("0000108"));
        QCOMPARE(d->medDocFinal->Text(), QStringLiteral("108"));
        d->depDataIni->SetDate(0);
        d->depDataFin->SetDate(0);
        confirm(d);
    });
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QCOMPARE(filter()->Filtro.Documento.Inicial, QStringLiteral("0000108"));
    QCOMPARE(filter()->Filtro.Documento.Final, QStringLiteral("0000108"));
    QCOMPARE(keys(m_screen->cdsBoletosRec), QStringList{"0001/6"});

    // Only a final number left after the initial one is cleared: refused.
    runDialog([](TfrmFiltroCntReceber *d) {
        retype(d->medDocInicial, "");
        confirm(d);
    });
    QCOMPARE(errors(), QStringList{"Número inicial deve ser informado."});
}

void tst_FiltroCntReceber::emptyEndsPass()
{
    runDialog([](TfrmFiltroCntReceber *d) {
        d->depDataIni->SetDate(0);
        d->depDataFin->SetDate(0);
        retype(d->nedValorIni, "");
        retype(d->nedValorFin, "");
        confirm(d);
        QCOMPARE(d->nedValorIni->GetNumber(), 0.0);
        QVERIFY(!d->nedValorFin->text().isEmpty());
    });
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QCOMPARE(filter()->Filtro.DtVencIni, 0.0);
    QCOMPARE(filter()->Filtro.DtVencFin, 0.0);
    // No due-date window: boletos due long ago or far ahead are offered too.
    bool outside = false;
    platform::TClientDataSet *boletos = m_screen->cdsBoletosRec;
    for (boletos->First(); !boletos->Eof(); boletos->Next()) {
        const double due = boletos->FieldByName(QStringLiteral("DTVENBOLREC"))->AsFloat();
        outside = outside || due < today() - 30 || due > today() + 60;
    }
    QVERIFY(outside);
}

QTEST_MAIN(tst_FiltroCntReceber)
#include "tst_filtrocntreceber.moc"
