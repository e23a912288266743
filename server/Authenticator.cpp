#include "Authenticator.h"
#include "PasswordHash.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace server {

namespace {

// Verified when the operator is unknown, to spend the same time as a real check.
const QString &decoyHash()
{
    static const QString hash = hashPassword(QString());
    return hash;
}

} // namespace

std::optional<SessionInfo> Authenticator::authenticate(const QString &operatorCode,
                                                       const QString &password) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "SELECT CDOPERADOR, NMOPERADOR, DSSENHA FROM OPERADOR WHERE CDOPERADOR = ?"));
    query.addBindValue(operatorCode);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    if (!query.next()) {
        verifyPassword(password, decoyHash());
        return std::nullopt;
    }
    if (!verifyPassword(password, query.value(2).toString()))
        return std::nullopt;
    return SessionInfo{query.value(0).toString(), query.value(1).toString()};
}

} // namespace server
