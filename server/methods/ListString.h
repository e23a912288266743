#pragma once
// Multiple-choice list strings as the shell's picker writes them: the codes joined by ";",
// each code percent-encoded as UTF-8 (letters, digits and "-._~" as they are, every other byte
// as %XX). An empty string means no restriction.

#include <QString>
#include <QStringList>
#include <optional>

namespace server::methods {

// The codes of `text`; an empty list for an empty text; nullopt when the text is malformed
// (an empty item, a character outside the encoded set, a bad escape, bytes that are not UTF-8).
std::optional<QStringList> parseListString(const QString &text);

} // namespace server::methods
