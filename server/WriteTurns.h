#pragma once
// The SQLite write transactions of one process take turns in the order they asked. SQLite's
// own wait for its write lock sleeps and tries again, up to 100 ms at a time, so under steady
// writes a writer could lose every try for seconds while the others wrote again and again.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace server {

class WriteTurns
{
public:
    static WriteTurns &instance();

    // Waits until every writer that asked before has ended; false after `timeout`.
    bool acquire(std::chrono::milliseconds timeout);
    void release();
    // How many writers wait for their turn.
    std::size_t waiting();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::uint64_t> m_waiting;
    std::uint64_t m_nextTicket = 0;
    bool m_held = false;
};

} // namespace server
