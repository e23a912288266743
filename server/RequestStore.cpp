#include "RequestStore.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace server {

bool createRpcSchema(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("CREATE TABLE RPCREQUISICAO ("
                                  " RID VARCHAR(64) NOT NULL PRIMARY KEY,"
                                  " CDOPERADOR VARCHAR(12) NOT NULL,"
                                  " DTCRIACAO TIMESTAMP NOT NULL,"
                                  " RESPOSTA BLOB NOT NULL)")))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

RequestStore::Lookup RequestStore::find(const QString &requestId, const QString &operatorCode,
                                        QCborValue *answer, QString *error) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT CDOPERADOR, RESPOSTA FROM RPCREQUISICAO WHERE RID = ?"));
    query.addBindValue(requestId);
    if (!query.exec()) {
        *error = query.lastError().text();
        return Lookup::Failed;
    }
    if (!query.next())
        return Lookup::NotFound;
    if (query.value(0).toString() != operatorCode)
        return Lookup::OtherOperator;
    *answer = QCborValue::fromCbor(query.value(1).toByteArray());
    return Lookup::Found;
}

bool RequestStore::store(const QString &requestId, const QString &operatorCode,
                         const QCborValue &answer, QString *error)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO RPCREQUISICAO (RID, CDOPERADOR, DTCRIACAO, RESPOSTA)"
                                 " VALUES (?, ?, ?, ?)"));
    query.addBindValue(requestId);
    query.addBindValue(operatorCode);
    query.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    query.addBindValue(answer.toCbor());
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace server
