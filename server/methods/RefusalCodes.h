#pragma once
// First element of a refused generation; the second is the message the screen shows.

#include <QString>

namespace server::methods::refusal {

inline const QString kAccess = QStringLiteral("ERR_ACESSO");
inline const QString kData = QStringLiteral("ERR_DADOS");
inline const QString kPayable = QStringLiteral("ERR_BOLPAG");
inline const QString kItem = QStringLiteral("ERR_ITEM");
inline const QString kType = QStringLiteral("ERR_TIPO");
inline const QString kAdjustment = QStringLiteral("ERR_AJUSTE");
inline const QString kDate = QStringLiteral("ERR_DATA");
inline const QString kValue = QStringLiteral("ERR_VALOR");

} // namespace server::methods::refusal
