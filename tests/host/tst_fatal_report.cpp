// Every fatal path of apdesk and compserver says why on standard error (their log) before the
// process ends: the crash signals sent to the real programs, a fatal Qt message while apdesk
// starts, and, through a probe with the same report, an exception nobody caught.

#include "ServerProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

struct Run
{
    QString program;
    QStringList arguments;
    QStringList environment; // NAME=value added to this process's
    int signal = 0;          // sent once the program is up; 0 lets it fail by itself
};

// The program's standard error once it has ended; empty when it did not start or end.
QString stderrOf(const Run &run, QProcess::ExitStatus *status)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : run.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0),
                           entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(run.program, run.arguments);
    if (!process.waitForStarted(10000))
        return {};
    if (run.signal != 0) {
        // Up is when it has nothing more to do at once: the server listens, apdesk waits in
        // its login dialog.
        QTest::qWait(1500);
        if (process.state() != QProcess::Running)
            return {};
        ::kill(pid_t(process.processId()), run.signal);
    }
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    *status = process.exitStatus();
    return QString::fromUtf8(process.readAllStandardError());
}

} // namespace

Q_DECLARE_METATYPE(Run)

class tst_FatalReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saysWhyBeforeItEnds_data();
    void saysWhyBeforeItEnds();

private:
    QTemporaryDir m_dir;
    QString m_database;
};

void tst_FatalReport::initTestCase()
{
    m_database = m_dir.filePath(QStringLiteral("vazio.sqlite"));
    QString output;
    QCOMPARE(testutil::runCompserver({QStringLiteral("init-db"), QStringLiteral("--db"),
                                      m_database},
                                     &output),
             0);
}

void tst_FatalReport::saysWhyBeforeItEnds_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<QStringList>("reasons"); // each must be in standard error
    const QString apdesk = QStringLiteral(APDESK_EXECUTABLE);
    const QString compserver = testutil::compserverPath();
    const QStringList serve = {QStringLiteral("serve"), QStringLiteral("--db"), m_database,
                               QStringLiteral("--port"), QStringLiteral("0")};
    const QStringList offscreen = {QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    const QStringList loginDialog = {QStringLiteral("--server-port"), QStringLiteral("1"),
                                     QStringLiteral("--db"), m_database};

    QTest::newRow("compserver, invalid memory access")
        << Run{compserver, serve, {}, SIGSEGV}
        << QStringList{"compserver: terminado pelo sinal SIGSEGV (acesso inválido à memória)"};
    QTest::newRow("compserver, aborted")
        << Run{compserver, serve, {}, SIGABRT}
        << QStringList{"compserver: terminado pelo sinal SIGABRT (execução abortada)"};
    QTest::newRow("apdesk, aborted")
        << Run{apdesk, loginDialog, offscreen, SIGABRT}
        << QStringList{"apdesk: terminado pelo sinal SIGABRT (execução abortada)"};
    QTest::newRow("apdesk, bus error")
        << Run{apdesk, loginDialog, offscreen, SIGBUS}
        << QStringList{"apdesk: terminado pelo sinal SIGBUS (erro de barramento)"};
    QTest::newRow("apdesk without its display")
        << Run{apdesk, loginDialog, {QStringLiteral("QT_QPA_PLATFORM=nenhuma")}, 0}
        << QStringList{"apdesk: erro fatal: ", "nenhuma",
                       "apdesk: terminado pelo sinal SIGABRT"};
    QTest::newRow("exception nobody caught")
        << Run{QStringLiteral(FATAL_PROBE_EXECUTABLE), {QStringLiteral("exception")}, {}, 0}
        << QStringList{"sonda: exceção não tratada: cadastro corrompido",
                       "sonda: terminado pelo sinal SIGABRT"};
    QTest::newRow("fatal message")
        << Run{QStringLiteral(FATAL_PROBE_EXECUTABLE), {QStringLiteral("fatal")}, {}, 0}
        << QStringList{"sonda: erro fatal: estado impossível: 42",
                       "sonda: terminado pelo sinal SIGABRT"};
}

void tst_FatalReport::saysWhyBeforeItEnds()
{
    QFETCH(Run, run);
    QFETCH(QStringList, reasons);
    QProcess::ExitStatus status = QProcess::NormalExit;
    const QString errors = stderrOf(run, &status);
    QVERIFY2(!errors.isEmpty(), "the program did not start, stay up or end");
    for (const QString &reason : reasons)
        QVERIFY2(errors.contains(reason), qPrintable(errors));
    // It still ends as the failure meant it to, for whoever watches the exit.
    QCOMPARE(status, QProcess::CrashExit);
}

QTEST_GUILESS_MAIN(tst_FatalReport)
#include "tst_fatal_report.moc"
