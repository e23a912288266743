#pragma once
// One client connection: reads frames, hands each request to the dispatcher and writes the
// answer. A stream that breaks the framing closes this connection only.

#include "Dispatcher.h"

#include "rpc/Frame.h"

#include <QObject>
#include <QTcpSocket>

namespace server {

class Connection : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of `socket`.
    Connection(QTcpSocket *socket, Dispatcher &dispatcher, quint32 maxFrameSize,
               QObject *parent = nullptr);

    void close();

private:
    void readFrames();
    bool answersPending() const;
    void handle(const QCborValue &message);

    QTcpSocket *m_socket;
    Dispatcher &m_dispatcher;
    rpc::FrameDecoder m_decoder;
    ConnectionState m_state;
    QString m_peer;
};

} // namespace server
