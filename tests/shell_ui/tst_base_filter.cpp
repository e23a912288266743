// The base filter dialog: options saved and loaded per dialog and per operator, an empty
// value leaving no entry; closing hides; showing runs FormActivate; Enter confirms.

#include "UiTestSupport.h"
#include "shell/Session.h"
#include "shell/TOptionList.h"
#include "shell/TfrmFiltroPadrao.h"

#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QGroupBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A filter dialog with one working list saved under "stLista", as the real filters do.
class TestFilter : public shell::TfrmFiltroPadrao
{
public:
    // The screen code becomes part of the settings group, "filtros/TST00001/" and the operator.
    // The edit goes into the criteria box so that the key test has a field to press Enter in.
    TestFilter()
    {
        lblCodTela->setText(QStringLiteral("TST00001"));
        edit = new QLineEdit(grbFiltroPadrao);
        grbFiltroPadrao->layout()->addWidget(edit);
    }
    void FormActivate() override { ++activations; }
    void FormClose() override { ++closes; }
    // Only counts, without closing the dialog, so the key test can confirm twice.
    void sbtConfirmaClick(QObject *) override { ++confirms; }
    // The list must be in Opcoes before the base handler runs, since that is what writes the
    // options out.
    void btfSaveOpcClick(QObject *sender) override
    {
        Opcoes.SetValue(QStringLiteral("stLista"), stLista);
        TfrmFiltroPadrao::btfSaveOpcClick(sender);
    }
    // The reverse order of saving: the base handler fills Opcoes first, then the list is taken
    // from it. A missing entry gives an empty string, which clears what the list held.
    void btfLoadOpcClick(QObject *sender) override
    {
        TfrmFiltroPadrao::btfLoadOpcClick(sender);
        stLista = Opcoes.Values(QStringLiteral("stLista"));
    }

    QLineEdit *edit;
    QString stLista;
    int activations = 0;
    int closes = 0;
    int confirms = 0;
};

// Changes only the operator code of the current session, which is where the dialog's settings
// group gets its last part.
void logIn(const QString &operatorCode)
{
    shell::CurrentSession().operatorCode = operatorCode;
}

} // namespace

class TestBaseFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void optionListSetsReplacesAndRemoves();
    void optionsAreKeptPerOperator();
    void savingAnEmptyListLeavesNoEntry();
    void operatorCodeCannotReachAnotherGroup();
    void closingHidesAndShowingRunsFormActivate();
    void enterConfirmsFromACriteriaEdit();

private:
    QTemporaryDir m_settingsDir;
};

// Sends every default-constructed QSettings to an INI file in the temporary directory, so the run
// neither reads nor changes the settings of the user. It must happen before the first QSettings is
// made.
void TestBaseFilter::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("compensacao-testes"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_base_filter"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestBaseFilter::optionListSetsReplacesAndRemoves()
{
    shell::TOptionList options;
    options.SetValue(QStringLiteral("stA"), QStringLiteral("1;2"));
    options.SetValue(QStringLiteral("stB"), QStringLiteral("x=y"));
    options.SetValue(QStringLiteral("stA"), QStringLiteral("3"));
    // Replacing stA keeps its place at the head. A value may hold "=": the line "stB=x=y" is split
    // at the first one and gives back "x=y".
    QCOMPARE(options.Lines(), QStringList({"stA=3", "stB=x=y"}));
    QCOMPARE(options.Values(QStringLiteral("stB")), QStringLiteral("x=y"));
    options.SetValue(QStringLiteral("stA"), QString());
    QCOMPARE(options.Lines(), QStringList({"stB=x=y"}));
    QCOMPARE(options.Values(QStringLiteral("stA")), QString());
}

void TestBaseFilter::optionsAreKeptPerOperator()
{
    TestFilter dialog;
    dialog.Initialize();

    // The operator changes after Initialize(), so this also shows that the group is worked out at
    // each save and load, not once when the dialog is built.
    logIn(QStringLiteral("ANA"));
    dialog.stLista = QStringLiteral("001;002");
    dialog.btfSaveOpc->trigger();

    // Another operator has no options of this dialog yet, then saves their own.
    logIn(QStringLiteral("BRUNO"));
    // The dialog still holds ANA's "001;002", so an empty list afterwards proves that loading
    // cleared it.
    dialog.btfLoadOpc->trigger();
    QCOMPARE(dialog.stLista, QString());
    dialog.stLista = QStringLiteral("009");
    dialog.btfSaveOpc->trigger();

    logIn(QStringLiteral("ANA"));
    dialog.stLista.clear();
    dialog.btfLoadOpc->trigger();
    QCOMPARE(dialog.stLista, QStringLiteral("001;002"));

    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("filtros/TST00001/BRUNO/stLista")).toString(),
             QStringLiteral("009"));
}

void TestBaseFilter::savingAnEmptyListLeavesNoEntry()
{
    TestFilter dialog;
    dialog.Initialize();
    logIn(QStringLiteral("CARLA"));
    dialog.stLista = QStringLiteral("A%3BB");
    dialog.btfSaveOpc->trigger();
    // The second save has to remove the entry written by the first, not store an empty text under
    // it.
    dialog.stLista.clear();
    dialog.btfSaveOpc->trigger();

    QSettings settings;
    settings.beginGroup(dialog.OptionsGroup());
    QVERIFY(settings.childKeys().isEmpty());
    settings.endGroup();
    // Text left in the dialog must give way to the missing entry when loading.
    dialog.stLista = QStringLiteral("sobra");
    dialog.btfLoadOpc->trigger();
    QCOMPARE(dialog.stLista, QString());
}

void TestBaseFilter::operatorCodeCannotReachAnotherGroup()
{
    TestFilter dialog;
    logIn(QStringLiteral("../ANA"));
    // QSettings takes "/" as a group separator. Encoded as %2F, the code stays a single level, so
    // this operator cannot end up in the group of ANA.
    QCOMPARE(dialog.OptionsGroup(), QStringLiteral("filtros/TST00001/..%2FANA"));
}

void TestBaseFilter::closingHidesAndShowingRunsFormActivate()
{
    // The QPointer turns null if closing deletes the dialog, which is what the test watches for.
    QPointer<TestFilter> dialog = new TestFilter;
    dialog->Initialize();
    dialog->show();
    QCOMPARE(dialog->activations, 1);
    dialog->sbtFechar->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->closes, 1);
    // A deletion posted by the close would wait for the event loop; sending such events now makes
    // it happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog.isNull());

    dialog->show();
    QCOMPARE(dialog->activations, 2);
    // Escape must take the same way out as the close button: hidden, with FormClose run once more.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->closes, 2);
    delete dialog;
}

void TestBaseFilter::enterConfirmsFromACriteriaEdit()
{
    TestFilter dialog;
    dialog.Initialize();
    // Keyboard focus needs an active window, so the dialog is shown and activated before the edit
    // is focused.
    QVERIFY(showActive(&dialog));
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, Qt::Key_Return);
    QCOMPARE(dialog.confirms, 1);
    QTest::keyClick(dialog.edit, Qt::Key_F10);
    QCOMPARE(dialog.confirms, 2);
    // The keys only call the handler. Closing is left to it, and this one does not close.
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestBaseFilter)
#include "tst_base_filter.moc"
