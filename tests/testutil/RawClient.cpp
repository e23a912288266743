/*
 * Keeps the outcome of each request on one blocking RPC connection, so that a test can look at the
 * token and the error text afterwards. The connection has to be opened before a login, an attach
 * or any other call. Requests write their failure text into the same string, so it should be read
 * before the next one.
 */
#include "RawClient.h"

#include <QCborMap>
#include <QDeadlineTimer>

namespace testutil {

bool RawClient::connectTo(quint16 port, const QString &host)
{
    return connectToServer(host, port, 5000, &m_error);
}

bool RawClient::login(const QString &operatorCode, const QString &password)
{
    const std::optional<QString> token =
        rpc::RpcClient::login(operatorCode, password, &m_error);
    // A failed login clears the token, whereas a failed attach leaves the earlier one in place.
    m_token = token.value_or(QString());
    return token.has_value();
}

bool RawClient::attach(const QString &token)
{
    const std::optional<rpc::Answer> answer = call(QStringLiteral("Attach"), {token});
    if (!answer)
        return false;
    const QCborMap result = answer->value.toMap();
    // Two refusals are told apart: an error answer carries its own message, while a good answer
    // may hold a result map with "ok" false and a "message".
    if (!answer->ok || !result.value(QStringLiteral("ok")).toBool()) {
        m_error = answer->ok ? result.value(QStringLiteral("message")).toString()
                             : answer->message;
        return false;
    }
    m_token = token;
    return true;
}

std::optional<rpc::Answer> RawClient::call(const QString &method, const QCborArray &args,
                                           const QString &requestId,
                                           const rpc::PacketTargets &targets)
{
    return rpc::RpcClient::call(method, args, &m_error, requestId, 30000, targets);
}

bool RawClient::waitForClosedByServer(int timeoutMs)
{
    QTcpSocket &s = socket();
    const QDeadlineTimer deadline(timeoutMs);
    while (s.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // At least 1 ms, because the deadline may run out after the loop's check. What arrives is
        // thrown away, so late frames don't count as a close.
        s.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        s.readAll();
    }
    return s.state() != QAbstractSocket::ConnectedState;
}

} // namespace testutil
