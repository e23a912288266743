/*
 * Turns the application's focus changes into enter and exit events for registered scopes. One
 * tracker keeps the list of scopes entered so far; on each move it works out the scopes around the
 * newly focused widget, exits the entered ones of that form that are not among them, then enters
 * the missing ones. Handlers may move the focus or destroy scopes, so the next scope is looked up
 * afresh after each handler, and a nested move makes the outer one stop.
 */
#include "TFocusContainer.h"

#include "HandlerGuard.h"

#include <QApplication>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// The form a widget belongs to: its window, or the widget inside a child-form frame.
QWidget *formOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        // A widget directly inside a QMdiSubWindow counts as a form, which keeps child forms
        // within one main window apart.
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

// Follows the application's focus and tells the registered scopes they were entered or left.
class FocusTracker : public QObject
{
public:
    static FocusTracker *instance(bool create);

    void add(TFocusContainer *scope) { m_scopes.append(scope); }
    // A scope may be destroyed by a handler in the middle of a move, so it must leave all three
    // lists or a dangling pointer would be used.
    void remove(TFocusContainer *scope)
    {
        m_scopes.removeOne(scope);
        m_entered.removeOne(scope);
        m_exiting.removeOne(scope);
    }

private:
    FocusTracker();
    void focusChanged(QWidget *old, QWidget *now);
    QList<TFocusContainer *> chainOf(QWidget *now) const;
    TFocusContainer *nextToExit(QWidget *form, const QList<TFocusContainer *> &target) const;
    TFocusContainer *nextToEnter(const QList<TFocusContainer *> &target) const;
    bool fire(TFocusContainer *scope, bool enter);
    void restoreFocus(QWidget *old);

    QList<TFocusContainer *> m_scopes;
    QList<TFocusContainer *> m_entered;  // in the order entered, outermost first
    QList<TFocusContainer *> m_exiting;  // scopes whose exit handler is running
    quint64 m_move = 0;                  // counts focus moves, to notice nested ones
    bool m_restoring = false;
};

FocusTracker *FocusTracker::instance(bool create)
{
    static QPointer<FocusTracker> tracker;
    // The tracker belongs to qApp and dies with it. Destructors pass create as false, so a late
    // one finds null and doesn't build a new tracker.
    if (!tracker && create && qApp)
        tracker = new FocusTracker;
    return tracker;
}

FocusTracker::FocusTracker()
    : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusTracker::focusChanged);
}

QList<TFocusContainer *> FocusTracker::chainOf(QWidget *now) const
{
    QList<TFocusContainer *> chain;
    QWidget *form = formOf(now);
    for (QWidget *w = now; w; w = w->parentWidget()) {
        for (TFocusContainer *scope : m_scopes) {
            if (scope->ScopeWidget() == w)
                chain.prepend(scope);
        }
        if (w == form)
            break;
    }
    return chain;
}

TFocusContainer *FocusTracker::nextToExit(QWidget *form,
                                          const QList<TFocusContainer *> &target) const
{
    // Searched backwards so that the innermost scope leaves first. Scopes of other forms are
    // skipped and stay entered.
    for (auto it = m_entered.crbegin(); it != m_entered.crend(); ++it) {
        if (!target.contains(*it) && formOf((*it)->ScopeWidget()) == form)
            return *it;
    }
    return nullptr;
}

TFocusContainer *FocusTracker::nextToEnter(const QList<TFocusContainer *> &target) const
{
    for (TFocusContainer *scope : target) {
        // The target list is a snapshot taken before the handlers ran. Checking m_scopes compares
        // pointers only, so a scope destroyed since then is passed over without being touched.
        if (m_scopes.contains(scope) && !m_entered.contains(scope))
            return scope;
    }
    return nullptr;
}

bool FocusTracker::fire(TFocusContainer *scope, bool enter)
{
    const TNotifyEvent handler = enter ? scope->OnEnter : scope->OnExit;
    if (!handler)
        return true;
    QObject *sender = scope->ScopeWidget();
    return RunGuarded([&] { handler(sender); });
}

void FocusTracker::restoreFocus(QWidget *old)
{
    if (!old || !old->isEnabled() || !old->isVisible())
        return;
    // The flag covers the nested focusChanged that setFocus causes, so the scope whose exit failed
    // is entered again without running OnEnter.
    m_restoring = true;
    old->setFocus(Qt::OtherFocusReason);
    m_restoring = false;
}

void FocusTracker::focusChanged(QWidget *old, QWidget *now)
{
    if (!now)
        return; // the window lost the focus: not a move inside a form
    // A handler that moves the focus causes a nested call, which raises m_move. The loops here
    // then end, as the nested call has already handled the newer position.
    const quint64 move = ++m_move;
    const QPointer<QWidget> from = old;
    QWidget *form = formOf(now);
    const QList<TFocusContainer *> target = chainOf(now);

    while (move == m_move) {
        TFocusContainer *scope = nextToExit(form, target);
        if (!scope)
            break;
        // Taken out before the handler runs, so that a nested move doesn't exit the same scope
        // twice.
        m_entered.removeOne(scope);
        m_exiting.append(scope);
        const bool ok = fire(scope, false);
        m_exiting.removeOne(scope);
        if (!ok) {
            // The focus goes back only if no newer move took place and the old widget still exists
            // in this form. The QPointer covers a handler that deletes it.
            if (move == m_move && from && formOf(from) == form)
                restoreFocus(from);
            return;
        }
    }
    bool silent = m_restoring;
    while (move == m_move) {
        TFocusContainer *scope = nextToEnter(target);
        if (!scope)
            break;
        // Recorded before OnEnter runs, so a handler that moves the focus away gets the matching
        // exit.
        m_entered.append(scope);
        // A scope whose own exit handler brought the focus back was never really left.
        if (silent || m_exiting.contains(scope))
            continue;
        silent = !fire(scope, true); // after a failing enter the inner scopes stay quiet
    }
}

} // namespace

TFocusContainer::TFocusContainer(QWidget *self)
    : m_self(self)
{
    if (FocusTracker *tracker = FocusTracker::instance(true))
        tracker->add(this);
}

TFocusContainer::~TFocusContainer()
{
    if (FocusTracker *tracker = FocusTracker::instance(false))
        tracker->remove(this);
}

} // namespace platform
