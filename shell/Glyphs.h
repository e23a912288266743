#pragma once
// The small pictures of the shell's buttons, drawn in code so that every style and platform
// shows the same tidy set.

#include <QIcon>

namespace shell {

enum class Glyph {
    Insert, Edit, Delete, Search, Refresh, Confirm, Cancel, Print, Help, Close,
    Calendar, Filter, Undo, Options, First, Prior, Next, Last
};

// A 20×20 icon (drawn sharp for high-density screens too), with a greyed disabled form.
QIcon GlyphIcon(Glyph glyph);

} // namespace shell
