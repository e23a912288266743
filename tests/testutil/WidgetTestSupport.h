#pragma once
// Widget-test helpers shared by every area: an active window and typing of any text.

#include <QString>
#include <QTest>
#include <QWidget>

namespace testutil {

// Shows the window and makes it active, so that focus moves send real focus events.
inline bool showActive(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Types text one character at a time (QTest::keyClicks refuses non-ASCII text).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace testutil
