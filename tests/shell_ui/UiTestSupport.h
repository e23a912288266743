#pragma once
// Helpers of the visual shell tests: an active window and typing of any text.

#include "shell/ScriptedUiService.h"

#include <QTest>
#include <QWidget>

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

// Installs a scripted user-interface service for the lifetime of a test.
struct ScriptedUi
{
    ScriptedUi() { shell::SetUi(&ui); }
    ~ScriptedUi() { shell::SetUi(nullptr); }
    shell::ScriptedUiService ui;
};
