/*
 * Grants the write turn by ticket number: acquire() queues a ticket and waits until it is at the
 * front and the turn is free, and release() frees it. Changes wake all waiters, because just the
 * one at the front can go on.
 */
#include "WriteTurns.h"

#include <algorithm>

namespace server {

WriteTurns &WriteTurns::instance()
{
    static WriteTurns turns;
    return turns;
}

bool WriteTurns::acquire(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(m_lock);
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    if (!m_changed.wait_for(guard, timeout,
                            [&] { return !m_held && m_waiting.front() == ticket; })) {
        // A ticket left behind would block those queued after it for good.
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), ticket));
        guard.unlock();
        m_changed.notify_all(); // the next in line may be free now
        return false;
    }
    m_waiting.pop_front();
    m_held = true;
    return true;
}

void WriteTurns::release()
{
    {
        std::lock_guard guard(m_lock);
        m_held = false;
    }
    m_changed.notify_all();
}

std::size_t WriteTurns::waiting()
{
    std::lock_guard guard(m_lock);
    return m_waiting.size();
}

} // namespace server
