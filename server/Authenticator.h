#pragma once
// Checks an operator's code and password against OPERADOR.

#include "SessionStore.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace server {

class Authenticator
{
public:
    explicit Authenticator(QSqlDatabase db) : m_db(std::move(db)) {}

    // The operator when code and password match. An unknown operator costs as much time as a
    // wrong password, so the answer does not tell which operators exist.
    // Throws std::runtime_error when the database cannot be read.
    std::optional<SessionInfo> authenticate(const QString &operatorCode,
                                            const QString &password) const;

private:
    QSqlDatabase m_db;
};

} // namespace server
