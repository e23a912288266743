// Data-aware edits, mask edit, date edit, radio group, caption text and navigator.

#include "WidgetFixture.h"

#include "platform/HandlerGuard.h"
#include "platform/TDBDateEdit.h"
#include "platform/TDBEdit.h"
#include "platform/TDBNavigator.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TDBText.h"
#include "platform/TMaskEdit.h"
#include "rpc/Packet.h"

#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

// Drives the data-bound edits, radio group, caption and navigator against a small in-memory record
// set and checks what each shows and what reaches the field. Most tests build a fresh fixture, add
// rows, bind one widget through the data source and then move, edit, post or cancel the set. Text
// goes two ways: the set's changes re-display the widget, while typed text stays in the widget
// until focus leaves it or the set is posted. Binding needs both a data source and a field name,
// and typed text reaches the field only if the set is in edit or insert state. The remaining tests
// use mask and date edits with no record set behind them.
class tst_DbEdit : public QObject
{
    Q_OBJECT

private slots:
    // The default locale is pinned so the results do not depend on the machine's settings.
    // Expected texts such as "25,5" carry the Brazilian decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void shouldShowDisplayTextWhileBrowsingAndEditTextWhileEditing();
    void shouldKeepTypingUntilFocusLeavesOrPost();
    void shouldFireOnChangeForTypingAndForCodeButNotWhenDetached();
    void shouldMarkTextSetByCodeAsModified();
    void shouldNotWriteTypingWhileBrowsing();
    // QtTest pairs a slot with the one of the same name plus "_data" and runs the test once for
    // each row that slot adds.
    void shouldApplyFieldMask_data();
    void shouldApplyFieldMask();
    void shouldReplaceMaskAtRunTime();
    void shouldLimitLengthToFieldSize();
    void shouldLetKeyPressReplaceOrSwallow();
    void shouldAcceptNonAsciiTyping();
    void maskEditShouldStoreWithoutLiterals();

    void dateEditShouldWriteDateOrClear();
    void dateEditShouldRejectInvalidText_data();
    void dateEditShouldRejectInvalidText();
    void dateEditShouldKeepFocusOnRefusedDate();

    void radioGroupShouldFollowFieldAndWriteOnlyWhileEditing();
    void captionTextShouldFollowCursor();
    void navigatorShouldEnableByPosition();
};

void tst_DbEdit::shouldShowDisplayTextWhileBrowsingAndEditTextWhileEditing()
{
    // Given a money-like get-text rule that differs between display and edit
    WidgetFixture f;
    // The display flag tells the rule which text is wanted: 10 gives "R$ 10" for display and "10"
    // for editing. AsString yields the plain value here, so calling it inside the rule does not
    // add the prefix twice.
    f.field("VRTOTALCOMPPAG")->OnGetText = [](TField *field, QString &text, bool display) {
        text = field->IsNull() ? QString() : (display ? QStringLiteral("R$ ") : QString())
                                                 + field->AsString();
    };
    // Row n gets the amount n * 10, and the cursor ends on the first row, which is why the edit
    // starts with 10 and shows 20 after Next.
    f.addRows(2);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("VRTOTALCOMPPAG"));

    QCOMPARE(edit.Text(), QStringLiteral("R$ 10"));
    f.cds.Edit();
    // Entering edit state alone must re-display the edit, since no value has changed between these
    // two checks.
    QCOMPARE(edit.Text(), QStringLiteral("10"));
    f.cds.Cancel();
    f.cds.Next();
    QCOMPARE(edit.Text(), QStringLiteral("R$ 20"));
    // Closing the set leaves no value to show, so the edit must drop "R$ 20" rather than keep the
    // last row's text.
    f.cds.Close();
    QCOMPARE(edit.Text(), QString());
}

