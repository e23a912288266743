// Offset items at scale: the real compensation screen, entering a compensation on company 01
// of a scaled demo database served by a real compserver, with the receivable boletos as offset
// items. Measures, each beside its goal:
//   - the silent reload of the offered list with 5.000 items kept (server query, transfer,
//     load, marks restored, cursor found again);
//   - mark-all and unmark-all over the whole list, with the repaints of the grid counted;
//   - the total after mark-all against the exact sum in cents of the marked items;
//   - the memory of the process with the list loaded and every item kept.
//
//   bench_offset_items [scale]     (default 3340: about 100.000 open receivable boletos)
//   bench_offset_items --db FILE   (a copy of a database made before; the 1.000.000-boleto one,
//                                   scale 11112, offers 333.121 and takes that size's goals)

#include "RawClient.h"
#include "BenchSupport.h"
#include "ServerProcess.h"

#include "data/CompServer.h"
#include "rpc/Packet.h"
#include "filters/Cli_fcm52001.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBGrid.h"
#include "platform/TDBRadioGroup.h"
#include "platform/TMaskEdit.h"
#include "screen/Cli_fcm52000.h"
#include "ScreenAccess.h"
#include "shell/Application.h"
#include "shell/BusyAnimation.h"
#include "shell/CheckResultServ.h"
#include "shell/ScriptedUiService.h"
#include "shell/ServerLogin.h"
#include "shell/Session.h"
#include "shell/TButtonFlat.h"
#include "shell/TDBDateEditPlus.h"
#include "shell/TDateEditPlus.h"
#include "shell/TNetConnection.h"
#include "shell/UiService.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>

using bench::median;
using bench::verdict;
using fcm52000::screen::TfrmCompContPag;

namespace {

constexpr int kDefaultScale = 3340;
constexpr int kRuns = 5;
constexpr int kKept = 5000;
const QString kKeys = QStringLiteral("CDFILIBOLREC;NRLANBOLREC");

// The goals by the size of the list: about 100.000 offered boletos, or a third of a million
// (every open boleto of the 1.000.000-boleto database).
struct Goals
{
    double reloadMs;
    double markAllMs;
    double memoryMb;         // the process with the list and 5.000 kept; 0: by the packet
    double packetTimes;      // the list's memory within this many times its packet; 0: none
    double afterMarkAllMb;   // the process after mark-all; 0: no goal
};

constexpr Goals kHundredThousand{1000, 500, 200, 0, 200};
constexpr Goals kThirdOfAMillion{600, 300, 0, 2, 0};

const Goals &goalsFor(int rows)
{
    return rows > 200000 ? kThirdOfAMillion : kHundredThousand;
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// This process's /proc/self/status entry in MB.
double statusMb(const char *entry)
{
    return bench::mb(bench::statusKb(0, entry));
}

QString text(platform::TClientDataSet *data, const char *field)
{
    return data->FieldByName(QString::fromLatin1(field))->AsString();
}

// The server sends cents over 100: the nearest integer of a hundred times the value gives
// them back exactly, without the screen's rounding.
qint64 cents(double value)
{
    return std::llround(value * 100);
}

// Counts what would make the grid paint: model notifications and paint events of its view.
class RepaintCounter : public QObject
{
public:
    explicit RepaintCounter(platform::TDBGrid *grid)
        : m_grid(grid)
    {
        QAbstractItemModel *model = grid->model();
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ++notifications; });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { ++notifications; });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ++notifications; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ++notifications; });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ++notifications; });
        grid->viewport()->installEventFilter(this);
    }
    void clear()
    {
        QApplication::processEvents();
        notifications = 0;
        paints = 0;
    }
    // Lets pending paints happen.
    void settle() { QApplication::processEvents(); }

    int notifications = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    platform::TDBGrid *m_grid;
};

// Heap in use, without what the allocator keeps after frees.
double heapMb()
{
    return double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0;
}

struct Bench
{
    TfrmCompContPag *screen = nullptr;
    platform::TClientDataSet *offered = nullptr;
    platform::TClientDataSet *kept = nullptr;
    double dates = 0;
    double emptyMb = 0; // the screen entering a compensation, before any item was loaded
    bool ok = true;

    double total() const
    {
        const platform::TField *total =
            reach(screen)->cdsCompensacao->FieldByName(QStringLiteral("VRTOTALCOMPPAG"));
        return total->AsFloat();
    }
    void fail(const QString &what)
    {
        std::printf("RESPOSTA ERRADA: %s\n", qPrintable(what));
        ok = false;
    }
    void check(bool condition, const QString &what)
    {
        if (!condition)
            fail(what);
    }
};

