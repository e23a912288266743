// Refusals under the real dialogs: the screen inside the host's main window, every message a
// real modal box answered from a timer, the focus moved by real keys and clicks, on a window
// system with a window manager. Whatever moved the focus (Tab, Shift+Tab, Enter, a click, the
// confirm command), a refusal shows one message and leaves the focus on the control at fault
// with what was typed in it, and no other enter or exit handler runs because of it.

#include "HostWindow.h"
#include "RealDialogs.h"
#include "ScreenFixture.h"

#include "data/CompMessages.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBEdit.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TDBDateEdit.h"
#include "platform/TField.h"
#include "platform/TMaskEdit.h"
#include "platform/TNotebook.h"
#include "screen/Cli_fcm52000.h"
#include "ScreenAccess.h"
#include "shell/DateValue.h"
#include "shell/TButtonFlat.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TMessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QUuid>
#include <QtTest>

using fcm52000::screen::TfrmCompContPag;

namespace {

QString text(platform::TClientDataSet *data, const char *field)
{
    return data->FieldByName(QString::fromLatin1(field))->AsString();
}

// A date typed as the operator types it, digits only.
QString typedDate(const QDate &date)
{
    return date.toString(QStringLiteral("ddMMyyyy"));
}

// The text of a message key of the screen; "date:TEXT" is the date edits' own refusal of TEXT.
QString messageText(const QString &key)
{
    if (key.startsWith(QLatin1String("date:")))
        return platform::InvalidDateMessage(key.mid(5));
    return fcm52000::data::MsgText(shell::TMessages(fcm52000::data::MsgPadraoLines()), key);
}

// A click as the operator gives it: on a grid, into its first row beside the check box.
void clickOn(QWidget *widget)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 4));
    else
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

// Every enter and exit handler of the screen's controls and containers, logged as
// "enter:NAME" or "exit:NAME" before it runs.
void logFocusHandlers(QWidget *screen, QStringList *log)
{
    for (QWidget *widget : screen->findChildren<QWidget *>()) {
        auto *scope = dynamic_cast<platform::TFocusContainer *>(widget);
        if (!scope)
            continue;
        const QString name = widget->objectName();
        for (auto [handler, kind] : {std::pair{&scope->OnEnter, "enter:"},
                                     std::pair{&scope->OnExit, "exit:"}}) {
            if (!*handler)
                continue;
            *handler = [log, tag = kind + name, run = *handler](QObject *sender) {
                *log << tag;
                run(sender);
            };
        }
    }
}

QString nameOf(const QWidget *widget)
{
    return widget ? widget->objectName() : QStringLiteral("(nenhum)");
}

} // namespace

class tst_CompFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void refusalKeepsTheFocusOnItsControl_data();
    void refusalKeepsTheFocusOnItsControl();

private:
    TfrmCompContPag *openScreen();
    TfrmCompContPag *startEntry();
    // The whole of a compensation of supplier F001 on its payable boleto 0001/`payable`,
    // receivable boletos offered and none marked; the focus in their grid.
    TfrmCompContPag *enterCompensation(const QString &payable);
    bool spoil(TfrmCompContPag *s, const QString &how);
    void markReceivable(TfrmCompContPag *s, const QString &document);
    void settle();

    ScreenFixture m_fixture;
    std::unique_ptr<HostWindow> m_host;
    std::unique_ptr<RealDialogs> m_dialogs;
    QStringList m_handlers;
};

void tst_CompFocus::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Needs a real window system (scripts/with-xvfb.sh): offscreen activates no "
              "window again after a dialog.");
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
    m_dialogs = std::make_unique<RealDialogs>();
}

void tst_CompFocus::cleanup()
{
    ScreenFixture::closeAll();
    m_host.reset();
    m_dialogs->messages.clear();
}

// Lets the window system finish what a closed dialog started: the main window active again
// and the focus settled.
void tst_CompFocus::settle()
{
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QWidget *main = m_host->window();
    if (!QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 5000)) {
        // The window manager's part, late or missing: the window is activated as it would.
        qWarning("the main window was not activated again after the dialog");
        main->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == main, 5000);
    }
    QTest::qWait(200);
}

TfrmCompContPag *tst_CompFocus::openScreen()
{
    m_host = std::make_unique<HostWindow>();
    CriaCompContPag();
    TfrmCompContPag *s = fcm52000::screen::frmCompContPag;
    if (!QTest::qWaitFor([s] { return s->edtCdEmpresa->hasFocus(); }, 5000))
        return nullptr;
    return s;
}

