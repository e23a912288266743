// The real lookup dialogs: the single pick (type-to-search without case or accents, Enter
// picks and positions, Esc cancels, the empty-list text), the multiple pick (keys chosen
// before come checked, Space, mark all over the rows shown, row order) and the search.

#include "UiTestSupport.h"
#include "shell/QtUiService.h"
#include "shell/TCheckListModel.h"
#include "shell/TfrmPesquisaLista.h"
#include "shell/TfrmPesquisar.h"
#include "shell/TfrmProcura.h"
#include "platform/TClientDataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

const QString kTitle = QStringLiteral("Cliente");
const QString kEmpty = QStringLiteral("Não há cliente cadastrado.");

// Clients with a hidden column; names with and without accents.
struct Clients
{
    // Without rows the record set is still open and has its fields, which is the case of the
    // empty-list text.
    explicit Clients(bool withRows = true)
    {
        cds.AddStringField(QStringLiteral("CDCLIENTE"), 6)
                ->SetDisplayLabel(QStringLiteral("Código"));
        cds.AddStringField(QStringLiteral("NMCLIENTE"), 40)
                ->SetDisplayLabel(QStringLiteral("Nome"));
        // Not visible, so the dialogs must neither show it nor search in it.
        cds.AddStringField(QStringLiteral("IDOCULTO"), 1)->SetVisible(false);
        cds.CreateDataSet();
        if (!withRows)
            return;
        // "sao" must find the first and the last name, one written with the accent and one
        // without, while the rows between them do not match.
        const QStringList names = {"São Paulo Comércio", "Ação Social", "Padaria Central",
                                   "Sao Bento Ltda"};
        for (int i = 0; i < names.size(); ++i) {
            cds.Append();
            // The codes run from 001 to 004, so the code of a row is its zero-based index plus
            // one.
            cds.FieldByName(QStringLiteral("CDCLIENTE"))
                    ->SetAsString(QStringLiteral("00%1").arg(i + 1));
            cds.FieldByName(QStringLiteral("NMCLIENTE"))->SetAsString(names[i]);
            // No name or code contains an x. A search for it would therefore show every row if the
            // hidden column were searched, and none if it is not.
            cds.FieldByName(QStringLiteral("IDOCULTO"))->SetAsString(QStringLiteral("x"));
            cds.Post();
        }
        // Appending leaves the cursor on the last row; the tests count on starting at record 1.
        cds.First();
    }
    QString code() const { return cds.FieldByName(QStringLiteral("CDCLIENTE"))->AsString(); }

    platform::TClientDataSet cds{QStringLiteral("qryCliente")};
};

// Reads column 0, the code, from the grid's own model, so the result holds only the rows that pass
// the filter, in the order shown.
QStringList shownCodes(const QTableView *grid)
{
    QStringList codes;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        codes << grid->model()->index(row, 0).data().toString();
    return codes;
}

// Runs `drive` on the modal dialog once it is open.
void whenModalOpens(const std::function<void(QWidget *)> &drive)
{
    // Must be called before the dialog is opened: the timer fires only once the modal dialog runs
    // its own event loop. The function is copied, since the argument may be gone by then. It has
    // to close the dialog, or the call under test never returns.
    QTimer::singleShot(0, qApp, [drive] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        drive(modal);
    });
}

} // namespace

class TestLookupDialogs : public QObject
{
    Q_OBJECT

private slots:
    void pickShowsTheVisibleFieldsWithTheirLabels();
    void typingFiltersWithoutCaseOrAccents_data();
    void typingFiltersWithoutCaseOrAccents();
    void enterPicksTheCurrentRowAndPositions();
    void escapeCancelsAndLeavesTheCursor();
    void emptyListShowsTheTextInsteadOfTheGrid();
    void realServicePicksThroughTheModalDialog();
    void multiplePickStartsWithTheKeysChosenBefore();
    void spaceTogglesAndMarkAllTakesTheRowsShown();
    void realServiceKeepsTheChoiceOnCancel();
    void searchFindsTheFirstRow_data();
    void searchFindsTheFirstRow();
    void searchDialogPositionsOrSaysNothingWasFound();
};

void TestLookupDialogs::pickShowsTheVisibleFieldsWithTheirLabels()
{
    Clients clients;
    shell::TfrmPesquisar dialog(&clients.cds, kTitle, kEmpty);
    QCOMPARE(dialog.windowTitle(), kTitle);
    QAbstractItemModel *model = dialog.Grid()->model();
    // Three fields less the hidden one, headed by their display labels and not by the field names.
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(model->rowCount(), 4);
}