// The screen's silent reload: the receivable filter run with its stored criteria, the answer
// loaded (the marks restored by its after-open handler), the cursor found again.
void reloadOffered(Bench &b)
{
    reach(b.screen).getBoletosRec(true);
}

// The server's part of it alone: the same criteria called and checked, not loaded.
double serverCallMs(Bench &b)
{
    fcm52000::data::BoletosRecCriteria criteria;
    criteria.empresa = QStringLiteral("01");
    return elapsedMs([&] {
        const shell::BusyGuard busy(shell::Application_MainForm());
        shell::CheckResultServ(
            fcm52000::data::GetBoletosRec(*reach(b.screen)->netCompContPag, criteria));
    });
}

int markedRows(platform::TClientDataSet *data)
{
    int marked = 0;
    platform::TField *flag = data->FieldByName(QStringLiteral("IDMARCADO"));
    for (int row = 0; row < data->RowCount(); ++row)
        marked += data->ValueAt(row, flag->Index()).toString() == QLatin1String("S");
    return marked;
}

bool startScreen(Bench &b, const testutil::ServerProcess &server, shell::ScriptedUiService &ui)
{
    shell::Session session;
    session.branch = QStringLiteral("0001");
    session.databaseDriver = QStringLiteral("QSQLITE");
    session.databaseName = server.databasePath();
    shell::SetSession(session);
    shell::SetUi(&ui);
    const QString login = shell::ServerLogin(QStringLiteral("127.0.0.1"), server.port(),
                                             QStringLiteral("ADMIN"), testutil::demoPassword());
    if (!login.isEmpty()) {
        std::printf("login falhou: %s\n", qPrintable(login));
        return false;
    }
    CriaCompContPag();
    b.screen = fcm52000::screen::frmCompContPag;
    shell::SetApplicationMainForm(b.screen);
    b.screen->resize(1600, 1000);
    b.screen->show();
    b.screen->activateWindow();
    if (!QTest::qWaitForWindowActive(b.screen)) {
        std::printf("a tela nao ficou ativa\n");
        return false;
    }
    b.screen->edtCdEmpresa->setFocus();
    QTest::keyClicks(b.screen->edtCdEmpresa, QStringLiteral("01"));
    QTest::keyClick(b.screen->edtCdEmpresa, Qt::Key_Tab);
    b.screen->sbtIncluir->click();
    // Receivable boletos as the offset items, chosen as the operator does.
    QTest::mouseClick(reach(b.screen)->dbrItensComp->findChildren<QRadioButton *>().at(0),
                      Qt::LeftButton);
    b.dates = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    reach(b.screen)->dbeDtComp->SetDate(b.dates);
    reach(b.screen)->dbeDtBaixa->SetDate(b.dates);
    b.emptyMb = statusMb("VmRSS");
    // Entering the grid loads the filter's default window; the operator then widens it to
    // every due date.
    reach(b.screen)->dbgConta->setFocus();
    ui.modalAnswers << [](QDialog *dialog) {
        auto *filter = static_cast<fcm52000::filters::TfrmFiltroCntReceber *>(dialog);
        filter->show();
        filter->depDataIni->SetDate(0);
        filter->depDataFin->SetDate(0);
        QTest::mouseClick(filter->sbtConfirma, Qt::LeftButton);
        return filter->result();
    };
    reach(b.screen)->sbtFiltro->click();
    b.offered = reach(b.screen)->cdsBoletosRec;
    b.kept = reach(b.screen)->cdsBoletosMarcados;
    if (!ui.Texts(shell::ScriptedUiService::kError).isEmpty() || !reach(b.screen).Editing()) {
        std::printf("a inclusao nao comecou: %s\n",
                    qPrintable(ui.Texts(shell::ScriptedUiService::kError).join(' ')));
        return false;
    }
    return true;
}

// `count` rows spread over the offered list marked through the screen's toggle.
void keepSpread(Bench &b, int count)
{
    const qint64 rows = b.offered->RecordCount();
    for (qint64 i = 0; i < count && i < rows; ++i) {
        b.offered->SetRecNo(int(1 + i * rows / count));
        reach(b.screen).MarcaDesmarcaBolRec();
    }
}

