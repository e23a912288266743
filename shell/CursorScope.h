#pragma once
// The one pointer-shape guard of the application: the shape holds for the guard's lifetime
// (the busy pointer while work runs, the normal one while a modal dialog is worked) and the
// former one comes back whatever happens. Without a GUI application it does nothing.

#include <Qt>

namespace shell {

class CursorScope
{
public:
    explicit CursorScope(Qt::CursorShape shape = Qt::WaitCursor);
    ~CursorScope();
    CursorScope(const CursorScope &) = delete;
    CursorScope &operator=(const CursorScope &) = delete;

private:
    bool m_set = false;
};

} // namespace shell
