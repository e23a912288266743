/*
 * Runs the checkpoints of a SQLite database on one thread with its own connection. A commit on a
 * watched connection calls committed() on the committing thread, which at most sets m_requested
 * and signals m_wake; run() wakes and does the copying. The flags are shared under m_lock, while
 * m_open is settled before the constructor returns.
 */
#include "WalCheckpointer.h"
#include "Database.h"
#include "Logging.h"
#include "methods/SqliteRows.h"

#include <sqlite3.h>

namespace server {

namespace {

// As SQLite's own automatic checkpoint: about 4 MB of log.
constexpr int kPagesBeforeCheckpoint = 1000;

} // namespace

WalCheckpointer::WalCheckpointer(DatabaseSettings database)
    : m_database(std::move(database))
{
    if (m_database.isPostgres())
        return;
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    m_thread = std::thread(&WalCheckpointer::run, this, std::move(opened));
    // Waits until the thread has opened its connection or failed to, so watch() never reads m_open
    // too early.
    m_open = result.get();
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    // A checkpoint under way is finished before the join returns; a request still pending is
    // dropped, since run() tests m_stopping first.
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void WalCheckpointer::watch(const QSqlDatabase &db)
{
    if (sqlite3 *handle = methods::SqliteRows::handleOf(db); handle && m_open)
        sqlite3_wal_hook(handle, &WalCheckpointer::committed, this); // in place of SQLite's own
}

int WalCheckpointer::committed(void *self, sqlite3 *, const char *, int pages)
{
    if (pages >= kPagesBeforeCheckpoint)
        static_cast<WalCheckpointer *>(self)->request();
    // OK whatever happens to the checkpoint: an error returned here would reach the statement
    // whose commit is already done.
    return SQLITE_OK;
}

void WalCheckpointer::request()
{
    {
        std::lock_guard guard(m_lock);
        // A flag and not a count: several requests before the thread wakes lead to one checkpoint.
        m_requested = true;
    }
    m_wake.notify_one();
}

// Without a connection of its own the thread ends at once, and the connections keep their
// automatic checkpoints.
void WalCheckpointer::run(std::promise<bool> opened)
{
    const QString name = QStringLiteral("compserver-checkpoint");
    {
        // This block ends the local QSqlDatabase before closeDatabase() removes the connection by
        // name.
        QString error;
        QSqlDatabase db = openDatabase(name, m_database, OpenMode::MustExist, &error);
        sqlite3 *handle = methods::SqliteRows::handleOf(db);
        opened.set_value(handle != nullptr);
        if (!handle)
            qCWarning(lcServer, "checkpoints do log sem conexão própria: %s", qPrintable(error));
        std::unique_lock guard(m_lock);
        while (handle) {
            m_wake.wait(guard, [this] { return m_requested || m_stopping; });
            if (m_stopping)
                break;
            m_requested = false;
            // Unlocked during the copy, so commits can post requests without waiting for it; one
            // that arrives meanwhile sets the flag again and the next wait returns at once.
            guard.unlock();
            // BUSY: another process's checkpoint is running; the next request copies the rest.
            const int status = sqlite3_wal_checkpoint_v2(handle, nullptr,
                                                         SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                         nullptr);
            if (status != SQLITE_OK && status != SQLITE_BUSY)
                qCWarning(lcServer, "checkpoint do log falhou: %s", sqlite3_errmsg(handle));
            guard.lock();
        }
    }
    closeDatabase(name);
}

} // namespace server