void benchReload(Bench &b, double memoryBeforeMb)
{
    reloadOffered(b);
    const int rows = b.offered->RecordCount();
    const Goals &goals = goalsFor(rows);
    // Only its size stays: the copy would count as the list's memory.
    const double packetMb = [&] {
        const std::optional<QByteArray> packet = rpc::packetBytes(b.offered->Data());
        return packet ? packet->size() / 1048576.0 : 0;
    }();
    std::printf("lista oferecida: %d boletos a receber abertos, pacote %.1f MB\n", rows,
                packetMb);
    b.check(rows >= 100000, QStringLiteral("menos de 100.000 boletos oferecidos"));
    keepSpread(b, kKept);
    const int kept = b.kept->RecordCount();
    const qint64 keptCents = cents(b.total());
    b.offered->SetRecNo(rows / 2);
    const QString currentKey = text(b.offered, "NRLANBOLREC");

    QList<double> totals;
    QList<double> servers;
    for (int run = 0; run <= kRuns; ++run) {
        const double ms = elapsedMs([&] { reloadOffered(b); });
        const double server = serverCallMs(b);
        if (run == 0)
            continue; // warm-up
        totals += ms;
        servers += server;
        b.check(b.offered->RecordCount() == rows, QStringLiteral("a lista mudou de tamanho"));
        b.check(markedRows(b.offered) == kept, QStringLiteral("marcas nao restauradas"));
        b.check(text(b.offered, "NRLANBOLREC") == currentKey,
                QStringLiteral("o cursor nao voltou a linha em que estava"));
        b.check(cents(b.total()) == keptCents, QStringLiteral("o total mudou na recarga"));
    }
    const double reload = median(totals);
    // The list is read into the record set while it arrives, so the call alone (its packet
    // gathered in the answer) is a figure beside the reload, not a part of it.
    std::printf("recarga silenciosa com %d itens guardados: %.1f ms (a mesma chamada sozinha, "
                "sem carga, %.1f ms)  [meta <= %.0f ms: %s]\n",
                kept, reload, median(servers), goals.reloadMs, verdict(reload <= goals.reloadMs));
    QCoreApplication::processEvents(); // back in its event loop, as the screen is after a reload
    const double rss = statusMb("VmRSS");
    const double listMb = rss - memoryBeforeMb;
    const QString goal = goals.memoryMb > 0
        ? QStringLiteral("RSS <= %1 MB: %2").arg(goals.memoryMb).arg(verdict(rss <= goals.memoryMb))
        : QStringLiteral("a mais <= %1 x o pacote = %2 MB: %3")
              .arg(goals.packetTimes)
              .arg(goals.packetTimes * packetMb, 0, 'f', 1)
              .arg(verdict(listMb <= goals.packetTimes * packetMb));
    std::printf("memoria com a lista e %d itens guardados: RSS %.1f MB (%.1f MB a mais que a "
                "tela vazia; heap em uso %.1f MB)  [meta %s]\n",
                kept, rss, listMb, heapMb(), qPrintable(goal));
}

// Rows of the list that mark-all marks (entered on or before the dates), in cents.
qint64 markableCents(Bench &b, int *rows)
{
    qint64 sum = 0;
    *rows = 0;
    const int value = b.offered->FieldByName(QStringLiteral("VRFINALBREC"))->Index();
    const int entry = b.offered->FieldByName(QStringLiteral("DTENTRSAID"))->Index();
    for (int row = 0; row < b.offered->RowCount(); ++row) {
        if (b.offered->ValueAt(row, entry).toDouble() > b.dates)
            continue;
        sum += cents(b.offered->ValueAt(row, value).toDouble());
        ++*rows;
    }
    return sum;
}