void TestLookupDialogs::typingFiltersWithoutCaseOrAccents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    // Accents are ignored on both sides: typed without one, "sao" finds "São Paulo Comércio" as
    // well as "Sao Bento Ltda".
    QTest::newRow("without accent finds both") << "sao" << QStringList({"001", "004"});
    QTest::newRow("accented capitals") << "AÇÃO" << QStringList({"002"});
    QTest::newRow("inside the name") << "central" << QStringList({"003"});
    QTest::newRow("the code column") << "004" << QStringList({"004"});
    QTest::newRow("nothing") << "xyz" << QStringList();
    QTest::newRow("a hidden column is not searched") << "x" << QStringList();
}

void TestLookupDialogs::typingFiltersWithoutCaseOrAccents()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    Clients clients;
    shell::TfrmPesquisar dialog(&clients.cds, kTitle, kEmpty);
    dialog.show();
    typeText(dialog.SearchEdit(), typed);
    QCOMPARE(shownCodes(dialog.Grid()), shown);
    // With no row left there is nothing to pick, so OK follows the filter.
    QCOMPARE(dialog.OkButton()->isEnabled(), !shown.isEmpty());
}

void TestLookupDialogs::enterPicksTheCurrentRowAndPositions()
{
    Clients clients;
    shell::TfrmPesquisar dialog(&clients.cds, kTitle, kEmpty);
    QVERIFY(showActive(&dialog));
    // Leaves 001 and 004 with 001 current, so one step down reaches 004.
    typeText(dialog.SearchEdit(), QStringLiteral("sao"));
    // The first row shown is current; Down in the search line moves in the grid.
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The picked row is second in the filtered grid but record 4 in the set: the dialog has to
    // translate the row before it moves the cursor.
    QCOMPARE(clients.cds.RecNo(), 4);
    QCOMPARE(clients.code(), QStringLiteral("004"));
}

