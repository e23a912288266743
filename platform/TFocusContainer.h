#pragma once
// Enter and exit events of a widget and everything inside it, fired when the focus moves into
// it from outside or out of it, in the order the screens expect: the exits of the scopes being
// left (innermost first), then the enters of the scopes being entered (outermost first).
// Focus moves to another window (a dialog, another child form) or a window deactivation are
// not moves: the scopes of a form keep their state until the focus comes back to that form.
// A failing exit handler keeps the focus where it was, as if the move had not happened.

#include <QObject>
#include <functional>

class QWidget;

namespace platform {

using TNotifyEvent = std::function<void(QObject *sender)>;

// Mixin of every control and container that has OnEnter/OnExit. Handlers run through the
// handler guard, since they are called from Qt's focus events.
class TFocusContainer
{
public:
    TFocusContainer(const TFocusContainer &) = delete;
    TFocusContainer &operator=(const TFocusContainer &) = delete;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    QWidget *ScopeWidget() const { return m_self; }

protected:
    explicit TFocusContainer(QWidget *self);
    ~TFocusContainer();

private:
    QWidget *m_self;
};

} // namespace platform
