#pragma once
// Copies a SQLite database's write-ahead log back into the file on a thread of its own, so
// that no call pays for it: the connections it watches stop checkpointing at their commits
// and ask it instead once their log has grown past a threshold. A checkpoint waits for no
// reader or writer (PASSIVE); what a reader still uses is copied at a later request.

#include "DatabaseSettings.h"

#include <QSqlDatabase>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

struct sqlite3;

namespace server {

class WalCheckpointer
{
public:
    explicit WalCheckpointer(DatabaseSettings database);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Takes over the checkpoints of `db`, a SQLite connection; does nothing for another engine.
    // The connection must close before this object is destroyed.
    void watch(const QSqlDatabase &db);

private:
    static int committed(void *self, sqlite3 *db, const char *name, int pages);
    void request();
    void run(std::promise<bool> opened);

    DatabaseSettings m_database;
    bool m_open = false; // the thread has its connection
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace server
