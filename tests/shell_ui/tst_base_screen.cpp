// The base maintenance screen: commands and menu entries agree, handlers bound by name run the
// derived screen's code, the base's own commands work on the main record set, and the screen's
// life in the MDI area runs FormCreate and FormDestroy once.

#include "UiTestSupport.h"
#include "shell/Application.h"
#include "shell/TfrmPadrao.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBGrid.h"
#include "platform/TDataSource.h"
#include "platform/TPanel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>

using platform::TDataSetState;

namespace {

// A screen that overrides some handlers and notes what ran (in a list that outlives it).
class TestScreen : public shell::TfrmPadrao
{
public:
    // The fields are defined before CreateDataSet() opens the empty set. Attaching it to dtsPadrao
    // makes it the main record set that the base's insert and cancel work on. The screen is its
    // parent and deletes it.
    explicit TestScreen(QStringList *log) : m_log(log)
    {
        cds = new platform::TClientDataSet(QStringLiteral("cdsTeste"), this);
        cds->AddStringField(QStringLiteral("CODIGO"), 4);
        cds->AddStringField(QStringLiteral("NOME"), 30);
        cds->CreateDataSet();
        dtsPadrao->SetDataSet(cds);
    }
    // Called here and not left to the base destructor, because by then the object is no longer a
    // TestScreen and a virtual call would miss the FormDestroy() below. After a close that already
    // ran FormDestroy(), it adds no second entry to the log.
    ~TestScreen() override { Finalize(); }

    void FormCreate() override
    {
        TfrmPadrao::FormCreate();
        *m_log << QStringLiteral("FormCreate");
    }
    void FormDestroy() override { *m_log << QStringLiteral("FormDestroy"); }
    // Notes the sender's name, which shows who the handler believes was clicked when the menu
    // entry was used.
    void sbtExcluirClick(QObject *sender) override
    {
        *m_log << QStringLiteral("Excluir por ") + sender->objectName();
    }
    // Keeps each state as it is reported, so a test can look at the last one without depending on
    // how many came before.
    void dtsPadraoStateChange(QObject *) override { states << cds->State(); }
    void pgcPadraoChange(QObject *) override { *m_log << QStringLiteral("página"); }

    platform::TClientDataSet *cds;
    QList<TDataSetState> states;

private:
    // Not owned. The destructor still writes to it through FormDestroy(), so each test declares
    // its list before the screen.
    QStringList *m_log;
};

} // namespace

class TestBaseScreen : public QObject
{
    Q_OBJECT

private slots:
    void commandAndMenuEntryAlwaysAgree_data();
    void commandAndMenuEntryAlwaysAgree();
    void derivedHandlerRunsForButtonAndMenuEntry();
    void baseInsertStartsARecordAndReportsTheState();
    void cancelAsksAndOnlyYesCancels();
    void pageChangeRunsOnlyForTheOperatorsChange();
    void disabledPageCannotBeChosen();
    void escapeCancelsOnlyWhileCancelIsEnabled();
    void closingTheMdiWindowRunsFormDestroyOnceAndDeletesTheScreen();
    void closingWhileEditingAsksFirst();
    void screenButtonsGoBeforePrint();
    void bandsComeFirstInTheTabOrder();
};

// The pairs are object names, as findChild() needs them. They do not always match: sbtImprimir
// goes with mnuListagem.
void TestBaseScreen::commandAndMenuEntryAlwaysAgree_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("entry");
    QTest::newRow("incluir") << "sbtIncluir" << "mnuIncluir";
    QTest::newRow("alterar") << "sbtAlterar" << "mnuAlterar";
    QTest::newRow("excluir") << "sbtExcluir" << "mnuExcluir";
    QTest::newRow("procurar") << "sbtProcurar" << "mnuProcurar";
    QTest::newRow("atualizar") << "sbtVerificar" << "mnuVerificar";
    QTest::newRow("confirmar") << "sbtConfirmar" << "mnuConfirmar";
    QTest::newRow("cancelar") << "sbtCancelar" << "mnuCancelar";
    QTest::newRow("imprimir") << "sbtImprimir" << "mnuListagem";
}

void TestBaseScreen::commandAndMenuEntryAlwaysAgree()
{
    QFETCH(QString, button);
    QFETCH(QString, entry);
    QStringList log;
    TestScreen screen(&log);
    // findChild() gives null for a wrong name or type, so the check below also guards the names in
    // the table. Initialize() is not called: the pairs are already linked once the screen is
    // built.
    auto *tool = screen.findChild<shell::TButtonFlat *>(button);
    auto *menu = screen.findChild<QAction *>(entry);
    QVERIFY(tool && menu);

    // Given either side set, the other follows; a disabled entry cannot run the command.
    screen.SetCommandEnabled(menu, false);
    QVERIFY(!tool->isEnabled());
    tool->setEnabled(true);
    QVERIFY(menu->isEnabled());
    tool->setEnabled(false);
    QVERIFY(!menu->isEnabled());
    menu->setEnabled(true);
    QVERIFY(tool->isEnabled());
}