void benchMarkAll(Bench &b)
{
    RepaintCounter counter(reach(b.screen)->dbgConta);
    int markable = 0;
    const qint64 expected = markableCents(b, &markable);
    QList<double> marks;
    QList<double> unmarks;
    int markPaints = 0;
    int unmarkPaints = 0;
    for (int run = 0; run <= kRuns; ++run) {
        counter.clear();
        const double unmark = elapsedMs([&] { reach(b.screen).MarcaDesmarcaTodosBolRec(false); });
        counter.settle();
        if (run > 0) {
            unmarks += unmark;
            unmarkPaints = std::max(unmarkPaints, counter.paints);
            b.check(b.kept->RecordCount() == 0 && markedRows(b.offered) == 0,
                    QStringLiteral("desmarcar todos deixou itens marcados"));
            b.check(cents(b.total()) == 0, QStringLiteral("total diferente de zero"));
        }
        counter.clear();
        const double mark = elapsedMs([&] { reach(b.screen).MarcaDesmarcaTodosBolRec(true); });
        counter.settle();
        if (run == 0)
            continue; // warm-up
        marks += mark;
        markPaints = std::max(markPaints, counter.paints);
        b.check(b.kept->RecordCount() == markable && markedRows(b.offered) == markable,
                QStringLiteral("marcar todos marcou %1 de %2").arg(b.kept->RecordCount())
                    .arg(markable));
        b.check(cents(b.total()) == expected,
                QStringLiteral("total %1 centavos, esperado %2")
                    .arg(cents(b.total()))
                    .arg(expected));
    }
    const double goalMs = goalsFor(b.offered->RecordCount()).markAllMs;
    std::printf("marcar todos (%d linhas marcaveis de %d): %.1f ms, grade repintada %d vez(es)"
                "  [meta <= %.0f ms, 1 repintura: %s]\n",
                markable, b.offered->RecordCount(), median(marks), markPaints, goalMs,
                verdict(median(marks) <= goalMs && markPaints <= 1));
    std::printf("desmarcar todos: %.1f ms, grade repintada %d vez(es)"
                "  [meta <= %.0f ms, 1 repintura: %s]\n",
                median(unmarks), unmarkPaints, goalMs,
                verdict(median(unmarks) <= goalMs && unmarkPaints <= 1));
    std::printf("total apos marcar todos: %lld centavos, soma exata %lld centavos  [meta "
                "igual: %s]\n",
                cents(b.total()), expected, verdict(cents(b.total()) == expected));
}

bool prepareDatabase(const QStringList &args, testutil::ServerProcess &server)
{
    if (args.size() > 2 && args[1] == QLatin1String("--db")) {
        if (QFile::copy(args[2], server.databasePath()))
            return true;
        std::printf("nao foi possivel copiar %s\n", qPrintable(args[2]));
        return false;
    }
    const int scale = args.size() > 1 ? qMax(1, args[1].toInt()) : kDefaultScale;
    return bench::createDemoDatabase(server.databasePath(), scale);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    std::printf("metas (mediana de %d, apos um aquecimento): 100.000 boletos com %d guardados: "
                "recarga silenciosa <= %.0f ms, marcar e desmarcar todos <= %.0f ms com uma "
                "repintura, memoria <= %.0f MB, e apos marcar todos <= %.0f MB; 333.121 "
                "boletos: recarga <= %.0f ms, marcar todos <= %.0f ms, a lista na memoria <= "
                "%.0f x o seu pacote; total exato em centavos\n",
                kRuns, kKept, kHundredThousand.reloadMs, kHundredThousand.markAllMs,
                kHundredThousand.memoryMb, kHundredThousand.afterMarkAllMb,
                kThirdOfAMillion.reloadMs, kThirdOfAMillion.markAllMs,
                kThirdOfAMillion.packetTimes);

    testutil::ServerProcess server({testutil::ServerProcess::Database::Prepared, 1, {}});
    if (!prepareDatabase(app.arguments(), server))
        return 1;
    if (!server.start()) {
        std::printf("servidor nao subiu: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    shell::ScriptedUiService ui;
    Bench b;
    if (!startScreen(b, server, ui))
        return 1;
    benchReload(b, b.emptyMb);
    benchMarkAll(b);
    QCoreApplication::processEvents();
    const double rss = statusMb("VmRSS");
    const double peak = statusMb("VmHWM");
    const double afterGoal = goalsFor(b.offered->RecordCount()).afterMarkAllMb;
    const QString goal = afterGoal > 0 ? QStringLiteral("  [meta RSS <= %1 MB: %2]")
                                             .arg(afterGoal)
                                             .arg(verdict(rss <= afterGoal))
                                       : QString();
    std::printf("memoria com a lista e todos os itens guardados (copia de cada um): RSS %.1f MB "
                "(pico %.1f MB; tela vazia %.1f MB; heap em uso %.1f MB)%s\n",
                rss, peak, b.emptyMb, heapMb(), qPrintable(goal));
    const QStringList errors = ui.Texts(shell::ScriptedUiService::kError);
    if (!errors.isEmpty())
        b.fail(QStringLiteral("mensagens mostradas: ") + errors.join(QStringLiteral(" | ")));
    std::printf("\n%s\n", b.ok ? "respostas conferidas" : "HA RESPOSTAS ERRADAS");
    shell::SetApplicationMainForm(nullptr);
    delete fcm52000::screen::frmCompContPag;
    delete fcm52000::filters::frmFiltroCntReceber;
    return b.ok ? 0 : 1;
}