void tst_DbEdit::shouldKeepTypingUntilFocusLeavesOrPost()
{
    WidgetFixture f;
    f.addRows(1);
    QWidget window;
    auto *edit = new TDBEdit(&window);
    auto *other = new TMaskEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->SetDataSource(&f.dts);
    edit->SetDataField(QStringLiteral("NMRAZSOCFORN"));
    // Focus events are delivered properly only in an active window, and the write on leaving
    // depends on them.
    QVERIFY(showActive(&window));

    // Typing changes only the edit
    f.cds.Edit();
    edit->setFocus();
    // With everything selected, the first key replaces "Fornecedor 1" instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Acme");
    QCOMPARE(edit->Text(), QStringLiteral("Acme"));
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Fornecedor 1"));

    // Leaving the edit writes it
    other->setFocus();
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Acme"));

    // Posting writes what is typed, even with the focus still in the edit
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Beta");
    // Post has to collect the pending text from the bound edit before it stores the record.
    // Without that step the field would still hold "Acme" here.
    f.cds.Post();
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Beta"));
}

void tst_DbEdit::shouldFireOnChangeForTypingAndForCodeButNotWhenDetached()
{
    WidgetFixture f;
    f.addRows(1);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    int changes = 0;
    QStringList seen;
    edit.OnChange = [&](QObject *sender) {
        QCOMPARE(sender, &edit);
        ++changes;
        seen << edit.Text();
    };
    f.cds.Edit();

    // By the operator: every keystroke
    edit.setFocus();
    // The cursor goes to the end with nothing selected, so "XY" is appended and each letter is one
    // change of the text.
    edit.end(false);
    QTest::keyClicks(&edit, "XY");
    QCOMPARE(changes, 2);

    // By code: a field written re-displays the edit and runs the handler
    f.field("NMRAZSOCFORN")->SetAsString(QStringLiteral("Novo"));
    QCOMPARE(changes, 3);
    QCOMPARE(seen.last(), QStringLiteral("Novo"));

    // The same value again changes no text
    f.field("NMRAZSOCFORN")->SetAsString(QStringLiteral("Novo"));
    QCOMPARE(changes, 3);

    // Detached while code writes, attached again afterwards
    const auto handler = edit.OnChange;
    edit.OnChange = {};
    f.field("NMRAZSOCFORN")->SetAsString(QStringLiteral("Outro"));
    edit.OnChange = handler;
    QCOMPARE(changes, 3);
    QCOMPARE(edit.Text(), QStringLiteral("Outro"));

    // A handler failing on a code change reaches the code that wrote the field
    edit.OnChange = [](QObject *) { throw EDatabaseError(QStringLiteral("falhou")); };
    // The exception travels from the handler through the edit's re-display and out of the field's
    // setter. Swallowing it on the way would hide the failure from the calling code.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             f.field("NMRAZSOCFORN")->SetAsString(QStringLiteral("Mais")));
}

void tst_DbEdit::shouldMarkTextSetByCodeAsModified()
{
    WidgetFixture f;
    f.addRows(1);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    int changes = 0;
    edit.OnChange = [&](QObject *) { ++changes; };
    f.cds.Edit();

    // QLineEdit's own setText resets the modified flag, so SetText has to set it again. The field
    // keeps "Fornecedor 1" until Post, just as it would after typing.
    edit.SetText(QStringLiteral("Pelo código"));
    QCOMPARE(changes, 1);
    QVERIFY(edit.isModified());
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Fornecedor 1"));
    f.cds.Post();
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Pelo código"));
}

void tst_DbEdit::shouldNotWriteTypingWhileBrowsing()
{
    WidgetFixture f;
    f.addRows(1);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    // The set is open but not being edited, so this text lives in the widget alone, and even an
    // explicit UpdateRecord must leave the field untouched.
    edit.SetText(QStringLiteral("Ignorado"));
    edit.UpdateRecord();
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Fornecedor 1"));
    f.cds.Next(); // nothing to move to, but the edit shows the field again on a new row
    // The appended row is blank, so the edit empties; cancelling drops that row and returns to the
    // first one, whose stored name shows again in place of "Ignorado".
    f.cds.Append();
    QCOMPARE(edit.Text(), QString());
    f.cds.Cancel();
    QCOMPARE(edit.Text(), QStringLiteral("Fornecedor 1"));
}