TfrmCompContPag *tst_CompFocus::startEntry()
{
    TfrmCompContPag *s = openScreen();
    if (!s)
        return nullptr;
    enterCompany(s, QStringLiteral("01"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    if (!m_dialogs->messages.isEmpty() || !reach(s).Editing()
        || !reach(s)->dbeInsJurForn->hasFocus())
        return nullptr;
    return s;
}

TfrmCompContPag *tst_CompFocus::enterCompensation(const QString &payable)
{
    TfrmCompContPag *s = startEntry();
    if (!s)
        return nullptr;
    enterText(reach(s)->dbeInsJurForn, m_fixture.supplierRegistration(QStringLiteral("F001")));
    if (!reach(s)->cdsBoletosPag->Locate(QStringLiteral("CDFILIBPAG;NRLANBOLPAG"),
                                  QVariantList{QStringLiteral("0001"), payable}))
        return nullptr;
    reach(s)->dbgContaPag->setFocus();
    QTest::keyClick(reach(s)->dbgContaPag, Qt::Key_Space);
    enterText(reach(s)->dbeCdTpBxP, QStringLiteral("01"));
    enterText(reach(s)->dbeCdTpAjP, QStringLiteral("0003"));
    enterText(reach(s)->dbeCdReduCont, QStringLiteral("001"));
    enterText(reach(s)->dbeCdTpBxR, QStringLiteral("01"));
    enterText(reach(s)->dbeCdTpAjR, QStringLiteral("0001"));
    reach(s)->dbgConta->setFocus();
    if (!m_dialogs->messages.isEmpty() || reach(s)->cdsBolPag->IsEmpty()
        || reach(s)->cdsBoletosRec->IsEmpty())
        return nullptr;
    return s;
}

// Marks the offered receivable boleto of `document` with Space, as the operator does.
void tst_CompFocus::markReceivable(TfrmCompContPag *s, const QString &document)
{
    platform::TClientDataSet *offered = reach(s)->cdsBoletosRec;
    for (offered->First(); !offered->Eof(); offered->Next()) {
        if (text(offered, "DOCUMENTO").startsWith(document)) {
            reach(s)->dbgConta->setFocus();
            QTest::keyClick(reach(s)->dbgConta, Qt::Key_Space);
            return;
        }
    }
    QFAIL(qPrintable("no offered boleto " + document));
}

// The state a confirm row starts from, besides what it types.
bool tst_CompFocus::spoil(TfrmCompContPag *s, const QString &how)
{
    if (how == "unselect payable") {
        reach(s)->cdsBoletosPag->Locate(QStringLiteral("IDMARCADO"), QStringLiteral("S"));
        reach(s)->dbgContaPag->setFocus();
        QTest::keyClick(reach(s)->dbgContaPag, Qt::Key_Space);
        return reach(s)->cdsBolPag->IsEmpty();
    }
    if (how == "registered receivable") {
        markReceivable(s, QStringLiteral("0000111"));
        return reach(s)->cdsBoletosMarcados->RecordCount() == 1;
    }
    if (how == "above") {
        // Every offered boleto entered by today: far above the payable's net value.
        int marked = 0;
        for (int recNo = 1; recNo <= reach(s)->cdsBoletosRec->RecordCount(); ++recNo) {
            reach(s)->cdsBoletosRec->SetRecNo(recNo);
            if (reach(s)->cdsBoletosRec->FieldByName("DTENTRSAID")->AsDateTime()
                > reach(s)->dbeDtComp->GetDate())
                continue;
            reach(s)->dbgConta->setFocus();
            QTest::keyClick(reach(s)->dbgConta, Qt::Key_Space);
            ++marked;
        }
        return marked > 1;
    }
    return how.isEmpty();
}

void tst_CompFocus::refusalKeepsTheFocusOnItsControl_data()
{
    // band, entry, supplier (F001 entered), full (a whole compensation, payable 2), full11
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("spoiled"); // a confirm row's state (spoil())
    QTest::addColumn<QString>("control"); // where the operator types
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("from");    // clicked before the confirm; empty: none
    QTest::addColumn<QString>("leave");   // tab, backtab, enter, click:NAME, F10, ctrl+enter, button
    QTest::addColumn<QString>("message"); // key (or date:TEXT); empty: no message
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("kept"); // text of `control` afterwards; "-" not looked at
    // The handler that refuses ("exit:NAME", "enter:NAME"), the last one to run; none for the
    // confirm, where no enter or exit may run at all.
    QTest::addColumn<QString>("refuser");

    const QString supplier = QStringLiteral("11111111111111");
    const QString yesterday = typedDate(QDate::currentDate().addDays(-1));

    // Leaving a control whose check refuses.
    QTest::newRow("company not registered, Tab")
        << "band" << "" << "edtCdEmpresa" << "99" << "" << "tab" << "EMPNCAD" << "edtCdEmpresa"
        << "99" << "exit:panEmpresa";
    QTest::newRow("company not registered, Enter")
        << "band" << "" << "edtCdEmpresa" << "99" << "" << "enter" << "EMPNCAD" << "edtCdEmpresa"
        << "99" << "exit:panEmpresa";
    QTest::newRow("company empty, Shift+Tab")
        << "band" << "" << "edtCdEmpresa" << "" << "" << "backtab" << "EMPNULL" << "edtCdEmpresa"
        << "" << "exit:panEmpresa";
    QTest::newRow("supplier not registered, Tab")
        << "entry" << "" << "dbeInsJurForn" << supplier << "" << "tab" << "FORNNCAD"
        << "dbeInsJurForn" << supplier << "exit:dbeInsJurForn";
    QTest::newRow("supplier not registered, Shift+Tab")
        << "entry" << "" << "dbeInsJurForn" << supplier << "" << "backtab" << "FORNNCAD"
        << "dbeInsJurForn" << supplier << "exit:dbeInsJurForn";
    QTest::newRow("supplier not registered, click on the account")
        << "entry" << "" << "dbeInsJurForn" << supplier << "" << "click:dbeCdReduCont"
        << "FORNNCAD" << "dbeInsJurForn" << supplier << "exit:dbeInsJurForn";
    // A lookup button takes no focus: the number is not left, its pick list comes and goes.
    QTest::newRow("supplier not registered, the account's lookup button")
        << "entry" << "" << "dbeInsJurForn" << supplier << "" << "click:btpContCorr" << ""
        << "dbeInsJurForn" << supplier << "";
    QTest::newRow("supplier with a digit changed, Tab")
        << "supplier" << "" << "dbeInsJurForn" << supplier << "" << "tab" << "FORNNCAD"
        << "dbeInsJurForn" << supplier << "exit:dbeInsJurForn";
    QTest::newRow("supplier emptied, its boletos listed, Tab")
        << "supplier" << "" << "dbeInsJurForn" << "" << "" << "tab" << "FORNNULL"
        << "dbeInsJurForn" << "" << "exit:panEmprForn";
    QTest::newRow("account not registered, Tab")
        << "entry" << "" << "dbeCdReduCont" << "3" << "" << "tab" << "CONTCORRNCAD"
        << "dbeCdReduCont" << "" << "exit:dbeCdReduCont";
    QTest::newRow("account not registered, click on a type")
        << "entry" << "" << "dbeCdReduCont" << "3" << "" << "click:dbeCdTpBxP" << "CONTCORRNCAD"
        << "dbeCdReduCont" << "" << "exit:dbeCdReduCont";
    QTest::newRow("account not registered, click on bank debits")
        << "entry" << "" << "dbeCdReduCont" << "3" << "" << "click:debits" << "CONTCORRNCAD"
        << "dbeCdReduCont" << "" << "exit:dbeCdReduCont";
    QTest::newRow("payable settlement type not eligible, Tab")
        << "entry" << "" << "dbeCdTpBxP" << "02" << "" << "tab" << "TIPOPAGNCAD" << "dbeCdTpBxP"
        << "" << "exit:dbeCdTpBxP";
    QTest::newRow("payable adjustment type not eligible, click on the supplier")
        << "entry" << "" << "dbeCdTpAjP" << "0004" << "" << "click:dbeInsJurForn" << "TPAJUSNCAD"
        << "dbeCdTpAjP" << "" << "exit:dbeCdTpAjP";
    QTest::newRow("receivable settlement type not eligible, Tab")
        << "entry" << "" << "dbeCdTpBxR" << "04" << "" << "tab" << "TIPORECNCAD" << "dbeCdTpBxR"
        << "" << "exit:dbeCdTpBxR";
    QTest::newRow("receivable adjustment type not eligible, Shift+Tab")
        << "entry" << "" << "dbeCdTpAjR" << "0005" << "" << "backtab" << "TPAJUSNCAD"
        << "dbeCdTpAjR" << "" << "exit:dbeCdTpAjR";
    QTest::newRow("compensation date not a date, Tab")
        << "entry" << "" << "dbeDtComp" << "31022026" << "" << "tab" << "date:31/02/2026"
        << "dbeDtComp" << "31/02/2026" << "";
    QTest::newRow("settlement date not a date, click on the account")
        << "entry" << "" << "dbeDtBaixa" << "31022026" << "" << "click:dbeCdReduCont"
        << "date:31/02/2026" << "dbeDtBaixa" << "31/02/2026" << "";
    QTest::newRow("items entered without a compensation date")
        << "entry" << "" << "dbeDtComp" << "" << "" << "click:dbgConta" << "DATACOMPINF"
        << "dbeDtComp" << "-" << "enter:ntbItens";
    QTest::newRow("items entered without a settlement date")
        << "entry" << "" << "dbeDtBaixa" << "" << "" << "click:dbgConta" << "DATABAIXAINF"
        << "dbeDtBaixa" << "-" << "enter:ntbItens";
    QTest::newRow("items entered with the settlement before the compensation")
        << "entry" << "" << "dbeDtBaixa" << yesterday << "" << "click:dbgConta"
        << "DTBAIXA_MENOR_DTCOMP" << "dbeDtBaixa" << "-" << "enter:ntbItens";

    // The confirm chain: the first failing check, from wherever the focus is.
    QTest::newRow("confirm without a supplier, a type code never left")
        << "entry" << "" << "dbeCdTpAjR" << "0005" << "" << "F10" << "FORNNULL"
        << "dbeInsJurForn" << "0005" << "";
    QTest::newRow("confirm without a payable boleto")
        << "full" << "unselect payable" << "dbeCdTpBxR" << "01" << "" << "ctrl+enter"
        << "NCONTPAG" << "dbgContaPag" << "01" << "";
    QTest::newRow("confirm without a payable settlement type")
        << "full" << "" << "dbeCdTpBxP" << "" << "dbgConta" << "button" << "TIPOPAGNULL"
        << "dbeCdTpBxP" << "" << "";
    QTest::newRow("confirm without a payable adjustment type")
        << "full" << "" << "dbeCdTpAjP" << "" << "dbgConta" << "F10" << "TPAJUSPAGNULL"
        << "dbeCdTpAjP" << "" << "";
    QTest::newRow("confirm with a payable adjustment the boleto has")
        << "full11" << "" << "dbeCdTpAjP" << "0002" << "dbgConta" << "ctrl+enter"
        << "TIPOAJPAGCAD" << "dbeCdTpAjP" << "0002" << "";
    QTest::newRow("confirm without an account")
        << "full" << "" << "dbeCdReduCont" << "" << "dbgConta" << "button" << "CONTCORRNULL"
        << "dbeCdReduCont" << "" << "";
    QTest::newRow("confirm with a compensation date that is not a date")
        << "full" << "" << "dbeDtComp" << "31022026" << "" << "F10" << "date:31/02/2026"
        << "dbeDtComp" << "31/02/2026" << "";
    QTest::newRow("confirm without a compensation date")
        << "full" << "" << "dbeDtComp" << "" << "dbeCdTpBxP" << "ctrl+enter" << "DATACOMPINF"
        << "dbeDtComp" << "-" << "";
    QTest::newRow("confirm with a settlement date that is not a date")
        << "full" << "" << "dbeDtBaixa" << "31022026" << "" << "button" << "date:31/02/2026"
        << "dbeDtBaixa" << "31/02/2026" << "";
    QTest::newRow("confirm without a settlement date")
        << "full" << "" << "dbeDtBaixa" << "" << "dbeCdTpBxP" << "F10" << "DATABAIXAINF"
        << "dbeDtBaixa" << "-" << "";
    QTest::newRow("confirm with the settlement before the compensation")
        << "full" << "" << "dbeDtBaixa" << yesterday << "dbeCdTpBxP" << "ctrl+enter"
        << "DTBAIXA_MENOR_DTCOMP" << "dbeDtBaixa" << "-" << "";
    QTest::newRow("confirm without a receivable settlement type")
        << "full" << "" << "dbeCdTpBxR" << "" << "dbgConta" << "button" << "TIPORECNULL"
        << "dbeCdTpBxR" << "" << "";
    QTest::newRow("confirm without a receivable adjustment type")
        << "full" << "" << "dbeCdTpAjR" << "" << "dbgConta" << "F10" << "TPAJUSRECNULL"
        << "dbeCdTpAjR" << "" << "";
    QTest::newRow("confirm with a receivable adjustment a marked boleto has")
        << "full" << "registered receivable" << "dbeCdTpAjR" << "0002" << "dbgConta"
        << "ctrl+enter" << "TIPOAJRECCAD" << "dbgConta" << "0002" << "";
    QTest::newRow("confirm with nothing marked")
        << "full" << "" << "dbeCdTpAjR" << "0001" << "" << "button" << "VRCOMPZERO"
        << "dbeCdTpAjR" << "0001" << "";
    QTest::newRow("confirm with a total above the payable's net value")
        << "full" << "above" << "dbeCdTpAjR" << "0001" << "dbgConta" << "F10" << "VRCOMPMAIOR"
        << "dbgConta" << "0001" << "";
}

void tst_CompFocus::refusalKeepsTheFocusOnItsControl()
{
    QFETCH(QString, start);
    QFETCH(QString, spoiled);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, from);
    QFETCH(QString, leave);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, kept);
    QFETCH(QString, refuser);

    TfrmCompContPag *s = start == "band"       ? openScreen()
                         : start == "entry"    ? startEntry()
                         : start == "full"     ? enterCompensation(QStringLiteral("2"))
                         : start == "full11"   ? enterCompensation(QStringLiteral("11"))
                                               : startEntry();
    QVERIFY(s);
    if (start == "supplier") {
        enterText(reach(s)->dbeInsJurForn, m_fixture.supplierRegistration(QStringLiteral("F001")));
        QVERIFY(!reach(s)->cdsBoletosPag->IsEmpty());
        QVERIFY(m_dialogs->messages.isEmpty());
    }
    QVERIFY(spoil(s, spoiled));
    auto *edit = s->findChild<QLineEdit *>(control);
    QVERIFY(edit);
    if (start == "supplier" && !typed.isEmpty()) {
        // One digit of the registered number changed.
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, QStringLiteral("9"));
        typed = edit->text();
        kept = typed;
    } else {
        retype(edit, typed);
    }
    if (!from.isEmpty()) {
        auto *target = s->findChild<QWidget *>(from);
        QVERIFY(target);
        clickOn(target);
        QCOMPARE(nameOf(QApplication::focusWidget()), from);
    }
    QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->messages.join('\n')));

    // The log outlives the row: the screen's handlers may run until the screen is gone.
    const int kind = reach(s)->dbrItensComp->ItemIndex();
    QStringList &handlers = m_handlers;
    handlers.clear();
    logFocusHandlers(s, &handlers);
    QWidget *leaving = QApplication::focusWidget();
    if (leave == "tab")
        QTest::keyClick(leaving, Qt::Key_Tab);
    else if (leave == "backtab")
        QTest::keyClick(leaving, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (leave == "enter")
        QTest::keyClick(leaving, Qt::Key_Return);
    else if (leave == "F10")
        QTest::keyClick(leaving, Qt::Key_F10);
    else if (leave == "ctrl+enter")
        QTest::keyClick(leaving, Qt::Key_Return, Qt::ControlModifier);
    else if (leave == "button")
        QTest::mouseClick(s->sbtConfirmar, Qt::LeftButton);
    else if (leave == "click:debits")
        clickOn(reach(s)->dbrItensComp->findChildren<QRadioButton *>().at(1));
    else if (leave.startsWith("click:"))
        clickOn(s->findChild<QWidget *>(leave.mid(6)));
    settle();

    if (message.isEmpty())
        QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->messages.join(" | ")));
    else
        QVERIFY2(m_dialogs->messages.size() == 1, qPrintable(m_dialogs->messages.join(" | ")));
    // A message that lists boletos is told by its heading.
    const QString expected = messageText(message);
    const qsizetype listed = expected.indexOf(QLatin1String("%s"));
    if (!message.isEmpty())
        QCOMPARE(m_dialogs->messages.first().left(listed), expected.left(listed));
    QCOMPARE(nameOf(QApplication::focusWidget()), focus);
    if (kept != "-")
        QCOMPARE(edit->text(), kept);
    if (refuser.isEmpty()) {
        QCOMPARE(handlers, QStringList{});
    } else {
        QVERIFY(!handlers.isEmpty());
        QCOMPARE(handlers.last(), refuser);
        QCOMPARE(handlers.count(refuser), 1);
    }
    QVERIFY(reach(s).Editing() || start == "band");
    // The click that was refused did nothing else.
    QCOMPARE(reach(s)->dbrItensComp->ItemIndex(), kind);
}

QTEST_MAIN(tst_CompFocus)
#include "tst_compfocus.moc"