void TestBaseScreen::derivedHandlerRunsForButtonAndMenuEntry()
{
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    screen.sbtExcluir->click();
    screen.mnuExcluir->trigger();
    // FormCreate comes from Initialize(). The menu entry arrives with the button as sender, so a
    // handler sees no difference between the two ways in.
    QCOMPARE(log, QStringList({"FormCreate", "Excluir por sbtExcluir", "Excluir por sbtExcluir"}));

    // A disabled command does not run from its entry either.
    screen.SetCommandEnabled(screen.mnuExcluir, false);
    screen.mnuExcluir->trigger();
    // Still the three entries from above: triggering a disabled action does nothing.
    QCOMPARE(log.size(), 3);
}

void TestBaseScreen::baseInsertStartsARecordAndReportsTheState()
{
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    screen.sbtIncluir->click();
    QCOMPARE(screen.cds->State(), TDataSetState::dsInsert);
    QVERIFY(!screen.states.isEmpty());
    // Only the last report is compared, as opening the record set may have reported other states
    // first.
    QCOMPARE(screen.states.last(), TDataSetState::dsInsert);
}

void TestBaseScreen::cancelAsksAndOnlyYesCancels()
{
    ScriptedUi scripted;
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    // Enabled by hand, because starting an insert does not enable it in this screen and click() on
    // a disabled button does nothing.
    screen.SetCommandEnabled(screen.mnuCancelar, true);
    screen.sbtIncluir->click();

    // The answers are used up in order: No for the first click, which leaves the insert going, and
    // Yes for the second, which returns the record set to browsing.
    scripted.ui.questions = {shell::mrNo, shell::mrYes};
    screen.sbtCancelar->click();
    QCOMPARE(screen.cds->State(), TDataSetState::dsInsert);
    screen.sbtCancelar->click();
    QCOMPARE(screen.cds->State(), TDataSetState::dsBrowse);
    // Both clicks must have asked, with the same text, hence a list of two equal strings.
    QCOMPARE(scripted.ui.Texts(shell::ScriptedUiService::kQuestion),
             QStringList(2, QStringLiteral("Deseja cancelar as alterações?")));
}

void TestBaseScreen::pageChangeRunsOnlyForTheOperatorsChange()
{
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    QVERIFY(showActive(&screen));
    QCOMPARE(screen.pgcPadrao->ActivePage(), screen.tshFolhaDados);

    // A change made by code shows the page but must not run pgcPadraoChange(), or a screen that
    // switches pages itself would be treated as if the operator had done it.
    screen.pgcPadrao->SetActivePage(screen.tshFormulario);
    QCOMPARE(screen.pgcPadrao->ActivePage(), screen.tshFormulario);
    QVERIFY(!log.contains(QStringLiteral("página")));

    QTabBar *tabs = screen.pgcPadrao->tabBar();
    // A real click on the tab is the operator's change. Tab 0 is tshFolhaDados, the page shown at
    // the start.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(screen.pgcPadrao->ActivePage(), screen.tshFolhaDados);
    QCOMPARE(log.count(QStringLiteral("página")), 1);
}

void TestBaseScreen::disabledPageCannotBeChosen()
{
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    QVERIFY(showActive(&screen));

    // The page's own setting is what counts, as the screens write it.
    screen.tshFormulario->setEnabled(false);
    QVERIFY(!screen.pgcPadrao->PageEnabled(screen.tshFormulario));
    // Code cannot open a disabled page either; the request is ignored and the current page stays.
    screen.pgcPadrao->SetActivePage(screen.tshFormulario);
    QCOMPARE(screen.pgcPadrao->ActivePage(), screen.tshFolhaDados);
    QTabBar *tabs = screen.pgcPadrao->tabBar();
    // Tab 1 belongs to tshFormulario, now disabled, so the click must have no effect.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(screen.pgcPadrao->ActivePage(), screen.tshFolhaDados);

    screen.tshFormulario->setEnabled(true);
    QVERIFY(screen.pgcPadrao->PageEnabled(screen.tshFormulario));
    // Disabling the page shown moves to another one without calling it the operator's change.
    screen.pgcPadrao->SetActivePage(screen.tshFormulario);
    screen.tshFormulario->setEnabled(false);
    QCOMPARE(screen.pgcPadrao->ActivePage(), screen.tshFolhaDados);
    QVERIFY(!log.contains(QStringLiteral("página")));
}

