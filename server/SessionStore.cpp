#include "SessionStore.h"
#include "RandomBytes.h"

namespace server {

namespace {
constexpr int kTokenBytes = 32;
constexpr int kSweepEvery = 64;
} // namespace

SessionStore::SessionStore(std::chrono::milliseconds idleTimeout) : m_idle(idleTimeout) {}

QString SessionStore::create(const SessionInfo &info)
{
    const QString token = QString::fromLatin1(randomBytes(kTokenBytes).toHex());
    QMutexLocker lock(&m_mutex);
    if (++m_createdSinceSweep >= kSweepEvery)
        dropExpired();
    m_sessions.insert(token, Entry{info, QDeadlineTimer(m_idle)});
    return token;
}

std::optional<SessionInfo> SessionStore::touch(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    auto it = m_sessions.find(token);
    if (it == m_sessions.end())
        return std::nullopt;
    if (it->expires.hasExpired()) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    it->expires.setRemainingTime(m_idle);
    return it->info;
}

void SessionStore::remove(const QString &token)
{
    QMutexLocker lock(&m_mutex);
    m_sessions.remove(token);
}

void SessionStore::dropExpired()
{
    m_createdSinceSweep = 0;
    m_sessions.removeIf([](const auto &it) { return it.value().expires.hasExpired(); });
}

} // namespace server
