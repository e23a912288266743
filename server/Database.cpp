#include "Database.h"
#include "Logging.h"
#include "SqliteKeptMap.h"
#include "methods/SqliteRows.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

namespace server {

namespace {

// The whole file of a large database (SQLite caps it at its own limit, 2 GB by default): the
// list indexes lie towards the end of the file, where a smaller map would leave every page to a
// read call.
constexpr qint64 kMmapBytes = 2048LL * 1024 * 1024;
constexpr int kCacheKib = 32 * 1024;
constexpr int kStatementJournalBytes = 32 * 1024 * 1024;
constexpr qint64 kLogBytesKept = 64LL * 1024 * 1024;
constexpr qint64 kMinGrowthStep = 1024LL * 1024;
constexpr qint64 kMaxGrowthStep = 64LL * 1024 * 1024;

QString openFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(path, reason);
}

bool applySqlitePragmas(QSqlDatabase &db, QString *reason)
{
    const QStringList pragmas = {
        QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs),
        QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("PRAGMA synchronous = FULL"),
        QStringLiteral("PRAGMA foreign_keys = ON"),
        // Large lists read pages straight from the mapped file instead of one read call each.
        QStringLiteral("PRAGMA mmap_size = %1").arg(kMmapBytes),
        // Room for the pages a large generation changes and the ones it reads from the log,
        // so that none goes to the log before its commit. Filled only by those (reads of the
        // file come from the map).
        QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKib),
        // A log grown under steady writes (WalCheckpointer) shrinks back to this once reset.
        QStringLiteral("PRAGMA journal_size_limit = %1").arg(kLogBytesKept),
    };
    QSqlQuery query(db);
    for (const QString &pragma : pragmas) {
        if (!query.exec(pragma)) {
            *reason = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Opens the connection and sets up its session; the reason why not, or empty.
QString connectPostgres(QSqlDatabase &db)
{
    if (!db.open())
        return db.lastError().text();
    // Parallel workers only for the large lists: starting them cost a client's short list
    // more than its whole query (the planner's own price of a start is a tenth of this).
    // A statement prepared once is planned for each call's values: the same list text
    // covers a week and every open boleto, which want different plans.
    QSqlQuery query(db);
    for (const QString &setting : {QStringLiteral("SET TIME ZONE 'UTC'"),
                                   QStringLiteral("SET parallel_setup_cost = 10000"),
                                   QStringLiteral("SET plan_cache_mode = force_custom_plan")}) {
        if (!query.exec(setting))
            return query.lastError().text();
    }
    return {};
}

// Every connection that may copy the log into the file (a checkpoint) grows and truncates it
// in the same steps, so its size stays put between steps and the others keep their maps.
void growInSteps(const QSqlDatabase &db)
{
    sqlite3 *handle = methods::SqliteRows::handleOf(db);
    if (!handle)
        return;
    int step = int(sqliteGrowthStep(QFileInfo(db.databaseName()).size()));
    sqlite3_file_control(handle, "main", SQLITE_FCNTL_CHUNK_SIZE, &step);
}

QSqlDatabase openPostgres(const QString &connectionName, const DatabaseSettings &settings,
                          QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(kPostgresDriver, connectionName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.name);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // A cut network shows as an error within seconds, on an idle connection too, instead of
    // after the system's TCP timeouts.
    db.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives_idle=30;"
                                        "keepalives_interval=10;keepalives_count=3;"
                                        "tcp_user_timeout=15000"));
    const QString reason =
        db.isValid() ? connectPostgres(db)
                     : QStringLiteral("o driver QPSQL do Qt não está instalado (pacote "
                                      "libqt6sql6-psql).");
    if (reason.isEmpty())
        return db;
    *error = openFailure(settings.describe(), reason);
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    return {};
}

} // namespace

qint64 sqliteGrowthStep(qint64 fileBytes)
{
    qint64 step = kMinGrowthStep;
    while (step < fileBytes / 16 && step < kMaxGrowthStep)
        step *= 2;
    return step;
}

QSqlDatabase openDatabase(const QString &connectionName, const DatabaseSettings &settings,
                          OpenMode mode, QString *error)
{
    if (settings.isPostgres())
        return openPostgres(connectionName, settings, error);
    return openDatabase(connectionName, settings.name, mode, error);
}

void configureSqlite()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // Each connection is opened, used and closed by one thread: SQLite's own lock around every
    // call (a list reads three values per column of each row) guards nothing here.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    // A statement inside a transaction keeps the pages it changes in its own journal, to undo
    // it alone; past 64 KiB SQLite writes that journal to a temporary file. A 5,000-item
    // generation's one update of the items changes about 10 MB of pages.
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalBytes);
    if (!installKeptMapVfs())
        qCWarning(lcServer, "SQLite sem a camada que mantém o mapa do arquivo entre gravações");
}

QSqlDatabase openDatabase(const QString &connectionName, const QString &path, OpenMode mode,
                          QString *error)
{
    if (mode == OpenMode::MustExist && !QFileInfo(path).isFile()) {
        *error = openFailure(path, QStringLiteral("o arquivo não existe."));
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(kSqliteDriver, connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    QString reason;
    if (!db.open())
        reason = db.lastError().text();
    else if (applySqlitePragmas(db, &reason))
        growInSteps(db);
    if (!reason.isEmpty()) {
        *error = openFailure(path, reason);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return {};
    }
    return db;
}

bool reopenPostgres(QSqlDatabase &db, QString *error)
{
    db.close();
    const QString reason = connectPostgres(db);
    if (reason.isEmpty())
        return true;
    db.close();
    *error = reason;
    return false;
}

void closeDatabase(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == kSqliteDriver;
}

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == kPostgresDriver;
}

bool hasTable(const QSqlDatabase &db, const QString &table)
{
    const QStringList tables = db.tables();
    return tables.contains(table, Qt::CaseInsensitive);
}

bool hasServerSchema(const QSqlDatabase &db, QString *error)
{
    QStringList missing;
    for (const QString &table : {QStringLiteral("OPERADOR"), QStringLiteral("RPCREQUISICAO")}) {
        if (!hasTable(db, table))
            missing << table;
    }
    if (missing.isEmpty())
        return true;
    *error = QStringLiteral("O banco de dados %1 não tem o esquema do servidor (faltam as "
                            "tabelas %2). Crie-o com \"compserver init-db --db %1\".")
                 .arg(db.databaseName(), missing.join(QStringLiteral(", ")));
    return false;
}

} // namespace server