void tst_DbEdit::shouldApplyFieldMask_data()
{
    // A mask has three parts split by semicolons: the pattern, whether literals are stored (0 no,
    // 1 yes), and the character shown for an unfilled position, here a space.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("upper case code") << ">aaa;0; " << "ab1" << "AB1" << "AB1";
    // Unfilled positions show as blanks but are not stored: one letter in a three-place mask shows
    // "X" and two spaces, and the field gets "X". The ">" turns letters to upper case.
    QTest::newRow("short code") << ">aaa;0; " << "x" << "X  " << "X";
    // There is no ">" in this mask, so the typed x stays in lower case.
    QTest::newRow("branch with letter") << "9999-a;0; " << "1234x" << "1234-x" << "1234x";
    QTest::newRow("branch with digit") << "9999-9;0; " << "12347" << "1234-7" << "12347";
    QTest::newRow("cpf") << "999.999.999-99;0; " << "12345678901" << "123.456.789-01"
                         << "12345678901";
    // Fourteen digits show as eighteen characters, because two points, a slash and a hyphen are
    // put in by the mask and left out of the stored value.
    QTest::newRow("cnpj") << "99.999.999/9999-99;0; " << "12345678000195"
                          << "12.345.678/0001-95" << "12345678000195";
    // Same pattern and typing as the digit branch row, but with 1 in the second part, so the
    // hyphen ends up in the field as well.
    QTest::newRow("literals saved") << "9999-9;1; " << "12347" << "1234-7" << "1234-7";
}

void tst_DbEdit::shouldApplyFieldMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    WidgetFixture f;
    f.addRows(1);
    f.field("CDAGENCIA")->SetEditMask(QString());
    TField *field = f.cds.FieldByName(QStringLiteral("NMRAZSOCFORN"));
    // The mask belongs to the field and the edit takes it over on binding; the edit itself is
    // never given one in this test.
    field->SetEditMask(mask);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    f.cds.Edit();
    // The row's name has to go first, so that the typed characters meet an empty mask. The cursor
    // then goes to the first position, because input fills the mask from where the cursor stands.
    field->Clear();
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, typed);
    // EditText is the text as seen, with literals and blanks, unlike Text, which follows the
    // mask's storing rule.
    QCOMPARE(edit.EditText(), shown);
    f.cds.Post();
    QCOMPARE(field->AsString(), stored);
}

void tst_DbEdit::shouldReplaceMaskAtRunTime()
{
    WidgetFixture f;
    f.addRows(1);
    f.cds.Edit();
    // The digits are stored without a mask, so the same value can be shown both plain and
    // formatted below.
    f.field("NMRAZSOCFORN")->SetAsString(QStringLiteral("12345678901"));
    f.cds.Post();
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    int changes = 0;
    edit.OnChange = [&](QObject *) { ++changes; };
    QCOMPARE(edit.EditText(), QStringLiteral("12345678901"));

    // Changing the field's mask reaches the edit that is already bound. The shown text grows from
    // 11 to 14 characters while Text keeps the 11 digits.
    f.field("NMRAZSOCFORN")->SetEditMask(QStringLiteral("999.999.999-99;0; "));
    QCOMPARE(edit.EditText(), QStringLiteral("123.456.789-01"));
    QCOMPARE(edit.Text(), QStringLiteral("12345678901"));
    QVERIFY(changes > 0); // re-displaying through the mask is a change of the text

    // Detached during the assignment, as the screens do, nothing runs
    changes = 0;
    const auto handler = edit.OnChange;
    edit.OnChange = {};
    f.field("NMRAZSOCFORN")->SetEditMask(QString());
    edit.OnChange = handler;
    QCOMPARE(changes, 0);
    QCOMPARE(edit.EditText(), QStringLiteral("12345678901"));
}

void tst_DbEdit::shouldLimitLengthToFieldSize()
{
    WidgetFixture f;
    f.addRows(1);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    // No length is set on the edit here; the limit comes with the field. Of the seven digits
    // typed, the first five stay and the last two are refused.
    edit.SetDataField(QStringLiteral("CDAGENCIA"));
    f.cds.Edit();
    edit.setFocus();
    QTest::keyClicks(&edit, "1234567");
    QCOMPARE(edit.Text(), QStringLiteral("12345"));
}

