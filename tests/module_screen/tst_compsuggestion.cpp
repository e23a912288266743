// "Sugerir Itens" through the real screen against a real compserver: when the command is on,
// what it marks on small lists of both kinds (the offered rows' values set by the test), its
// texts, a search beyond the proven bound, and a suggestion on the demo data generated.

#include "ScreenFixture.h"

#include "platform/TClientDataSet.h"
#include "platform/TDBEdit.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TNotebook.h"
#include "screen/Cli_fcm52000.h"
#include "ScreenAccess.h"
#include "shell/DateValue.h"
#include "shell/QtUiService.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TBtnPesquisa.h"
#include "shell/TPageControl.h"
#include "shell/Utils.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <cmath>

using fcm52000::screen::TfrmCompContPag;
using shell::ScriptedUiService;

namespace {

using Values = QList<double>;
using Rows = QList<int>;

qint64 cents(double value)
{
    return std::llround(value * 100);
}

double number(platform::TClientDataSet *data, const char *field)
{
    return data->FieldByName(QString::fromLatin1(field))->AsFloat();
}

platform::TClientDataSet *offered(TfrmCompContPag *s, int kind)
{
    return kind == 0 ? reach(s)->cdsBoletosRec : reach(s)->cdsDebitos;
}

platform::TDBGrid *grid(TfrmCompContPag *s, int kind)
{
    return kind == 0 ? reach(s)->dbgConta : reach(s)->dbgLancCCorr;
}

const char *valueField(int kind)
{
    return kind == 0 ? "VRFINALBREC" : "VRMOVIDEBI";
}

Rows markedRows(platform::TClientDataSet *data)
{
    Rows rows;
    const int flag = data->FieldByName(QStringLiteral("IDMARCADO"))->Index();
    for (int row = 0; row < data->RowCount(); ++row) {
        if (data->ValueAt(row, flag).toString() == QLatin1String("S"))
            rows << row;
    }
    return rows;
}

// More offered receivables than are ever searched set by set: the demo's, and copies of the
// first under other numbers.
void growReceivables(TfrmCompContPag *s)
{
    platform::TClientDataSet *data = reach(s)->cdsBoletosRec;
    for (int copy = 0; data->RecordCount() <= 45; ++copy) {
        QVariantList row;
        data->First();
        for (int i = 0; i < data->FieldCount(); ++i)
            row << data->Fields(i)->AsVariant();
        data->Append();
        for (int i = 0; i < data->FieldCount(); ++i)
            data->Fields(i)->SetAsVariant(row[i]);
        data->FieldByName(QStringLiteral("NRLANBOLREC"))
            ->SetAsString(QStringLiteral("9%1").arg(copy));
        data->Post();
    }
}

QString status(TfrmCompContPag *s)
{
    return s->statusBar()->currentMessage();
}

} // namespace

class tst_CompSuggestion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void commandIsOnOnlyInTheItemsWithAPayableSelected();
    void suggestsOnSmallLists_data();
    void suggestsOnSmallLists();
    void beyondTheBoundShowsProgressAndSaysItIsNotProven();
    void realDialogsLeaveTheFocusAndTheListAsTheyWere();
    void demoSuggestionSettlesThePayableAndGenerates();

private:
    // A new compensation of supplier F001 on its payable boleto 0001/`payable`, types,
    // account 001, both dates `date`, and the items of `kind` (0 receivable boletos, 1 bank
    // debits) loaded through their filter, with the focus in their grid.
    TfrmCompContPag *enterCompensation(const QString &payable, int kind, double date);
    // Only the first rows of the offered list count, worth `values`: the others are made
    // worth nothing; rows in `late` are entered after the dates, row i falls due on the day
    // dues[i] (or all on one day).
    void setOffered(TfrmCompContPag *s, int kind, const Values &values, const Rows &late,
                    const QList<double> &dues, double date);
    void setNetValue(TfrmCompContPag *s, double net);
    // Over 40 receivables worth about 90.000.000,00 each and a payable of 300.000.000,01: a
    // search beyond the proven bound. The values set.
    Values beyondTheBound(TfrmCompContPag *s, double date);
    QStringList errors() const { return m_fixture.ui.Texts(ScriptedUiService::kError); }

    ScreenFixture m_fixture;
};

