/*
 * Opens and ends a transaction in the way the engine needs: plain statements on SQLite and
 * PostgreSQL, Qt's own calls elsewhere. A SQLite writer first waits for its turn, which m_hasTurn
 * records and endTurn() gives back after a failed begin, a commit or a rollback. m_open makes
 * commit() and rollback() do nothing when no transaction is open.
 */
#include "Transaction.h"
#include "Database.h"
#include "WriteTurns.h"

#include <QSqlError>
#include <QSqlQuery>

namespace server {

Transaction::Transaction(QSqlDatabase db, bool writes) : m_db(std::move(db)), m_writes(writes) {}

Transaction::~Transaction()
{
    // Does nothing after a successful commit, which has cleared m_open.
    rollback();
}

bool Transaction::begin(QString *error)
{
    QString statement = QStringLiteral("BEGIN");
    if (isSqlite(m_db) && m_writes) {
        statement = QStringLiteral("BEGIN IMMEDIATE");
        // The turn comes before BEGIN IMMEDIATE, so the process's writers queue here and not in
        // SQLite's busy wait.
        m_hasTurn = WriteTurns::instance().acquire(std::chrono::milliseconds(kBusyTimeoutMs));
        if (!m_hasTurn) {
            if (error) {
                *error = QStringLiteral("banco de dados ocupado: outra gravação não terminou "
                                        "em %1 s.").arg(kBusyTimeoutMs / 1000);
            }
            return false;
        }
    } else if (isPostgres(m_db) && !m_writes) {
        statement = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    if (isSqlite(m_db) || isPostgres(m_db)) {
        m_open = run(statement, error);
    } else {
        m_open = m_db.transaction();
        if (!m_open && error)
            *error = m_db.lastError().text();
    }
    // Without this a failed BEGIN would keep the turn, and later writers would wait until they
    // time out.
    if (!m_open)
        endTurn();
    return m_open;
}

bool Transaction::commit(QString *error)
{
    if (!m_open)
        return false;
    const bool plain = isSqlite(m_db) || isPostgres(m_db);
    const bool done = plain ? run(QStringLiteral("COMMIT"), error) : m_db.commit();
    if (!done && !plain && error)
        *error = m_db.lastError().text();
    if (done) {
        m_open = false;
        endTurn();
    } else {
        // A failed COMMIT can leave the transaction open on the connection, so it is rolled back,
        // which also ends the turn.
        rollback();
    }
    return done;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (isSqlite(m_db) || isPostgres(m_db))
        run(QStringLiteral("ROLLBACK"), nullptr);
    else
        m_db.rollback();
    // The turn ends after the ROLLBACK, so the next writer does not meet a write lock still held.
    endTurn();
}

void Transaction::endTurn()
{
    if (m_hasTurn)
        WriteTurns::instance().release();
    m_hasTurn = false;
}

bool Transaction::run(const QString &statement, QString *error)
{
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

} // namespace server
