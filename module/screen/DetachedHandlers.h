#pragma once
// A code edit's change handler (and, when asked, its exit handler) detached for a scope and
// attached again at its end, whatever happens: code that writes a picked code or a new mask
// must not look like the operator typing.

#include "platform/TMaskEdit.h"

#include <utility>

namespace fcm52000::screen {

enum class Detach { Change, ChangeAndExit };

class DetachedHandlers
{
public:
    DetachedHandlers(platform::TMaskEdit *edit, Detach which)
        : m_edit(edit)
        , m_change(std::exchange(edit->OnChange, nullptr))
        , m_exitToo(which == Detach::ChangeAndExit)
    {
        if (m_exitToo)
            m_exit = std::exchange(edit->OnExit, nullptr);
    }
    ~DetachedHandlers()
    {
        m_edit->OnChange = m_change;
        if (m_exitToo)
            m_edit->OnExit = m_exit;
    }
    DetachedHandlers(const DetachedHandlers &) = delete;
    DetachedHandlers &operator=(const DetachedHandlers &) = delete;

private:
    platform::TMaskEdit *m_edit;
    platform::TNotifyEvent m_change;
    platform::TNotifyEvent m_exit;
    bool m_exitToo;
};

} // namespace fcm52000::screen
