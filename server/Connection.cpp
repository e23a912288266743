#include "Connection.h"
#include "ErrorCodes.h"
#include "Logging.h"

#include <QCborMap>

namespace server {

namespace {
// A client that sends requests without reading the answers is not read from until they drain,
// so neither side's buffers grow without end.
constexpr qint64 kMaxUnsentBytes = 16 * 1024 * 1024;
constexpr qint64 kReadBufferBytes = 1024 * 1024;
} // namespace

Connection::Connection(QTcpSocket *socket, Dispatcher &dispatcher, quint32 maxFrameSize,
                       QObject *parent)
    : QObject(parent), m_socket(socket), m_dispatcher(dispatcher), m_decoder(maxFrameSize),
      m_peer(QStringLiteral("%1:%2").arg(socket->peerAddress().toString())
                 .arg(socket->peerPort()))
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readFrames);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &Connection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    qCDebug(lcServer, "conexão de %s", qPrintable(m_peer));
    readFrames();
}

void Connection::close()
{
    m_socket->abort();
    deleteLater();
}

bool Connection::answersPending() const
{
    return m_socket->bytesToWrite() > kMaxUnsentBytes;
}

void Connection::readFrames()
{
    if (answersPending())
        return;
    m_decoder.feed(m_socket->readAll());
    QCborValue message;
    for (;;) {
        switch (m_decoder.next(&message)) {
        case rpc::FrameDecoder::Status::NeedMore:
            return;
        case rpc::FrameDecoder::Status::Error:
            qCWarning(lcServer, "conexão de %s fechada: %s", qPrintable(m_peer),
                      qPrintable(m_decoder.errorString()));
            close();
            return;
        case rpc::FrameDecoder::Status::Message:
            handle(message);
            if (m_socket->state() != QAbstractSocket::ConnectedState || answersPending())
                return;
            break;
        }
    }
}

void Connection::handle(const QCborValue &message)
{
    rpc::Request request;
    QString error;
    rpc::Answer answer;
    if (rpc::decodeRequest(message, &request, &error)) {
        answer = m_dispatcher.dispatch(request, m_state);
    } else {
        answer.id = message.toMap().value(QStringLiteral("id")).toInteger();
        answer.code = codes::kBadRequest;
        answer.message = QStringLiteral("Requisição malformada: %1.").arg(error);
    }
    m_socket->write(rpc::encodeFrame(rpc::encodeAnswer(answer)));
}

} // namespace server
