#pragma once
// Answers of retry-safe calls by their request id, kept in table RPCREQUISICAO and written
// inside the call's own transaction: a request repeated after a lost answer gets the first
// answer, and the work is never done twice.

#include <QCborValue>
#include <QSqlDatabase>
#include <QString>

namespace server {

// Creates RPCREQUISICAO; init-db calls it after createSchema.
bool createRpcSchema(QSqlDatabase &db, QString *error);

class RequestStore
{
public:
    static constexpr int kMaxIdLength = 64;

    explicit RequestStore(QSqlDatabase db) : m_db(std::move(db)) {}

    enum class Lookup { NotFound, Found, OtherOperator, Failed };
    // Inside the caller's transaction. On Found, `answer` is the stored answer.
    Lookup find(const QString &requestId, const QString &operatorCode, QCborValue *answer,
                QString *error) const;
    bool store(const QString &requestId, const QString &operatorCode, const QCborValue &answer,
               QString *error);

private:
    QSqlDatabase m_db;
};

} // namespace server
