#pragma once
// A client for protocol tests: the blocking client plus what tests ask of a connection.

#include "rpc/RpcClient.h"

namespace testutil {

class RawClient : public rpc::RpcClient
{
public:
    using rpc::RpcClient::RpcClient;

    bool connectTo(quint16 port, const QString &host = QStringLiteral("127.0.0.1"));
    // Logs in; the token is kept in token().
    bool login(const QString &operatorCode, const QString &password);
    bool attach(const QString &token);
    std::optional<rpc::Answer> call(const QString &method, const QCborArray &args = {},
                                    const QString &requestId = {},
                                    const rpc::PacketTargets &targets = {});

    // True when the server closes this connection within the time.
    bool waitForClosedByServer(int timeoutMs = 5000);

    QString token() const { return m_token; }
    QString lastError() const { return m_error; }

private:
    QString m_token;
    QString m_error;
};

} // namespace testutil