void tst_DbEdit::shouldLetKeyPressReplaceOrSwallow()
{
    TMaskEdit edit;
    // The key is passed by reference: a null character swallows it, another character replaces it.
    // From "a1,2b" the digits vanish and the comma turns into a point, leaving "a.b".
    edit.OnKeyPress = [](QObject *, QChar &key) {
        if (key.isDigit())
            key = QChar();
        else if (key == QLatin1Char(','))
            key = QLatin1Char('.');
    };
    edit.setFocus();
    QTest::keyClicks(&edit, "a1,2b");
    QCOMPARE(edit.Text(), QStringLiteral("a.b"));
    // Editing keys keep working with a handler attached, so one character is removed from "a.b".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.Text(), QStringLiteral("a."));

    // A failing handler refuses the key and does not reach Qt's event loop
    edit.OnKeyPress = [](QObject *, QChar &) { throw std::runtime_error("falhou"); };
    QTest::keyClicks(&edit, "z");
    QCOMPARE(edit.Text(), QStringLiteral("a."));
}

void tst_DbEdit::shouldAcceptNonAsciiTyping()
{
    WidgetFixture f;
    f.addRows(1);
    TDBEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    f.cds.Edit();
    edit.setFocus();
    edit.selectAll();
    // The accented letters must come through both the typing and the write done by Post. The
    // selection made before lets the word replace the row's name.
    typeText(&edit, QStringLiteral("Compensação"));
    f.cds.Post();
    QCOMPARE(f.field("NMRAZSOCFORN")->AsString(), QStringLiteral("Compensação"));
}

void tst_DbEdit::maskEditShouldStoreWithoutLiterals()
{
    TMaskEdit edit;
    int changes = 0;
    edit.OnChange = [&](QObject *) { ++changes; };
    // The handler is attached before the mask, so the mask assignment may itself count as a
    // change. That is why the count below is only given a lower bound, one for each of the 14
    // digits.
    edit.SetEditMask(QStringLiteral("99.999.999/9999-99;0; "));
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, "12345678000195");
    QCOMPARE(edit.Text(), QStringLiteral("12345678000195"));
    QCOMPARE(edit.EditText(), QStringLiteral("12.345.678/0001-95"));
    QVERIFY(changes >= 14);
    // Taking the mask away must keep the digits and drop just the literals.
    edit.SetEditMask(QString());
    QCOMPARE(edit.Text(), QStringLiteral("12345678000195"));
    edit.SetMaxLength(4);
    // The old text would already fill the new limit of four, so it is cleared to make room; then
    // "1234" fits and "56" is refused.
    edit.clear();
    QTest::keyClicks(&edit, "123456");
    QCOMPARE(edit.Text(), QStringLiteral("1234"));
}

void tst_DbEdit::dateEditShouldWriteDateOrClear()
{
    WidgetFixture f;
    f.addRows(1);
    TDBDateEdit edit;
    edit.SetDataSource(&f.dts);
    edit.SetDataField(QStringLiteral("DTCOMPENCTPAG"));
    // A null field reads as 0.0, the value that stands for no date, and the edit shows just the
    // two slashes among blanks.
    QCOMPARE(edit.GetDate(), 0.0);
    QCOMPARE(edit.EditText(), QStringLiteral("  /  /    "));

    f.cds.Edit();
    edit.setFocus();
    edit.home(false);
    // Eight digits are enough, as the slashes are part of the mask and the cursor steps over them.
    QTest::keyClicks(&edit, "18122026");
    QCOMPARE(edit.EditText(), QStringLiteral("18/12/2026"));
    const double expected = rpc::daysFromDate(QDate(2026, 12, 18));
    QCOMPARE(edit.GetDate(), expected);
    f.cds.Post();
    QCOMPARE(f.field("DTCOMPENCTPAG")->AsDateTime(), expected);
    QCOMPARE(edit.EditText(), QStringLiteral("18/12/2026"));

    // The time of day of a stored value is not shown
    f.cds.Edit();
    // Dates are counted in days, so adding 0.5 moves the value to the middle of the same day. The
    // shown date must not change.
    f.field("DTCOMPENCTPAG")->SetAsDateTime(expected + 0.5);
    QCOMPARE(edit.EditText(), QStringLiteral("18/12/2026"));

    // Emptied: the field becomes null
    edit.SetDate(0);
    f.cds.Post();
    QVERIFY(f.field("DTCOMPENCTPAG")->IsNull());

    // A two-digit year is this century's neighbourhood
    f.cds.Edit();
    // The text is read day first, giving 1 February 2030, and the check needs no Post because
    // GetDate reads the edit itself.
    edit.SetText(QStringLiteral("01/02/30"));
    QCOMPARE(edit.GetDate(), rpc::daysFromDate(QDate(2030, 2, 1)));
}