void tst_CompSuggestion::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void tst_CompSuggestion::cleanup()
{
    const QStringList behindBusy = m_fixture.shownBehindBusy();
    ScreenFixture::closeAll();
    m_fixture.ui.Reset();
    QVERIFY2(behindBusy.isEmpty(), qPrintable(behindBusy.join(QLatin1Char('\n'))));
}

TfrmCompContPag *tst_CompSuggestion::enterCompensation(const QString &payable, int kind,
                                                       double date)
{
    TfrmCompContPag *s = m_fixture.openScreen();
    if (!s)
        return nullptr;
    enterCompany(s, QStringLiteral("01"));
    s->sbtIncluir->click();
    m_fixture.ui.pickOneAnswers
        << ScriptedUiService::Key(QStringLiteral("CDFORNECED"), QStringLiteral("F001"));
    reach(s)->btpForneced->click();
    if (!reach(s)->cdsBoletosPag->Locate(QStringLiteral("CDFILIBPAG;NRLANBOLPAG"),
                                  {QStringLiteral("0001"), payable}))
        return nullptr;
    reach(s)->dbgContaPag->setFocus();
    QTest::keyClick(reach(s)->dbgContaPag, Qt::Key_Space);
    enterTypesAndDates(s, kind, date);
    grid(s, kind)->setFocus();
    if (!errors().isEmpty() || !reach(s).Editing() || reach(s)->cdsBolPag->IsEmpty())
        return nullptr;
    return s;
}

void tst_CompSuggestion::setOffered(TfrmCompContPag *s, int kind, const Values &values,
                                    const Rows &late, const QList<double> &dues, double date)
{
    platform::TClientDataSet *data = offered(s, kind);
    const QString value = QString::fromLatin1(valueField(kind));
    const QString due = kind == 0 ? QStringLiteral("DTVENBOLREC") : QStringLiteral("DTMOVIDEBI");
    int row = 0;
    for (data->First(); !data->Eof(); data->Next(), ++row) {
        data->Edit();
        data->FieldByName(value)->SetAsFloat(row < values.size() ? values[row] : 0);
        data->FieldByName(due)->SetAsDateTime(dues.isEmpty() ? date : dues.value(row, date));
        if (kind == 0) {
            data->FieldByName(QStringLiteral("DTENTRSAID"))
                ->SetAsDateTime(late.contains(row) ? date + 1 : date - 10);
        }
        data->Post();
    }
    data->First();
}

void tst_CompSuggestion::setNetValue(TfrmCompContPag *s, double net)
{
    reach(s)->cdsBolPag->Edit();
    reach(s)->cdsBolPag->FieldByName(QStringLiteral("VRFINALBPAG"))->SetAsFloat(net);
    reach(s)->cdsBolPag->Post();
}

Values tst_CompSuggestion::beyondTheBound(TfrmCompContPag *s, double date)
{
    growReceivables(s);
    Values huge;
    for (int i = 0; i < reach(s)->cdsBoletosRec->RecordCount(); ++i)
        huge << 90'000'000.00 + 13.37 * i;
    setOffered(s, 0, huge, {}, {}, date);
    setNetValue(s, 300'000'000.01);
    return huge;
}

void tst_CompSuggestion::commandIsOnOnlyInTheItemsWithAPayableSelected()
{
    const double today = sessionToday();
    TfrmCompContPag *s = enterCompensation(QStringLiteral("14"), 0, today);
    QVERIFY(s);
    QVERIFY(s->mnuOperacao->actions().contains(reach(s)->mnuSugerir));
    QCOMPARE(reach(s)->mnuSugerir->text().remove('&'), QStringLiteral("Sugerir Itens"));
    // No command of the screen shares its shortcut.
    for (QAction *other : s->actions()) {
        if (other != reach(s)->mnuSugerir)
            QVERIFY(!other->shortcuts().contains(reach(s)->mnuSugerir->shortcut()));
    }
    QVERIFY(reach(s)->mnuSugerir->isEnabled());

    // Out of the items area: off.
    reach(s)->dbgContaPag->setFocus();
    QVERIFY(!reach(s)->mnuSugerir->isEnabled());
    // No payable boleto selected: off in the items too.
    QTest::keyClick(reach(s)->dbgContaPag, Qt::Key_Space);
    QVERIFY(reach(s)->cdsBolPag->IsEmpty());
    reach(s)->dbgConta->setFocus();
    QVERIFY(!reach(s)->mnuSugerir->isEnabled());
    reach(s)->dbgContaPag->setFocus();
    QTest::keyClick(reach(s)->dbgContaPag, Qt::Key_Space);
    // Bank debits count as well.
    QTest::mouseClick(reach(s)->dbrItensComp->findChildren<QRadioButton *>().at(1), Qt::LeftButton);
    reach(s)->dbgLancCCorr->setFocus();
    QVERIFY(reach(s)->mnuSugerir->isEnabled());

    // After the entry is cancelled: off, and the shortcut does nothing.
    m_fixture.ui.questions << shell::mrYes;
    s->sbtCancelar->click();
    QVERIFY(!reach(s).Editing());
    QVERIFY(!reach(s)->mnuSugerir->isEnabled());
    QVERIFY(errors().isEmpty());
}

