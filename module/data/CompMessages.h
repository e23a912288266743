#pragma once
// The message table (msgPadrao) of the compensation screen.

#include <QString>
#include <QStringList>

namespace shell { class TMessages; }

namespace fcm52000::data {

// Every "KEY|text" line of the screen, one line per key. A text that spans lines
// ("TIPOAJRECCAD") keeps its line breaks as the escapes "\r" and "\n", so the table stays one
// line per key wherever it is kept; read texts through MsgText.
QStringList MsgPadraoLines();

// The text of `key` in `msgs` with the escapes "\r", "\n" and "\\" turned into the characters
// they stand for. A key without a line gives the key itself, as TMessages::Msg does.
QString MsgText(const shell::TMessages &msgs, const QString &key);

} // namespace fcm52000::data
