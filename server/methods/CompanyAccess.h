#pragma once
// Whether the session's operator may work on a company (table OPEREMPRESA).

#include <QSqlDatabase>
#include <QString>

namespace server::methods {

inline const QString kNoCompanyAccess =
    QStringLiteral("Empresa não relacionada ao operador logado.");

bool operatorHasCompany(const QSqlDatabase &db, const QString &operatorCode,
                        const QString &company);

} // namespace server::methods
