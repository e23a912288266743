/*
 * Prepares a database, runs the server executable on it as a child process and learns the chosen
 * ports from files in a temporary folder. Starting goes through database creation, launch and a
 * wait for the port file, and stops at the first step that fails, leaving the reason in the error
 * string. The database getters follow a shared instance to the one that made the database, so that
 * one must outlive its sharers. The server's output goes to a log file, which also supplies the
 * details of startup errors.
 */
#include "ServerProcess.h"
#include "PostgresDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <sys/resource.h>

namespace testutil {

QString compserverPath()
{
    return QStringLiteral(COMPSERVER_EXECUTABLE);
}

QString demoPassword()
{
    return qEnvironmentVariable("COMPSERVER_DEMO_PASSWORD", QStringLiteral("demo"));
}

// Also returns -1 when the program could not be started or was ended by a signal, so -1 alone
// doesn't mean a timeout.
int runCompserver(const QStringList &arguments, QString *output, int timeoutMs,
                  const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(compserverPath(), arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished)
        process.kill();
    // Filled on failure too, with whatever was read by then.
    if (output)
        *output = QString::fromUtf8(process.readAll());
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString engineName(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

QList<Engine> engines()
{
    return {Engine::SQLite, Engine::PostgreSQL};
}

QString engineUnavailable(Engine engine)
{
    QString why;
    if (engine == Engine::PostgreSQL && !postgresAvailable(&why))
        return QStringLiteral("PostgreSQL: ") + why;
    return {};
}

ServerProcess::ServerProcess() : ServerProcess(Options{}) {}

ServerProcess::ServerProcess(Options options) : m_options(std::move(options))
{
    // Into a file, not a pipe: a test that never reads would block a chatty server.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Each start truncates this file, so output() covers the latest run only.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("compserver.log")));
}

ServerProcess::~ServerProcess()
{
    stop();
}

// A shared database comes first, then the given folder, then the temporary one: databaseFolder
// "/data" gives "/data/compserver.db".
QString ServerProcess::databasePath() const
{
    if (m_options.shareDatabaseOf)
        return m_options.shareDatabaseOf->databasePath();
    if (!m_options.databaseFolder.isEmpty())
        return m_options.databaseFolder + QStringLiteral("/compserver.db");
    return m_dir.filePath(QStringLiteral("compserver.db"));
}

// The PostgreSQL database exists only once createDatabase() has made it. Before that, the settings
// name the SQLite path whatever the engine, so ask after start().
DatabaseLocation ServerProcess::databaseSettings() const
{
    if (m_options.shareDatabaseOf)
        return m_options.shareDatabaseOf->databaseSettings();
    if (m_postgres)
        return m_postgres->settings();
    DatabaseLocation settings;
    settings.name = databasePath();
    return settings;
}

QStringList ServerProcess::databaseArguments() const
{
    if (m_options.shareDatabaseOf)
        return m_options.shareDatabaseOf->databaseArguments();
    if (m_postgres)
        return m_postgres->compserverArguments();
    return {QStringLiteral("--db"), databasePath()};
}

bool ServerProcess::start(int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    if (!createDatabase(timeoutMs))
        return false;
    const QString portFile = m_dir.filePath(QStringLiteral("port"));
    // waitForPort() takes the first file it can open as the answer, so one left by an earlier run
    // would give a dead port.
    QFile::remove(portFile);
    // Port 0 lets the system pick a free port, so servers running side by side don't collide; the
    // port file tells which one it was.
    QStringList arguments = QStringList{QStringLiteral("serve")} + databaseArguments()
                            + QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                          QStringLiteral("--port-file"), portFile};
    // Tests run side by side on one PostgreSQL server: each process holds a few connections
    // (docs/operations.md, "Database connections of a process"), not 2 per core.
    if (databaseSettings().isPostgres()) {
        arguments << QStringLiteral("--threads") << QStringLiteral("4")
                  << QStringLiteral("--db-pool") << QStringLiteral("8");
    }
    if (m_options.readiness) {
        arguments << QStringLiteral("--health-port") << QStringLiteral("0")
                  << QStringLiteral("--health-port-file")
                  << m_dir.filePath(QStringLiteral("health-port"));
    }
    arguments += m_options.serveArguments;
    if (m_options.fileLimit > 0) {
        const rlim_t files = rlim_t(m_options.fileLimit);
        // Runs in the child before the server's program is loaded, so the test process keeps its
        // own limit. The number is captured by value.
        m_process.setChildProcessModifier([files] {
            const rlimit limit{files, files};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    }
    m_process.start(compserverPath(), arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    return waitForPort(timeoutMs);
}

// A prepared or shared database is left alone. Otherwise init-db runs, except when a new
// PostgreSQL database was copied from an existing template.
bool ServerProcess::createDatabase(int timeoutMs)
{
    if (m_options.database == Database::Prepared || m_options.shareDatabaseOf)
        return true;
    const QString &kept = m_options.postgresTemplate;
    const bool postgres = m_options.engine == Engine::PostgreSQL;
    if (postgres && !m_postgres) {
        const bool copy = !kept.isEmpty() && PostgresDatabase::exists(kept);
        auto database = std::make_shared<PostgresDatabase>();
        if (!database->create(&m_error, copy ? kept : QString()))
            return false;
        // Must be set before databaseArguments() is called below, or init-db would be given the
        // SQLite file.
        m_postgres = std::move(database);
        if (copy)
            return true;
    }
    QStringList arguments = QStringList{QStringLiteral("init-db")} + databaseArguments();
    if (m_options.database == Database::Demo) {
        arguments << QStringLiteral("--demo") << QStringLiteral("--scale")
                  << QString::number(m_options.scale);
    }
    QString output;
    const int code = runCompserver(arguments, &output, timeoutMs);
    // SQLite, or PostgreSQL without a template name, is done here. With a name, the fresh database
    // is also kept as the template, and failing to keep it fails the start.
    if (code == 0)
        return !postgres || kept.isEmpty() || m_postgres->keepCopyAs(kept, &m_error);
    m_error = QStringLiteral("init-db failed (%1): %2").arg(code).arg(output);
    return false;
}

// Polls until the port file can be opened, the server ends or the time is up.
bool ServerProcess::waitForPort(int timeoutMs)
{
    QFile portFile(m_dir.filePath(QStringLiteral("port")));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (portFile.open(QIODevice::ReadOnly)) {
            // Read once, without another try: empty or non-numeric text gives 0 and fails the
            // start, so the file must be complete when it appears.
            m_port = quint16(portFile.readAll().trimmed().toUInt());
            // Written before the port file.
            QFile healthFile(m_dir.filePath(QStringLiteral("health-port")));
            if (m_options.readiness && healthFile.open(QIODevice::ReadOnly))
                m_healthPort = quint16(healthFile.readAll().trimmed().toUInt());
            if (m_port != 0 && (!m_options.readiness || m_healthPort != 0))
                return true;
            m_error = QStringLiteral("compserver wrote no port: ") + output();
            return false;
        }
        // Serves as the 50 ms pause between polls and also notices a server that died, so its exit
        // code and output are reported without waiting for the whole timeout.
        if (m_process.waitForFinished(50)) {
            m_error = QStringLiteral("compserver ended (%1): %2")
                          .arg(m_process.exitCode()).arg(output());
            return false;
        }
    }
    m_error = QStringLiteral("compserver did not listen in time: ") + output();
    return false;
}

// Does nothing when the process has already ended, so the destructor may follow kill() or
// terminate(). A server that ignores the request for 10 seconds is killed.
void ServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int readinessStatus(quint16 healthPort)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, healthPort);
    if (!socket.waitForConnected(2000))
        return -1;
    socket.write("GET /health HTTP/1.0\r\n\r\n");
    QByteArray reply;
    // Ends when the server closes the connection after its reply, or after 5 seconds of silence.
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    reply += socket.readAll();
    // "HTTP/1.0 200 OK"
    const QList<QByteArray> status = reply.left(reply.indexOf('\r')).split(' ');
    // The example line splits into three parts, and the second gives 200. An empty reply splits
    // into one empty part and gives -1.
    return status.size() >= 2 ? status[1].toInt() : -1;
}

void ServerProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

// Unlike stop(), it never kills: after a timeout the server may still be running. Death by a
// signal counts as -1 too, so a real exit code shows that the server ended by itself.
int ServerProcess::terminate(int timeoutMs)
{
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

bool ServerProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

// Reads the whole log again at each call, also while the server runs; an unreadable log gives an
// empty string.
QString ServerProcess::output() const
{
    QFile log(m_dir.filePath(QStringLiteral("compserver.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace testutil