void tst_DbEdit::dateEditShouldRejectInvalidText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("day") << "32122026";
    QTest::newRow("month") << "01132026";
    // 2026 is not a leap year, so this fails on the calendar although day and month are each in
    // range.
    QTest::newRow("29 february") << "29022026";
    // Day and month are filled but the year is blank, and a half-filled mask must not pass for an
    // empty one.
    QTest::newRow("part of a date") << "1812";
}

void tst_DbEdit::dateEditShouldRejectInvalidText()
{
    QFETCH(QString, typed);
    TDBDateEdit edit;
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, typed);
    // GetDate does not throw on bad text but returns 0.0, the same as for an empty edit.
    // CheckValidDate is what tells the two apart.
    QCOMPARE(edit.GetDate(), 0.0);
    try {
        edit.CheckValidDate();
        QFAIL("no exception");
    } catch (const EInvalidDate &e) {
        // The message quotes the text as shown, with slashes and blanks, so the first row is
        // reported as '32/12/2026'.
        QCOMPARE(e.Message(),
                 QStringLiteral("'%1' não é uma data válida.").arg(edit.EditText()));
    }
    edit.clear();
    edit.CheckValidDate(); // empty is a valid "no date"
}

void tst_DbEdit::dateEditShouldKeepFocusOnRefusedDate()
{
    WidgetFixture f;
    f.addRows(1);
    QStringList guarded;
    // The guard wraps the code that widgets run as handlers. It notes the message and throws
    // again, so the widget's own reaction to the refusal still takes place.
    SetHandlerGuard([&](const std::function<void()> &handler) {
        try {
            handler();
        } catch (const EInvalidDate &e) {
            guarded << e.Message();
            throw;
        }
    });
    QWidget window;
    auto *date = new TDBDateEdit(&window);
    auto *other = new TMaskEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(date);
    layout->addWidget(other);
    date->SetDataSource(&f.dts);
    date->SetDataField(QStringLiteral("DTCOMPENCTPAG"));
    QVERIFY(showActive(&window));
    f.cds.Edit();
    date->setFocus();
    date->home(false);
    QTest::keyClicks(date, "31022026");
    // Leaving the edit triggers the check of 31 February. The refusal must pass the guard exactly
    // once, put the focus back and write nothing to the field.
    other->setFocus();
    // The guard holds a reference to the local list, so it is removed before the comparisons: a
    // failing one returns at once and would leave the guard pointing at a dead object.
    SetHandlerGuard({});

    QCOMPARE(guarded, QStringList{QStringLiteral("'31/02/2026' não é uma data válida.")});
    QVERIFY(date->hasFocus());
    QVERIFY(f.field("DTCOMPENCTPAG")->IsNull());
}