void TestLookupDialogs::escapeCancelsAndLeavesTheCursor()
{
    Clients clients;
    clients.cds.SetRecNo(2);
    shell::TfrmPesquisar dialog(&clients.cds, kTitle, kEmpty);
    QVERIFY(showActive(&dialog));
    // The dialog opens on the record set's current row.
    QCOMPARE(dialog.CurrentSourceRow(), 1);
    // The filter leaves only row 003 in the grid; Escape must drop that and keep the set on record
    // 2.
    typeText(dialog.SearchEdit(), QStringLiteral("central"));
    QTest::keyClick(dialog.SearchEdit(), Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(clients.cds.RecNo(), 2);
}

void TestLookupDialogs::emptyListShowsTheTextInsteadOfTheGrid()
{
    Clients clients(false);
    shell::TfrmPesquisar dialog(&clients.cds, kTitle, kEmpty);
    dialog.show();
    QVERIFY(dialog.ShowsEmptyText());
    QVERIFY(dialog.EmptyLabel()->isVisible());
    QVERIFY(!dialog.Grid()->isVisible());
    QCOMPARE(dialog.EmptyLabel()->text(), kEmpty);
    QVERIFY(!dialog.OkButton()->isEnabled());
    // Enter must not accept an empty list. Rejected is also a dialog's initial result, so this
    // shows that nothing accepted it.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestLookupDialogs::realServicePicksThroughTheModalDialog()
{
    Clients clients;
    shell::QtUiService service;
    // Set up before PickOne(), which returns only when the dialog has been closed from inside this
    // function.
    whenModalOpens([](QWidget *modal) {
        auto *dialog = qobject_cast<shell::TfrmPesquisar *>(modal);
        QVERIFY(dialog);
        typeText(dialog->SearchEdit(), QStringLiteral("padaria"));
        QTest::keyClick(dialog->SearchEdit(), Qt::Key_Return);
    });
    QVERIFY(service.PickOne(&clients.cds, kTitle, kEmpty));
    QCOMPARE(clients.code(), QStringLiteral("003"));

    whenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // A cancelled pick returns false and leaves the cursor on the client picked before.
    QVERIFY(!service.PickOne(&clients.cds, kTitle, kEmpty));
    QCOMPARE(clients.code(), QStringLiteral("003"));
}

void TestLookupDialogs::multiplePickStartsWithTheKeysChosenBefore()
{
    Clients clients;
    shell::TfrmPesquisaLista dialog(&clients.cds, QStringLiteral("CDCLIENTE"), kTitle, kEmpty,
                                    {"003", "001", "999"});
    // Rows 0 and 2 hold 001 and 003, whatever the order in which the keys were given; 999 belongs
    // to no row.
    QVERIFY(dialog.Checks()->IsChecked(0));
    QVERIFY(!dialog.Checks()->IsChecked(1));
    QVERIFY(dialog.Checks()->IsChecked(2));
    QCOMPARE(dialog.Grid()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    dialog.show();
    QTest::keyClick(dialog.Grid(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Row order, and a key no row holds any more is dropped.
    QCOMPARE(dialog.ChosenKeys(), QStringList({"001", "003"}));
}

void TestLookupDialogs::spaceTogglesAndMarkAllTakesTheRowsShown()
{
    Clients clients;
    shell::TfrmPesquisaLista dialog(&clients.cds, QStringLiteral("CDCLIENTE"), kTitle, kEmpty,
                                    {});
    QVERIFY(showActive(&dialog));
    QTableView *grid = dialog.Grid();
    // Unlike in the single pick, the grid has the focus at the start, so Space can mark rows at
    // once.
    QCOMPARE(QApplication::focusWidget(), grid);
    // The current cell is in the name column: Space toggles the check of the row, wherever in it
    // the cursor is.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(dialog.Checks()->CheckedKeys(), QStringList({"002"}));
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(dialog.Checks()->CheckedKeys().isEmpty());

    // Typing on the grid goes to the search line; mark all then takes only the rows shown.
    typeText(grid, QStringLiteral("sao"));
    QCOMPARE(dialog.SearchEdit()->text(), QStringLiteral("sao"));
    dialog.MarkAllButton()->click();
    QCOMPARE(dialog.Checks()->CheckedKeys(), QStringList({"001", "004"}));
    // Clearing the search brings the other rows back without touching the checks, so marking all
    // now completes the four.
    dialog.SearchEdit()->clear();
    dialog.MarkAllButton()->click();
    QCOMPARE(dialog.Checks()->CheckedCount(), 4);
    dialog.UnmarkAllButton()->click();
    QCOMPARE(dialog.Checks()->CheckedCount(), 0);
}

void TestLookupDialogs::realServiceKeepsTheChoiceOnCancel()
{
    Clients clients;
    shell::QtUiService service;
    QStringList chosen = {"002"};
    whenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // The chosen keys go in and come out through the same list, so a cancel must leave it exactly
    // as it was.
    QVERIFY(!service.PickMany(&clients.cds, QStringLiteral("CDCLIENTE"), kTitle, kEmpty, chosen));
    QCOMPARE(chosen, QStringList({"002"}));

    whenModalOpens([](QWidget *modal) {
        auto *dialog = qobject_cast<shell::TfrmPesquisaLista *>(modal);
        QVERIFY(dialog);
        // Row 3 is 004. Checking it adds to 002, which came in already checked, so both come back.
        dialog->Grid()->setCurrentIndex(dialog->Grid()->model()->index(3, 0));
        QTest::keyClick(dialog->Grid(), Qt::Key_Space);
        QTest::keyClick(dialog->Grid(), Qt::Key_Return);
    });
    QVERIFY(service.PickMany(&clients.cds, QStringLiteral("CDCLIENTE"), kTitle, kEmpty, chosen));
    QCOMPARE(chosen, QStringList({"002", "004"}));
}

// Rows count from 0 and -1 means not found. "sao" fits rows 0 and 3 and gives the first; "central"
// stands only inside "Padaria Central", so it is found just when a match anywhere is allowed.
void TestLookupDialogs::searchFindsTheFirstRow_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("anywhere");
    QTest::addColumn<int>("row");
    QTest::newRow("start") << "pad" << false << 2;
    QTest::newRow("start without accent") << "sao" << false << 0;
    QTest::newRow("inside is not a start") << "central" << false << -1;
    QTest::newRow("inside when asked") << "central" << true << 2;
    QTest::newRow("case") << "AÇÃO S" << false << 1;
}

void TestLookupDialogs::searchFindsTheFirstRow()
{
    QFETCH(QString, value);
    QFETCH(bool, anywhere);
    QFETCH(int, row);
    Clients clients;
    // Called without a dialog: the search needs only the field, the text and whether it may match
    // inside.
    QCOMPARE(shell::TfrmProcura::FindRow(clients.cds.FieldByName(QStringLiteral("NMCLIENTE")),
                                         value, anywhere),
             row);
}

void TestLookupDialogs::searchDialogPositionsOrSaysNothingWasFound()
{
    Clients clients;
    shell::TfrmProcura dialog(&clients.cds);
    // Only the two visible fields are offered, so index 1 is the name.
    QCOMPARE(dialog.ColumnCombo()->count(), 2);
    dialog.show();
    dialog.ColumnCombo()->setCurrentIndex(1);
    typeText(dialog.ValueEdit(), QStringLiteral("zzz"));
    QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
    // A failed search keeps the dialog open with its message, so another value can be tried, and
    // the cursor stays on record 1.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.MessageLabel()->text(), QStringLiteral("Nenhum registro encontrado."));
    QCOMPARE(clients.cds.RecNo(), 1);

    dialog.ValueEdit()->clear();
    // Row 0 shares "sao " but goes on with a p, so the search must pass it and stop at "Sao Bento
    // Ltda", code 004.
    typeText(dialog.ValueEdit(), QStringLiteral("sao b"));
    QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(clients.code(), QStringLiteral("004"));
}

QTEST_MAIN(TestLookupDialogs)
#include "tst_lookup_dialogs.moc"
