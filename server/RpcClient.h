#pragma once
// A blocking client of the server's protocol, for the command line and for tests (the
// desktop application has its own connection in shell/).

#include "rpc/Frame.h"
#include "rpc/Message.h"

#include <QTcpSocket>
#include <optional>

namespace server {

class RpcClient
{
public:
    explicit RpcClient(quint32 maxFrameSize = rpc::kDefaultMaxFrameSize);
    virtual ~RpcClient();

    bool connectToServer(const QString &host, quint16 port, int timeoutMs, QString *error);
    void disconnectFromServer();

    bool sendBytes(const QByteArray &bytes);
    bool sendRequest(const rpc::Request &request);
    // The next whole message; nullopt on timeout, closed connection or a broken frame.
    std::optional<QCborValue> readMessage(int timeoutMs, QString *error);

    // Sends one request and waits for its answer.
    std::optional<rpc::Answer> call(const QString &method, const QCborArray &args,
                                    QString *error, const QString &requestId = {},
                                    int timeoutMs = 30000);
    // Login with operator code and password; on success the session token. A refused
    // login gives nullopt with the server's message in `error`.
    std::optional<QString> login(const QString &operatorCode, const QString &password,
                                 QString *error);

    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    rpc::FrameDecoder m_decoder;
    qint64 m_nextId = 1;
};

} // namespace server
