#pragma once
// A real `compserver serve` on a temporary SQLite database, or on a database of its own on
// the tests' private PostgreSQL server; stopped by the destructor.

#include "DatabaseLocation.h"

#include <QMetaType>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testutil {

// The compserver executable of this build.
QString compserverPath();
// The password of every demo operator: setting COMPSERVER_DEMO_PASSWORD, default "demo".
QString demoPassword();

// Runs `compserver` with `arguments` to its end; the exit code (-1 when it did not finish),
// with stdout and stderr in `output`.
int runCompserver(const QStringList &arguments, QString *output = nullptr,
                  int timeoutMs = 120000, const QProcessEnvironment &environment =
                                                  QProcessEnvironment::systemEnvironment());

class PostgresDatabase;

// The engines the server runs on; tests run a row per engine.
enum class Engine { SQLite, PostgreSQL };
QString engineName(Engine engine);
// Every engine, SQLite first (PostgreSQL rows skip themselves when its server is missing).
QList<Engine> engines();
// Empty when this machine can run `engine`; else why not (to skip with).
QString engineUnavailable(Engine engine);

class ServerProcess
{
public:
    enum class Database {
        Demo,     // init-db --demo (with --scale)
        Empty,    // init-db, no demo data
        Prepared, // the test writes databasePath() itself before start()
    };
    struct Options
    {
        Database database = Database::Demo;
        int scale = 1;
        QStringList serveArguments; // further options for `serve`, e.g. --max-frame
        int fileLimit = 0;          // open files allowed to the server (soft and hard), 0: as is
        Engine engine = Engine::SQLite;
        // Serve a database another ServerProcess made (several servers on one database).
        const ServerProcess *shareDatabaseOf = nullptr;
        bool readiness = false; // with the readiness check on a free port (healthPort())
        QString databaseFolder = {}; // SQLite's file there instead of the temporary folder
        // PostgreSQL: a copy of this database of the server when it has one, in place of
        // init-db; else made by init-db and copied to it (a benchmark's large demo database,
        // made once for the private server's lifetime).
        QString postgresTemplate = {};
    };

    ServerProcess();
    explicit ServerProcess(Options options);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    QString databasePath() const; // SQLite's file
    // Where the database is, for the test's own connections (with the password).
    DatabaseLocation databaseSettings() const;
    // The database options of `compserver init-db` and `serve`.
    QStringList databaseArguments() const;
    // Creates the database (unless Prepared), starts the server and waits until it listens;
    // `timeoutMs` for each of the two steps.
    bool start(int timeoutMs = 60000);
    void stop();
    // Ends it as a crash does (SIGKILL), and waits until it is gone.
    void kill();
    // Asks it to stop as a service manager does (SIGTERM); its exit code once it ended in
    // time, else -1.
    int terminate(int timeoutMs = 30000);

    bool isRunning() const;
    quint16 port() const { return m_port; }
    quint16 healthPort() const { return m_healthPort; }
    qint64 processId() const { return m_process.processId(); }
    QString errorString() const { return m_error; }
    // What the server wrote so far (stdout and stderr).
    QString output() const;

private:
    bool createDatabase(int timeoutMs);
    bool waitForPort(int timeoutMs);

    Options m_options;
    QTemporaryDir m_dir;
    std::shared_ptr<PostgresDatabase> m_postgres;
    QProcess m_process;
    QString m_error;
    quint16 m_port = 0;
    quint16 m_healthPort = 0;
};

// The HTTP status the readiness check on `healthPort` answers to GET /health; -1 without an
// answer.
int readinessStatus(quint16 healthPort);

} // namespace testutil

Q_DECLARE_METATYPE(testutil::Engine)
