#pragma once
// An event handler detached for a scope and attached again at its end, whatever happens: code
// that writes a picked code or a new mask must not look like the operator typing, and a reload
// that only repositions must not run the scroll handler.

#include <utility>

namespace fcm52000::screen {

template <typename Handler>
class Detached
{
public:
    explicit Detached(Handler &handler) : m_handler(handler), m_kept(std::move(handler))
    {
        m_handler = nullptr;
    }
    ~Detached() { m_handler = std::move(m_kept); }
    Detached(const Detached &) = delete;
    Detached &operator=(const Detached &) = delete;

private:
    Handler &m_handler;
    Handler m_kept;
};

} // namespace fcm52000::screen
