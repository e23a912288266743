// The enhanced controls: the date edit (empty reads 0, invalid typed dates refused the shell's
// way, calendar pick), the number edit ("#,##0.00" by locale, editing form, key filter) and
// the lookup button's keys.

#include "UiTestSupport.h"
#include "shell/DateValue.h"
#include "shell/Errors.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TCalendarPopup.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TDateEditPlus.h"
#include "shell/TNumberEdit.h"
#include "shell/Utils.h"
#include "platform/TClientDataSet.h"
#include "platform/TDataSource.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QVBoxLayout>

// Drives the shell's edit controls as a user would, with QTest key events, focus moves and
// calendar signals, then compares the text, value, colour or error that results. QtTest runs each
// slot by itself between init() and cleanup(), and runs a slot with a matching _data slot once per
// row. The tests share no widgets; what they have in common is the process-wide default locale,
// which init() sets anew each time. Where an error message matters, a ScriptedUi on the stack
// records it, so that no dialog waits for an answer.
class TestShellControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyDateReadsZero();
    void dateRoundTrips();
    void validDateIsShownInItsColour();
    void checkValidDate_data();
    void checkValidDate();
    void calendarPickSetsTheDateAndTellsTheChange();
    void dataAwareDateIsCheckedAndPickedTheSameWay();
    void numberShowsTheLocalesFormat_data();
    void numberShowsTheLocalesFormat();
    void numberIsEditedWithoutGrouping();
    void keyPressHookFiltersTypedKeys();
    void lookupButtonAnswersItsEditsKeys();
};

void TestShellControls::init()
{
    // The expected texts below (decimal comma, "Domingo") are Brazilian. The default must be in
    // place before a test builds its widgets, since a QLocale takes the default when it is
    // constructed.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestShellControls::cleanup()
{
    // The default locale belongs to the whole process, so it is put back instead of being left to
    // whatever runs next.
    QLocale::setDefault(QLocale::c());
}

void TestShellControls::emptyDateReadsZero()
{
    ScriptedUi scripted;
    shell::TDateEditPlus edit;
    QCOMPARE(edit.GetDate(), 0.0);
    QVERIFY(edit.IsEmpty());
    QVERIFY(!edit.SaveTime());
    // Passing takes two things: no EAbort leaves this call, and the count below finds no error
    // message.
    edit.CheckValidDate(); // nothing typed is no error
    QCOMPARE(scripted.ui.Count(shell::ScriptedUiService::kError), 0);
}

void TestShellControls::dateRoundTrips()
{
    shell::TDateEditPlus edit;
    const double value = shell::DateToValue(QDate(2026, 12, 18));
    edit.SetDate(value);
    QCOMPARE(edit.text(), QStringLiteral("18/12/2026"));
    QCOMPARE(edit.GetDate(), value);
    // The fraction 0.75 must vanish on reading: value + 0.75 goes in and the whole value comes
    // back.
    edit.SetDate(value + 0.75); // a time of day is not kept
    QCOMPARE(edit.GetDate(), value);
    edit.SetDate(0);
    QCOMPARE(edit.GetDate(), 0.0);
    QVERIFY(edit.IsEmpty());
}

void TestShellControls::validDateIsShownInItsColour()
{
    shell::TDateEditPlus edit;
    // Read before any date is set, so the last check compares the edit with its own starting
    // colour and holds under any palette.
    const QColor normal = edit.palette().color(QPalette::Text);
    edit.SetDate(shell::DateToValue(QDate(2026, 12, 18)));
    QCOMPARE(edit.palette().color(QPalette::Text), QColor(Qt::blue));
    // February has no 31st, so the blue must go. The colour of an invalid date is left open; only
    // the return to the normal colour on an empty edit is fixed.
    edit.setText(QStringLiteral("31/02/2026"));
    QVERIFY(edit.palette().color(QPalette::Text) != QColor(Qt::blue));
    edit.SetDate(0);
    QCOMPARE(edit.palette().color(QPalette::Text), normal);
}

void TestShellControls::checkValidDate_data()
{
    // "typed" holds digits only, because the edit supplies the slashes. An empty "error" marks a
    // date that must be accepted.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such day") << "31022026" << "'31/02/2026' não é uma data válida.";
    // Four digits fill day and month, and the message shows the missing year as underscores.
    QTest::newRow("incomplete") << "1202" << "'12/02/____' não é uma data válida.";
    QTest::newRow("month 13") << "01132026" << "'01/13/2026' não é uma data válida.";
    QTest::newRow("leap day") << "29022024" << "";
}

void TestShellControls::checkValidDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    ScriptedUi scripted;
    shell::TDateEditPlus edit;
    // Typing goes through the edit's key handling, which setText() would bypass.
    QTest::keyClicks(&edit, typed);
    bool aborted = false;
    try {
        edit.CheckValidDate();
    } catch (const shell::EAbort &) {
        aborted = true;
    }
    // The exception and the message are checked apart: a silent abort fails, and so does a message
    // after which the caller would carry on.
    QCOMPARE(aborted, !error.isEmpty());
    QCOMPARE(scripted.ui.Texts(shell::ScriptedUiService::kError),
             error.isEmpty() ? QStringList() : QStringList(error));
    // A refused date reads 0, just like an empty edit. GetDate() alone can't tell the two apart;
    // CheckValidDate() can.
    QCOMPARE(edit.GetDate(), error.isEmpty() ? shell::DateToValue(QDate(2024, 2, 29)) : 0.0);
}

