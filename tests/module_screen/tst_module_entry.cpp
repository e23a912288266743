// The module's entries through the real library, as the host calls them: IniProc twice
// leaves one screen; after the operator closed it, IniProc makes a new one.

#include "shell/Application.h"
#include "shell/Session.h"

#include <QLibrary>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTcpServer>
#include <QtTest>

// One slot plays the host: it fills the shell's session, main form and MDI area first, then loads
// the module and calls its entry by resolved address. The exported screen pointer, the exported
// flag and the area's window list must agree after each open and close.
class tst_ModuleEntry : public QObject
{
    Q_OBJECT

private slots:
    void iniProcKeepsOneScreenAndRecreatesAClosedOne();
};

void tst_ModuleEntry::iniProcKeepsOneScreenAndRecreatesAClosedOne()
{
    // A port nobody listens on: the screen opens its connection without raising.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    shell::Session session;
    session.serverHost = QStringLiteral("127.0.0.1");
    session.serverPort = probe.serverPort();
    probe.close();
    shell::SetSession(session);

    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    shell::SetApplicationMainForm(&main);
    shell::SetMdiArea(area);
    main.show();

    QLibrary library(QStringLiteral(FCM52000_LIBRARY));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Entry = void (*)();
    auto iniProc = reinterpret_cast<Entry>(library.resolve("IniProc"));
    // Resolving a variable yields its address, hence the extra pointer level: each later read of
    // *screen or *created sees the module's present value, not a snapshot.
    auto **screen = reinterpret_cast<QWidget **>(library.resolve("frmCompContPag"));
    auto *created = reinterpret_cast<bool *>(library.resolve("boIdCriado"));
    QVERIFY(iniProc && screen && created && library.resolve("CriaCompContPag"));
    QVERIFY(!*created && !*screen);

    iniProc();
    QWidget *first = *screen;
    QVERIFY(first && *created);
    iniProc();
    QCOMPARE(*screen, first);
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(area->subWindowList().first()->isMaximized());

    area->subWindowList().first()->close();
    // The pointer may be cleared only once the event loop runs, so the check is retried while
    // events are processed.
    QTRY_VERIFY(*screen == nullptr);
    QVERIFY(!*created);
    QVERIFY(area->subWindowList().isEmpty());

    iniProc();
    QVERIFY(*screen && *created);
    QCOMPARE(area->subWindowList().size(), 1);
    area->subWindowList().first()->close();
    QTRY_VERIFY(*screen == nullptr);
    // Both widgets are locals about to be destroyed, so the shell must let go of them before the
    // function returns.
    shell::SetMdiArea(nullptr);
    shell::SetApplicationMainForm(nullptr);
}

QTEST_MAIN(tst_ModuleEntry)
#include "tst_module_entry.moc"
