#pragma once
// One transaction on a connection; rolled back unless committed. On SQLite a write
// transaction takes the write lock at once (BEGIN IMMEDIATE), so a read-then-write never
// fails half-way with SQLITE_BUSY: it waits for the busy timeout instead, after its turn
// among the process's writers (WriteTurns). On PostgreSQL a
// write transaction runs at READ COMMITTED and the methods lock the rows they change, in a
// fixed order (docs/operations.md); a read-only one reads one snapshot (REPEATABLE READ).

#include <QSqlDatabase>
#include <QString>

namespace server {

class Transaction
{
public:
    Transaction(QSqlDatabase db, bool writes);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool begin(QString *error);
    bool commit(QString *error);
    void rollback();

private:
    bool run(const QString &statement, QString *error);
    void endTurn();

    QSqlDatabase m_db;
    bool m_writes;
    bool m_open = false;
    bool m_hasTurn = false;
};

} // namespace server
