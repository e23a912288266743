/*
 * Looks up the operator and company pair in OPEREMPRESA; scalar() yields a valid value when the
 * row exists, and that means access.
 */
#include "CompanyAccess.h"
#include "Sql.h"

namespace server::methods {

bool operatorHasCompany(const QSqlDatabase &db, const QString &operatorCode,
                        const QString &company)
{
    return scalar(
               db,
               QStringLiteral("SELECT 1 FROM OPEREMPRESA WHERE CDOPERADOR = ? AND CDEMPRESA = ?"),
               {operatorCode, company})
        .isValid();
}

} // namespace server::methods