void tst_CompSuggestion::suggestsOnSmallLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Rows>("late");       // receivables entered after the dates
    QTest::addColumn<QList<double>>("dues"); // days after the compensation date
    QTest::addColumn<Rows>("byHand");     // marked with Space first
    QTest::addColumn<double>("net");
    QTest::addColumn<int>("answer");      // to the question, if one is asked
    QTest::addColumn<QString>("question");
    QTest::addColumn<Rows>("marked");
    QTest::addColumn<QString>("said");

    const QList<double> sameDay;
    QTest::newRow("three receivables, exact")
        << 0 << Values{1000.00, 2000.00, 700.00, 2351.29} << Rows{} << sameDay << Rows{}
        << 5351.29 << 0 << QString() << Rows{0, 1, 3}
        << "3 itens sugeridos: 5.351,29, valor exato";
    QTest::newRow("fractions of a cent count as the total counts them")
        << 0 << Values{1.006, 2.00, 3.00, 1.004} << Rows{} << sameDay << Rows{} << 6.01 << 0
        << QString() << Rows{0, 1, 2} << "3 itens sugeridos: 6,01, valor exato";
    QTest::newRow("a receivable entered after the dates is never suggested")
        << 0 << Values{5351.29, 5000.00, 351.29} << Rows{0} << sameDay << Rows{} << 5351.29
        << 0 << QString() << Rows{1, 2} << "2 itens sugeridos: 5.351,29, valor exato";
    QTest::newRow("marks by hand are kept and completed")
        << 0 << Values{4351.29, 1000.00, 5351.29} << Rows{} << sameDay << Rows{1} << 5351.29
        << 0 << QString() << Rows{0, 1} << "1 item sugerido: 4.351,29, valor exato";
    QTest::newRow("the total already reaches the net value")
        << 0 << Values{5351.29, 100.00} << Rows{} << sameDay << Rows{0} << 5351.29 << 0
        << QString() << Rows{0}
        << "O total a compensar já alcança o valor líquido da conta: nada a sugerir.";
    QTest::newRow("ties go to the oldest due date, and say so")
        << 0 << Values{5351.29, 5351.29, 5351.29} << Rows{} << QList<double>{5, 1, 3}
        << Rows{} << 5351.29 << 0 << QString() << Rows{1}
        << "1 item sugerido: 5.351,29, valor exato; há outra combinação com 1 item que "
           "também serve: confira";
    QTest::newRow("none exact: yes marks the closest below")
        << 0 << Values{2000.00, 3000.00, 349.90, 10.00} << Rows{} << sameDay << Rows{}
        << 5351.29 << int(shell::mrYes)
        << "Não há combinação exata. Marcar 3 itens que somam 5.349,90 (faltam 1,39)?"
        << Rows{0, 1, 2} << "3 itens sugeridos: 5.349,90, faltam 1,39";
    QTest::newRow("none exact: no changes nothing")
        << 0 << Values{2000.00, 3000.00, 349.90} << Rows{} << sameDay << Rows{} << 5351.29
        << int(shell::mrNo)
        << "Não há combinação exata. Marcar 3 itens que somam 5.349,90 (faltam 1,39)?"
        << Rows{} << "Não há combinação exata; nada foi marcado.";
    QTest::newRow("nothing fits")
        << 0 << Values{6000.00} << Rows{} << sameDay << Rows{} << 5351.29 << 0 << QString()
        << Rows{} << "Não há combinação exata: nenhum item oferecido cabe em 5.351,29.";
    QTest::newRow("bank debits, exact, no date rule")
        << 1 << Values{351.29, 2500.00, 2500.00} << Rows{} << sameDay << Rows{} << 5351.29
        << 0 << QString() << Rows{0, 1, 2} << "3 itens sugeridos: 5.351,29, valor exato";
    QTest::newRow("bank debits, marks by hand kept")
        << 1 << Values{5000.00, 351.29, 5351.29} << Rows{} << sameDay << Rows{0} << 5351.29
        << 0 << QString() << Rows{0, 1} << "1 item sugerido: 351,29, valor exato";
}

