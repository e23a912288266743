#pragma once
// What the picture drivers (shot_*.cpp) share: the application, a real compserver on a
// temporary demo database, the screen with a new compensation of company 01 being entered,
// the messages shown printed, and the picture's file from the command line.

#include <QString>
#include <functional>

class ScreenFixture;
namespace fcm52000::screen { class TfrmCompContPag; }

// Runs `shoot`, which drives the screen and saves the picture into `file`; true when saved.
// The process's exit code: 0 saved, 1 failed, 64 without a file name.
int RunShot(int argc, char **argv,
            const std::function<bool(ScreenFixture &fixture,
                                     fcm52000::screen::TfrmCompContPag *screen,
                                     const QString &file)> &shoot);
