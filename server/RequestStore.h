#pragma once
// Answers of retry-safe calls by their request id, kept in table RPCREQUISICAO and written
// inside the call's own transaction: a request repeated after a lost answer gets the first
// answer, and the work is never done twice.

#include <QCborArray>
#include <QCborValue>
#include <QSqlDatabase>
#include <QString>
#include <chrono>

namespace server {

// Creates RPCREQUISICAO and SESSAO; init-db calls it after createSchema.
bool createRpcSchema(QSqlDatabase &db, QString *error);
// Deletes the answers older than `age`: the number deleted, or -1 with `error`.
int dropOldRequests(QSqlDatabase &db, std::chrono::seconds age, QString *error);

class RequestStore
{
public:
    static constexpr int kMaxIdLength = 64;

    explicit RequestStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // A request id names one call: its method and arguments, summed up by this digest.
    static QString callDigest(const QString &method, const QCborArray &args);
    // The length of a request id in characters (code points, not UTF-16 units).
    static qsizetype idLength(const QString &requestId);

    enum class Lookup { NotFound, Found, OtherOperator, OtherCall, Failed };
    // Inside the caller's transaction. On Found, `answer` is the stored answer.
    Lookup find(const QString &requestId, const QString &operatorCode, const QString &digest,
                QCborValue *answer, QString *error) const;
    bool store(const QString &requestId, const QString &operatorCode, const QString &digest,
               const QCborValue &answer, QString *error);

private:
    QSqlDatabase m_db;
};

} // namespace server