void tst_DbEdit::radioGroupShouldFollowFieldAndWriteOnlyWhileEditing()
{
    WidgetFixture f;
    f.addRows(2);
    TDBRadioGroup group;
    group.SetColumns(2);
    group.SetItems(
        {QStringLiteral("Conta a Receber"), QStringLiteral("Débito em Conta Corrente")});
    // Values pair with the items by position, so the field value "1" stands for the second
    // caption.
    group.SetValues({QStringLiteral("0"), QStringLiteral("1")});
    QStringList changes;
    // Attached before the binding on purpose, so that the first display of the field is recorded
    // too.
    group.OnChange = [&](QObject *) { changes << QString::number(group.ItemIndex()); };
    group.SetDataSource(&f.dts);
    group.SetDataField(QStringLiteral("IDTPITUTLCOMPAG"));
    QCOMPARE(group.ItemIndex(), 0);
    QCOMPARE(group.Value(), QStringLiteral("0"));
    const auto buttons = group.findChildren<QRadioButton *>();
    QCOMPARE(buttons.size(), 2);

    // A click while browsing is undone
    buttons[1]->click();
    QCOMPARE(group.ItemIndex(), 0);
    QVERIFY(buttons[0]->isChecked());
    QCOMPARE(f.field("IDTPITUTLCOMPAG")->AsString(), QStringLiteral("0"));

    // While editing it writes the value
    f.cds.Edit();
    buttons[1]->click();
    QCOMPARE(f.field("IDTPITUTLCOMPAG")->AsString(), QStringLiteral("1"));
    QCOMPARE(group.ItemIndex(), 1);

    // Code writes are shown; a value of no item selects nothing
    f.field("IDTPITUTLCOMPAG")->SetAsString(QStringLiteral("0"));
    QCOMPARE(group.ItemIndex(), 0);
    f.field("IDTPITUTLCOMPAG")->SetAsString(QStringLiteral("9"));
    QCOMPARE(group.ItemIndex(), -1);
    QVERIFY(!buttons[0]->isChecked() && !buttons[1]->isChecked());
    f.cds.Cancel();
    // In order: binding, the click while editing, the two code writes, and Cancel restoring "0".
    // The refused click leaves no entry.
    QCOMPARE(changes, (QStringList{"0", "1", "0", "-1", "0"}));
}

void tst_DbEdit::captionTextShouldFollowCursor()
{
    WidgetFixture f;
    // The rule reads a second field of the same row, so the caption depends on more than the field
    // it is bound to.
    f.field("NMRAZSOCFORN")->OnGetText = [&](TField *field, QString &text, bool) {
        text = field->AsString().isEmpty()
            ? QString()
            : QStringLiteral("Compensação Nro.:%1 - %2")
                  .arg(field->AsString(), f.field("VRTOTALCOMPPAG")->AsString());
    };
    f.addRows(2);
    TDBText caption;
    caption.SetDataSource(&f.dts);
    caption.SetDataField(QStringLiteral("NMRAZSOCFORN"));
    QCOMPARE(caption.text(), QStringLiteral("Compensação Nro.:Fornecedor 1 - 10"));
    f.cds.Next();
    QCOMPARE(caption.text(), QStringLiteral("Compensação Nro.:Fornecedor 2 - 20"));
    f.cds.Edit();
    // The caption is bound to the name, but its text includes the amount. It must therefore
    // refresh when another field of the record changes.
    f.field("VRTOTALCOMPPAG")->SetAsFloat(25.5);
    QCOMPARE(caption.text(), QStringLiteral("Compensação Nro.:Fornecedor 2 - 25,5"));
    f.cds.Cancel();
    // With no row the name is empty, and the rule then returns nothing instead of the fixed words
    // around two blanks.
    f.cds.EmptyDataSet();
    QCOMPARE(caption.text(), QString());
}

void tst_DbEdit::navigatorShouldEnableByPosition()
{
    WidgetFixture f;
    f.addRows(3);
    TDBNavigator nav;
    nav.SetDataSource(&f.dts);
    // Packs the four states into one string in the order first, prior, next, last, so "0011" means
    // that only forward moves are possible.
    const auto enabled = [&] {
        QString s;
        for (auto b : {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                       TDBNavigator::nbLast})
            s += nav.Button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    QCOMPARE(enabled(), QStringLiteral("0011"));
    // The buttons move the record set itself, and their states are worked out again from its new
    // position: the middle of three rows allows all four.
    nav.Button(TDBNavigator::nbNext)->click();
    QCOMPARE(f.cds.RecNo(), 2);
    QCOMPARE(enabled(), QStringLiteral("1111"));
    nav.Button(TDBNavigator::nbLast)->click();
    QCOMPARE(f.cds.RecNo(), 3);
    QCOMPARE(enabled(), QStringLiteral("1100"));
    f.cds.Edit();
    // Moving is blocked while a record is being edited, even though row 3 would otherwise allow
    // first and prior.
    QCOMPARE(enabled(), QStringLiteral("0000"));
    f.cds.Cancel();
    f.cds.EmptyDataSet();
    QCOMPARE(enabled(), QStringLiteral("0000"));
}

// The class with Q_OBJECT is defined in a source file, so the generated moc code is included at
// the end, after the class it refers to.
QTEST_MAIN(tst_DbEdit)
#include "tst_dbedit.moc"