void TestBaseScreen::escapeCancelsOnlyWhileCancelIsEnabled()
{
    ScriptedUi scripted;
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    QVERIFY(showActive(&screen));
    screen.dbgPadrao->setFocus();
    // A record is being inserted, so there is something to cancel, yet the command is still
    // disabled and Escape must not ask.
    screen.sbtIncluir->click();

    QTest::keyClick(screen.dbgPadrao, Qt::Key_Escape);
    QCOMPARE(scripted.ui.Count(shell::ScriptedUiService::kQuestion), 0);

    screen.SetCommandEnabled(screen.mnuCancelar, true);
    // With the command enabled, the same key asks once, and Yes ends the insert.
    scripted.ui.questions = {shell::mrYes};
    QTest::keyClick(screen.dbgPadrao, Qt::Key_Escape);
    QCOMPARE(scripted.ui.Count(shell::ScriptedUiService::kQuestion), 1);
    QCOMPARE(screen.cds->State(), TDataSetState::dsBrowse);
}

void TestBaseScreen::closingTheMdiWindowRunsFormDestroyOnceAndDeletesTheScreen()
{
    QMdiArea area;
    area.resize(800, 600);
    // The area is set for the whole program and lives on this function's stack, so it is taken
    // back at the end.
    shell::SetMdiArea(&area);
    QVERIFY(showActive(&area));
    QStringList log;
    // Created on the heap because closing its window must delete it; the QPointer then turns null.
    QPointer<TestScreen> screen = new TestScreen(&log);
    screen->setWindowTitle(QStringLiteral("Tela de Teste"));
    screen->Initialize();
    screen->ShowInMdi(true);

    QMdiSubWindow *child = screen->SubWindow();
    QVERIFY(child);
    QCOMPARE(area.subWindowList().size(), 1);
    QVERIFY(child->isMaximized());
    QCOMPARE(area.activeSubWindow(), child);
    QCOMPARE(child->windowTitle(), QStringLiteral("Tela de Teste"));

    // Showing again reuses the child window.
    screen->ShowInMdi(true);
    QCOMPARE(area.subWindowList().size(), 1);

    screen->sbtFechar->click();
    // The deletion may wait for the event loop, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(screen.isNull());
    // FormDestroy appears once although both the close and the destructor come past it.
    QCOMPARE(log, QStringList({"FormCreate", "FormDestroy"}));
    QVERIFY(area.subWindowList().isEmpty());
    shell::SetMdiArea(nullptr);
}

void TestBaseScreen::closingWhileEditingAsksFirst()
{
    ScriptedUi scripted;
    QStringList log;
    TestScreen screen(&log);
    screen.Initialize();
    screen.show();
    screen.sbtIncluir->click();

    scripted.ui.questions = {shell::mrNo};
    // close() returns false when the window refuses. After No, the insert goes on and
    // FormDestroy() has not run.
    QVERIFY(!screen.close());
    QCOMPARE(screen.cds->State(), TDataSetState::dsInsert);
    QVERIFY(!log.contains(QStringLiteral("FormDestroy")));

    scripted.ui.questions = {shell::mrYes};
    QVERIFY(screen.close());
    // Yes to the question also cancels the pending insert, so the screen does not leave a
    // half-entered record behind.
    QCOMPARE(screen.cds->State(), TDataSetState::dsBrowse);
    QCOMPARE(log.count(QStringLiteral("FormDestroy")), 1);
}

void TestBaseScreen::screenButtonsGoBeforePrint()
{
    QStringList log;
    TestScreen screen(&log);
    auto *filter = new shell::TButtonFlat(shell::Glyph::Filter, QStringLiteral("Filtrar"));
    // The button is made without a parent; adding it makes panMenu its parent, and so its owner.
    screen.AddToolButton(filter);
    QCOMPARE(filter->parentWidget(), screen.panMenu);
    // The layout places the buttons only when the screen is shown; before that their x positions
    // mean nothing.
    screen.show();
    QVERIFY(screen.sbtCancelar->x() < filter->x());
    QVERIFY(filter->x() < screen.sbtImprimir->x());
}

void TestBaseScreen::bandsComeFirstInTheTabOrder()
{
    QStringList log;
    TestScreen screen(&log);
    auto *band = new QWidget;
    // Bands and their edits are added before Initialize(), the order a derived screen would use
    // when it builds itself.
    screen.AddBand(band);
    auto *first = new QLineEdit(band);
    auto *second = new QLineEdit(band);
    (new QHBoxLayout(band))->addWidget(first);
    band->layout()->addWidget(second);
    auto *formEdit = new QLineEdit;
    screen.scbFormulario->widget()->layout()->addWidget(formEdit);
    screen.Initialize();
    QVERIFY(showActive(&screen));

    // The first stop of the tab order is the band, though the pages were built before it.
    QWidget *stop = screen.nextInFocusChain();
    while (stop != &screen && !(stop->focusPolicy() & Qt::TabFocus))
        stop = stop->nextInFocusChain();
    QCOMPARE(stop, first);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    // From the last edit of the band, Tab has to enter the pages. Which widget gets it depends on
    // the page shown, so anything inside the page control will do.
    QVERIFY(screen.pgcPadrao->isAncestorOf(next) || next == screen.pgcPadrao);
}

QTEST_MAIN(TestBaseScreen)
#include "tst_base_screen.moc"
