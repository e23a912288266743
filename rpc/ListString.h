#pragma once
// The list string of a multiple-choice pick, as the client's picker writes it and the server
// reads it: the chosen codes, each percent-encoded as UTF-8 (every byte except letters,
// digits and "-._~" written as %XX), joined by ";". An empty string is an empty choice ("all"
// to the filters). A code is never empty: empty codes are left out when encoding.

#include <QString>
#include <QStringList>
#include <optional>

namespace rpc {

QString encodeListString(const QStringList &codes);
// The codes of a list string; nullopt when it is malformed (an empty item, a character
// outside the encoded set, a bad %XX escape or bytes that are not UTF-8).
std::optional<QStringList> decodeListString(const QString &list);

} // namespace rpc