// The marks end as if made by hand: the kept set, the total (each item rounded to cents) and,
// for receivables, the dates locked.
void tst_CompSuggestion::suggestsOnSmallLists()
{
    QFETCH(int, kind);
    QFETCH(Values, values);
    QFETCH(Rows, late);
    QFETCH(QList<double>, dues);
    QFETCH(Rows, byHand);
    QFETCH(double, net);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(Rows, marked);
    QFETCH(QString, said);
    const double today = sessionToday();
    TfrmCompContPag *s = enterCompensation(QStringLiteral("14"), kind, today);
    QVERIFY(s);
    platform::TClientDataSet *data = offered(s, kind);
    QVERIFY(data->RecordCount() >= values.size());
    QList<double> dueDays;
    for (double d : dues)
        dueDays << today + d;
    setOffered(s, kind, values, late, dueDays, today);
    setNetValue(s, net);
    for (int row : byHand) {
        data->SetRecNo(row + 1);
        QTest::keyClick(grid(s, kind), Qt::Key_Space);
    }
    data->SetRecNo(2);
    const qint64 before = cents(number(reach(s)->cdsCompensacao, "VRTOTALCOMPPAG"));
    if (answer)
        m_fixture.ui.questions << answer;
    m_fixture.ui.calls.clear();
    // What would make the grid repaint: the marks come in one go.
    QAbstractItemModel *model = grid(s, kind)->model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);

    QTest::keyClick(grid(s, kind), Qt::Key_G, Qt::ControlModifier);

    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QVERIFY2(changed.count() + reset.count() + layout.count() <= 1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(changed.count()).arg(reset.count())
                            .arg(layout.count())));
    QCOMPARE(m_fixture.ui.Texts(ScriptedUiService::kQuestion),
             question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(status(s), said);
    QCOMPARE(markedRows(data), marked);
    QCOMPARE(data->RecNo(), 2); // the cursor stays where it was
    platform::TClientDataSet *kept =
        kind == 0 ? reach(s)->cdsBoletosMarcados : reach(s)->cdsLancMarcados;
    QCOMPARE(kept->RecordCount(), marked.size());
    qint64 sum = 0;
    for (int row : marked)
        sum += cents(shell::RoundDec(values[row], 2));
    QCOMPARE(cents(number(reach(s)->cdsCompensacao, "VRTOTALCOMPPAG")),
             marked.isEmpty() ? before : sum);
    if (kind == 0)
        QCOMPARE(reach(s)->dbeDtComp->isEnabled(), marked.isEmpty());
    // A mark by hand afterwards: what the status line said no longer holds.
    QTest::keyClick(grid(s, kind), Qt::Key_Space);
    QCOMPARE(status(s), QString());
}

// Beyond the proven bound the search runs under a progress dialog; cancelled at once, it
// offers the best it found and says that it is not proven.
void tst_CompSuggestion::beyondTheBoundShowsProgressAndSaysItIsNotProven()
{
    const double today = sessionToday();
    TfrmCompContPag *s = enterCompensation(QStringLiteral("14"), 0, today);
    QVERIFY(s);
    beyondTheBound(s, today);
    m_fixture.ui.progressCancels << true;
    m_fixture.ui.questions << shell::mrNo;

    QTest::keyClick(reach(s)->dbgConta, Qt::Key_G, Qt::ControlModifier);

    QCOMPARE(m_fixture.ui.Texts(ScriptedUiService::kProgress),
             QStringList{"Procurando os itens que somam 300.000.000,01..."});
    const QStringList asked = m_fixture.ui.Texts(ScriptedUiService::kQuestion);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("A busca parou antes de provar se há combinação exata; este é "
                                 "o melhor resultado encontrado, sem prova. Marcar 3 itens"),
             qPrintable(asked[0]));
    QVERIFY(markedRows(reach(s)->cdsBoletosRec).isEmpty());
    QCOMPARE(status(s), QStringLiteral("Não há combinação exata; nada foi marcado."));
}

