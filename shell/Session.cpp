#include "Session.h"

#include "DBGeral.h"

#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace shell {

namespace {

Session &storage()
{
    static Session session;
    return session;
}

// Runs a one-row lookup; throws with the driver's text on a database error.
QSqlQuery runLookup(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(dtmDBGeral().Database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values) {
        dtmDBGeral().CheckStorable(value);
        query.addBindValue(value);
    }
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query;
}

} // namespace

Session &CurrentSession()
{
    return storage();
}

void SetSession(const Session &session)
{
    const Session &old = storage();
    const bool databaseChanged = old.databaseDriver != session.databaseDriver
        || old.databaseName != session.databaseName || old.databaseHost != session.databaseHost
        || old.databasePort != session.databasePort || old.databaseUser != session.databaseUser
        || old.databasePassword != session.databasePassword;
    storage() = session;
    if (databaseChanged)
        dtmDBGeral().Close(); // reopened with the new values on next use
}

QString Operador()
{
    return storage().operatorCode;
}

QString NomeOperador()
{
    return storage().operatorName;
}

QString FiliProc()
{
    return storage().branch;
}

QString WebURL()
{
    return storage().serverHost;
}

int WebPort()
{
    return storage().serverPort;
}

double DataProc(const QString &branch)
{
    QSqlQuery query = runLookup(
        QStringLiteral("SELECT DTPROCESSO FROM FILIAL WHERE CDFILIAL = ?"), {branch});
    return query.next() ? SqlDateToDays(query.value(0)) : 0;
}

bool AcessoOperEmpresa(const QString &operatorCode, const QString &companyCode)
{
    QSqlQuery query = runLookup(
        QStringLiteral("SELECT 1 FROM OPEREMPRESA WHERE CDOPERADOR = ? AND CDEMPRESA = ?"),
        {operatorCode, companyCode});
    return query.next();
}

} // namespace shell
