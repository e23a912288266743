/*
 * Keeps the single session of the process and answers the value functions from it, while two of
 * them query the lookup database instead. SetSession replaces the whole session and closes that
 * database when its connection values differ; a change written through the reference from
 * CurrentSession does not go through that comparison.
 */
#include "Session.h"

#include "DBGeral.h"

#include <QSqlQuery>

namespace shell {

namespace {

Session &storage()
{
    static Session session;
    return session;
}

} // namespace

Session &CurrentSession()
{
    return storage();
}

void SetSession(const Session &session)
{
    // This refers to the stored object, so the comparison must come before the assignment, after
    // which both sides would be equal.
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
    QSqlQuery query = dtmDBGeral().Lookup(
        QStringLiteral("SELECT DTPROCESSO FROM FILIAL WHERE CDFILIAL = ?"), {branch});
    // A branch without a row gives 0.
    return query.next() ? SqlDateToDays(query.value(0)) : 0;
}

bool AcessoOperEmpresa(const QString &operatorCode, const QString &companyCode)
{
    QSqlQuery query = dtmDBGeral().Lookup(
        QStringLiteral("SELECT 1 FROM OPEREMPRESA WHERE CDOPERADOR = ? AND CDEMPRESA = ?"),
        {operatorCode, companyCode});
    return query.next();
}

} // namespace shell
