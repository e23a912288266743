#pragma once
// Sessions of logged-in operators, in memory: a restart logs everyone out. Thread-safe.

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QString>
#include <chrono>
#include <optional>

namespace server {

struct SessionInfo
{
    QString operatorCode;
    QString operatorName;
};

class SessionStore
{
public:
    explicit SessionStore(std::chrono::milliseconds idleTimeout = std::chrono::hours(8));

    // A new session with a token of 32 random bytes in hex.
    QString create(const SessionInfo &info);
    // The session of a token that has not been idle too long; refreshes its idle timer.
    std::optional<SessionInfo> touch(const QString &token);
    void remove(const QString &token);

private:
    struct Entry
    {
        SessionInfo info;
        QDeadlineTimer expires;
    };
    void dropExpired();

    std::chrono::milliseconds m_idle;
    QMutex m_mutex;
    QHash<QString, Entry> m_sessions;
    int m_createdSinceSweep = 0;
};

} // namespace server
