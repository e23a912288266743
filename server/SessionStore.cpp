/*
 * Creates, renews and ends login sessions as rows of SESSAO, found by the SHA-256 of their token.
 * The store's statements go through run(), which throws on a database error, so a caller can tell
 * a session that is gone (nullopt) from a failure. No session is cached here, so each touch()
 * reads the table; the one thing that changes in memory is the counter that spaces out the sweeps.
 */
#include "SessionStore.h"
#include "Database.h"
#include "RandomBytes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace server {

namespace {

constexpr int kTokenBytes = 32;
constexpr int kSweepEvery = 64;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool done = query.prepare(sql);
    // Binding goes on after a failed prepare: `done` keeps the failure, exec is skipped and the
    // throw below reports it.
    for (const QVariant &value : values)
        query.addBindValue(value);
    done = done && query.exec();
    if (!done) {
        throw std::runtime_error(
            QStringLiteral("sessões: %1").arg(query.lastError().text()).toStdString());
    }
    return query;
}

} // namespace

bool createSessionSchema(QSqlDatabase &db, QString *error)
{
    // A table already there counts as success, so the call may be repeated on the same database.
    if (hasTable(db, QStringLiteral("SESSAO")))
        return true;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("CREATE TABLE SESSAO ("
                                  " HASHTOKEN VARCHAR(64) NOT NULL PRIMARY KEY,"
                                  " CDOPERADOR VARCHAR(12) NOT NULL,"
                                  " NMOPERADOR VARCHAR(40),"
                                  " DTEXPIRA BIGINT NOT NULL)"))) // milliseconds since 1970, UTC
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// The step is a tenth of the idle time, capped at one minute: 8 hours would give 48 minutes and is
// cut to 1, while 5 minutes gives 30 seconds. A stored deadline can lag behind the last use by up
// to that step.
SessionStore::SessionStore(std::chrono::milliseconds idleTimeout)
    : m_idle(idleTimeout),
      m_refreshStep(std::min<std::chrono::milliseconds>(std::chrono::minutes(1), idleTimeout / 10))
{
}

// The 32 bytes of a SHA-256 make 64 hex digits, which is the width of HASHTOKEN.
QString SessionStore::tokenHash(const QString &token)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QString SessionStore::create(QSqlDatabase db, const SessionInfo &info)
{
    // Each 64th creation pays for a sweep, so sessions that nobody touches again do not pile up.
    // Two threads passing the mark together may both sweep, which does no more than delete nothing
    // the second time.
    if (++m_createdSinceSweep >= kSweepEvery) {
        m_createdSinceSweep = 0;
        dropExpired(db);
    }
    const QString token = QString::fromLatin1(randomBytes(kTokenBytes).toHex());
    run(db,
        QStringLiteral("INSERT INTO SESSAO (HASHTOKEN, CDOPERADOR, NMOPERADOR, DTEXPIRA)"
                       " VALUES (?, ?, ?, ?)"),
        {tokenHash(token), info.operatorCode, info.operatorName, nowMs() + m_idle.count()});
    return token;
}

std::optional<SessionInfo> SessionStore::touch(QSqlDatabase db, const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QString hash = tokenHash(token);
    QSqlQuery row = run(db,
                        QStringLiteral("SELECT CDOPERADOR, NMOPERADOR, DTEXPIRA FROM SESSAO"
                                       " WHERE HASHTOKEN = ?"),
                        {hash});
    if (!row.next())
        return std::nullopt;
    const SessionInfo info{row.value(0).toString(), row.value(1).toString()};
    const qint64 expires = row.value(2).toLongLong();
    // The values are copied out above, because finish() drops the row; the read has to end before
    // the DELETE or UPDATE below uses the same connection.
    row.finish();
    const qint64 now = nowMs();
    // A deadline equal to now has expired, the same limit as in dropExpired().
    if (expires <= now) {
        remove(db, token);
        return std::nullopt;
    }
    // With 8 hours and a step of 1 minute, the row is written once less than 7 h 59 min remain.
    if (expires - now < m_idle.count() - m_refreshStep.count()) {
        // Guarded: a logout or expiry elsewhere since the read is not brought back.
        const QSqlQuery update =
            run(db,
                QStringLiteral("UPDATE SESSAO SET DTEXPIRA = ? WHERE HASHTOKEN = ?"
                               " AND DTEXPIRA > ?"),
                {now + m_idle.count(), hash, now});
        if (update.numRowsAffected() != 1)
            return std::nullopt;
    }
    return info;
}

// An unknown token matches no row and is no error, so a second logout passes quietly.
void SessionStore::remove(QSqlDatabase db, const QString &token)
{
    if (!token.isEmpty())
        run(db, QStringLiteral("DELETE FROM SESSAO WHERE HASHTOKEN = ?"), {tokenHash(token)});
}

void SessionStore::dropExpired(QSqlDatabase db)
{
    run(db, QStringLiteral("DELETE FROM SESSAO WHERE DTEXPIRA <= ?"), {nowMs()});
}

} // namespace server