void TestShellControls::calendarPickSetsTheDateAndTellsTheChange()
{
    QWidget window;
    auto *edit = new shell::TDateEditPlus(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    int changes = 0;
    edit->OnChange = [&](QObject *) { ++changes; };
    QVERIFY(showActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    auto *popup = edit->findChild<shell::TCalendarPopup *>();
    QVERIFY(popup);
    // Polls, because the popup may need some turns of the event loop to appear.
    QTRY_VERIFY(popup->isVisible());
    // With no date in the edit the calendar starts on today.
    QCOMPARE(popup->Calendar()->selectedDate(), QDate::currentDate());
    QCOMPARE(popup->Calendar()->locale().language(), QLocale::Portuguese);
    QStringList labels;
    for (const QLabel *label : popup->findChildren<QLabel *>())
        labels += label->text();
    // The popup may hold other labels first; the weekday header is taken as the last seven, so
    // labels created after it would break this check.
    const QStringList header = labels.mid(labels.size() - 7);
    QCOMPARE(header, shell::TCalendarPopup::WeekdayNames());
    QCOMPARE(header.first(), QStringLiteral("Domingo"));

    // The signal is emitted directly, which avoids working out where the day's cell lies. The
    // slots run before emit returns, so the checks can follow at once.
    emit popup->Calendar()->clicked(QDate(2026, 3, 5));
    QVERIFY(!popup->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("05/03/2026"));
    // Exactly one: a pick that changes the text in several steps must still be reported once.
    QCOMPARE(changes, 1);
    // Set by code: no change reported.
    edit->SetDate(shell::DateToValue(QDate(2026, 3, 6)));
    QCOMPARE(changes, 1);
}

void TestShellControls::dataAwareDateIsCheckedAndPickedTheSameWay()
{
    ScriptedUi scripted;
    platform::TClientDataSet cds(QStringLiteral("cdsDatas"));
    cds.AddDateTimeField(QStringLiteral("DTBAIXA"));
    cds.CreateDataSet();
    platform::TDataSource dts(QStringLiteral("dtsDatas"));
    dts.SetDataSet(&cds);
    shell::TDBDateEditPlus edit;
    edit.SetDataSource(&dts);
    edit.SetDataField(QStringLiteral("DTBAIXA"));
    // Starts a new record, so that the bound field has a row to take the date.
    cds.Append();

    // Home puts the cursor on the first position, so the eight digits fill the date from the day
    // onwards.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, QStringLiteral("31022026"));
    QVERIFY_THROWS_EXCEPTION(shell::EAbort, edit.CheckValidDate());
    QCOMPARE(scripted.ui.Texts(shell::ScriptedUiService::kError),
             QStringList(QStringLiteral("'31/02/2026' não é uma data válida.")));

    // The popup is found without pressing F4: it exists before it is first opened, and a pick
    // works the same while it is hidden.
    auto *popup = edit.findChild<shell::TCalendarPopup *>();
    QVERIFY(popup);
    emit popup->Calendar()->clicked(QDate(2026, 3, 5));
    // Must not throw now: the pick has replaced the refused 31/02/2026.
    edit.CheckValidDate();
    QCOMPARE(cds.FieldByName(QStringLiteral("DTBAIXA"))->AsDateTime(),
             shell::DateToValue(QDate(2026, 3, 5)));
}

void TestShellControls::numberShowsTheLocalesFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("pt_BR thousands") << br << 1234.5 << "1.234,50";
    // The third decimal is there to show that rounding touches the text only: 1234567.891 is shown
    // as 1.234.567,89 and still read back as 1234567.891.
    QTest::newRow("pt_BR millions") << br << 1234567.891 << "1.234.567,89";
    QTest::newRow("pt_BR negative") << br << -0.5 << "-0,50";
    QTest::newRow("pt_BR zero") << br << 0.0 << "0,00";
    QTest::newRow("C thousands") << QLocale::c() << 1234.5 << "1,234.50";
}

void TestShellControls::numberShowsTheLocalesFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, shown);
    // Replaces the locale from init() before the edit is built; init() sets it back for the next
    // row.
    QLocale::setDefault(locale);
    shell::TNumberEdit edit;
    // alignment() also carries the vertical flag, so the mask leaves just the horizontal part to
    // compare.
    QCOMPARE(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    edit.SetNumber(value);
    QCOMPARE(edit.text(), shown);
    // Shown to two decimals, held as set.
    QCOMPARE(edit.GetNumber(), value);
    // Clearing the text must drop the held number too, or the old value would still be read.
    edit.clear();
    QCOMPARE(edit.GetNumber(), 0.0);
}

