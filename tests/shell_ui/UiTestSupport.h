#pragma once
// Helpers of the visual shell tests: an active window and typing of any text.

#include "WidgetTestSupport.h"
#include "shell/ScriptedUiService.h"

#include <QTest>
#include <QWidget>

using testutil::showActive;
using testutil::typeText;

// Installs a scripted user-interface service for the lifetime of a test.
struct ScriptedUi
{
    ScriptedUi() { shell::SetUi(&ui); }
    ~ScriptedUi() { shell::SetUi(nullptr); }
    shell::ScriptedUiService ui;
};
