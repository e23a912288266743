#pragma once
// Codes of the call errors the server answers (docs/protocol.md).

#include <QString>

namespace server::codes {

inline const QString kNoSession = QStringLiteral("NO_SESSION");
inline const QString kNoMethod = QStringLiteral("NO_METHOD");
inline const QString kBadArgs = QStringLiteral("BAD_ARGS");
inline const QString kBadRequest = QStringLiteral("BAD_REQUEST");
inline const QString kBadRequestId = QStringLiteral("BAD_RID");
inline const QString kServerError = QStringLiteral("SERVER_ERROR");
// Sent unasked, with id 0, to a connection refused by the connection caps before it closes.
inline const QString kBusy = QStringLiteral("BUSY");

} // namespace server::codes
