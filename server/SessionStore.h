#pragma once
// Sessions of logged-in operators, kept in table SESSAO of the server's database, so that
// every server process on that database knows them: a token made by one process attaches on
// another, and a logout ends the session everywhere. Only a hash of the token is stored.
// The calls run on the caller's connection, outside any transaction of its own; thread-safe.

#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

namespace server {

struct SessionInfo
{
    QString operatorCode;
    QString operatorName;
};

// Creates SESSAO when it is missing (init-db, and serve on a database made before it).
bool createSessionSchema(QSqlDatabase &db, QString *error);

class SessionStore
{
public:
    explicit SessionStore(std::chrono::milliseconds idleTimeout = std::chrono::hours(8));

    // A new session with a token of 32 random bytes in hex.
    QString create(QSqlDatabase db, const SessionInfo &info);
    // The session of a token that has not been idle too long; moves its idle deadline on.
    std::optional<SessionInfo> touch(QSqlDatabase db, const QString &token);
    void remove(QSqlDatabase db, const QString &token);
    // Deletes every expired session.
    void dropExpired(QSqlDatabase db);

    static QString tokenHash(const QString &token);

private:
    std::chrono::milliseconds m_idle;
    // A deadline is written again only once it has moved this much: most calls only read.
    std::chrono::milliseconds m_refreshStep;
    std::atomic<int> m_createdSinceSweep = 0;
};

} // namespace server