// The same with the real dialogs, answered as an operator does: Cancel in the progress
// dialog, Sim to the question. The focus is back in the grid, nothing reloaded the list, and
// what was found is marked.
void tst_CompSuggestion::realDialogsLeaveTheFocusAndTheListAsTheyWere()
{
    const double today = sessionToday();
    TfrmCompContPag *s = enterCompensation(QStringLiteral("14"), 0, today);
    QVERIFY(s);
    platform::TClientDataSet *data = reach(s)->cdsBoletosRec;
    const Values huge = beyondTheBound(s, today);
    QVERIFY(showActive(s));
    reach(s)->dbgConta->setFocus();

    shell::QtUiService real;
    shell::SetUi(&real);
    QStringList seen;
    QTimer operatorHands;
    connect(&operatorHands, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *progress = qobject_cast<QProgressDialog *>(modal)) {
            if (!seen.contains(QStringLiteral("progress")))
                QTest::keyClick(progress, Qt::Key_Escape);
            seen << QStringLiteral("progress");
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QLatin1String("&Sim"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    });
    operatorHands.start(20);
    QTest::keyClick(reach(s)->dbgConta, Qt::Key_G, Qt::ControlModifier);
    operatorHands.stop();
    shell::SetUi(&m_fixture.ui);

    QVERIFY(seen.contains(QStringLiteral("progress")));
    QVERIFY2(seen.last().startsWith(QStringLiteral("A busca parou antes de provar")),
             qPrintable(seen.join('|')));
    // The window keeps the grid as its focus; active again (no window manager does it here),
    // the focus is back there without entering the items area anew, which would reload them.
    QCOMPARE(s->focusWidget(), reach(s)->dbgConta);
    s->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), reach(s)->dbgConta, 1000);
    QCOMPARE(cents(number(data, "VRFINALBREC")), cents(huge[0]));
    QCOMPARE(data->RecordCount(), huge.size());
    const Rows marked = markedRows(data);
    QVERIFY(!marked.isEmpty());
    qint64 sum = 0;
    for (int row : marked)
        sum += cents(huge[row]);
    QCOMPARE(cents(number(reach(s)->cdsCompensacao, "VRTOTALCOMPPAG")), sum);
    QVERIFY(status(s).contains(QStringLiteral("faltam")));
    QVERIFY(errors().isEmpty());
}

// On the demo's own list: the payable boleto 0001/14 (5.351,29) settled exactly by the
// suggestion, then generated.
void tst_CompSuggestion::demoSuggestionSettlesThePayableAndGenerates()
{
    const double today = sessionToday();
    TfrmCompContPag *s = enterCompensation(QStringLiteral("14"), 0, today);
    QVERIFY(s);
    const qint64 net = cents(number(reach(s)->cdsBolPag, "VRFINALBPAG"));
    QCOMPARE(net, qint64(535129));

    reach(s)->mnuSugerir->trigger();

    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QVERIFY2(status(s).contains(QStringLiteral(": 5.351,29, valor exato")), qPrintable(status(s)));
    QCOMPARE(cents(number(reach(s)->cdsCompensacao, "VRTOTALCOMPPAG")), net);
    const Rows marked = markedRows(reach(s)->cdsBoletosRec);
    QVERIFY(!marked.isEmpty());
    QCOMPARE(reach(s)->cdsBoletosMarcados->RecordCount(), marked.size());
    QCOMPARE(reach(s)->dbeVrTotComp->text(), QStringLiteral("5.351,29"));

    s->sbtConfirmar->click();
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));
    QVERIFY(!reach(s).Editing());
    QCOMPARE(s->pgcPadrao->ActivePage(), s->tshFolhaDados);
    QCOMPARE(reach(s)->cdsCompensacao->FieldByName(QStringLiteral("NRLANBOLPAG"))->AsString(),
             QStringLiteral("14"));
    QCOMPARE(cents(number(reach(s)->cdsCompensacao, "VRTOTALCOMPPAG")), net);
    QCOMPARE(int(number(reach(s)->cdsCompensacao, "QTITENSCOMPPAG")), marked.size());
}

QTEST_MAIN(tst_CompSuggestion)
#include "tst_compsuggestion.moc"