void TestShellControls::numberIsEditedWithoutGrouping()
{
    QWidget window;
    auto *number = new shell::TNumberEdit(&window);
    // A second field to take the focus, since gaining and losing it is what switches between the
    // editing form and the grouped form.
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(number);
    layout->addWidget(other);
    QVERIFY(showActive(&window));
    other->setFocus();
    number->SetNumber(1234.5);
    QCOMPARE(number->text(), QStringLiteral("1.234,50"));
    number->setFocus(Qt::TabFocusReason);
    QCOMPARE(number->text(), QStringLiteral("1234,50"));
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(number->text(), QStringLiteral("1.234,50"));
    QCOMPARE(number->GetNumber(), 1234.5);

    // Typed decimals beyond those shown stay in the value until the text is edited again.
    number->setFocus(Qt::TabFocusReason);
    number->selectAll();
    // With everything selected the typing replaces the old text. On leaving, 35,904 is shown as
    // 35,90, and a visit without typing must not cut the value down to that.
    QTest::keyClicks(number, QStringLiteral("35,904"));
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(number->text(), QStringLiteral("35,90"));
    number->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(number->GetNumber(), 35.904);
    number->setFocus(Qt::TabFocusReason);
    number->selectAll();
    // The result looks the same as the text already shown, yet the value becomes 35.90: typing
    // discards the held 35.904.
    QTest::keyClicks(number, QStringLiteral("35,90"));
    QCOMPARE(number->GetNumber(), 35.90);
}

void TestShellControls::keyPressHookFiltersTypedKeys()
{
    shell::TNumberEdit edit;
    // The hook gets the key by reference, and a null QChar swallows it. selectionStart() is -1
    // without a selection, in which case the cursor position says where the key would go.
    edit.OnKeyPress = [&edit](QObject *, QChar &key) {
        if (!shell::MaxNumber(edit.text(), 10, 2, key, edit.selectionStart() < 0
                                      ? edit.cursorPosition() : edit.selectionStart(),
                              int(edit.selectedText().size())))
            key = QChar();
    };
    // The letter is refused, and so are 5 and 6, which would be the third and fourth decimals;
    // 12,34 remains.
    QTest::keyClicks(&edit, QStringLiteral("12a,3456"));
    QCOMPARE(edit.text(), QStringLiteral("12,34"));
    // The keypad's point is the decimal key.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("7"));
    // The modifier marks the point as a keypad key. The edit must turn it into the locale's comma,
    // so 7, point, 5 reads 7.5.
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    QCOMPARE(edit.text(), QStringLiteral("7,5"));
    QCOMPARE(edit.GetNumber(), 7.5);
}

void TestShellControls::lookupButtonAnswersItsEditsKeys()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *button = new shell::TBtnPesquisa(&window);
    // From here on the button answers keys pressed in the edit; the test never sends a key to the
    // button itself.
    button->SetAssociate(edit);
    button->SetEmptyError(QStringLiteral("Não há empresa cadastrada."));
    QCOMPARE(button->Hint(), QStringLiteral("Pesquisar"));
    QSignalSpy clicks(button, &QToolButton::clicked);
    window.show();

    QTest::keyClick(edit, Qt::Key_F2);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    // One click each for F2 and Alt+Down.
    QCOMPARE(clicks.size(), 2);
    // Ordinary keys must still reach the edit and not be taken by the button.
    QTest::keyClicks(edit, QStringLiteral("01"));
    QCOMPARE(edit->text(), QStringLiteral("01"));
    // A disabled button must ignore its key, so the count stays at 2.
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F2);
    QCOMPARE(clicks.size(), 2);
}

// Supplies main() with the application object widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestShellControls)
#include "tst_shell_controls.moc"
