#include "TNetConnection.h"

#include "BusyAnimation.h"
#include "Errors.h"
#include "Session.h"

#include "rpc/Message.h"

#include <QCborMap>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QUuid>

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcNet, "shell.net")

// Waits are cut into slices so the busy indicator moves while the thread blocks.
constexpr int kSliceMs = 100;

// The connection went away before the answer: worth one reconnect.
struct ConnectionLost
{
    QString reason;
};

[[noreturn]] void transportFailure(const QString &reason)
{
    throw EServerError(
        QStringLiteral("Falha na comunicação com o servidor de aplicação: %1").arg(reason));
}

// What the operator reads about a socket failure. Qt's own text is English: it goes to the
// log only.
QString socketFailure(const QTcpSocket &socket)
{
    qCWarning(lcNet).noquote() << "socket error" << socket.error() << socket.errorString();
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("conexão recusada");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("a conexão foi encerrada pelo servidor");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("servidor não encontrado");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("tempo esgotado");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("falha na rede");
    case QAbstractSocket::SocketAccessError:
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("recurso do sistema indisponível");
    default:
        return QStringLiteral("erro de rede");
    }
}

// A frame or message that cannot be read: the detail may hold the decoder's English text.
[[noreturn]] void invalidAnswer(const QString &detail)
{
    qCWarning(lcNet).noquote() << "invalid answer:" << detail;
    transportFailure(QStringLiteral("resposta inválida do servidor."));
}

int sliceOf(const QDeadlineTimer &deadline)
{
    return int(qMin<qint64>(kSliceMs, qMax<qint64>(0, deadline.remainingTime())));
}

} // namespace

TNetConnection::TNetConnection(QObject *parent) : QObject(parent) {}

TNetConnection::~TNetConnection()
{
    closeSocket();
}

bool TNetConnection::Connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState
        && (m_attached || !m_attachSession);
}

void TNetConnection::SetConnected(bool connected)
{
    if (!connected) {
        closeSocket();
        return;
    }
    if (Connected())
        return;
    try {
        connectOrThrow();
    } catch (const EServerError &e) {
        m_lastError = e.Message();
        if (m_throwException)
            throw;
    }
}

void TNetConnection::connectOrThrow()
{
    closeSocket();
    if (BeforeConnect)
        BeforeConnect(this);
    if (m_host.isEmpty() || m_port <= 0 || m_port > 65535)
        transportFailure(QStringLiteral("endereço do servidor não configurado."));

    m_socket = new QTcpSocket(this);
    m_decoder = std::make_unique<rpc::FrameDecoder>(m_maxFrameSize);
    m_socket->connectToHost(m_host, quint16(m_port));
    if (!m_socket->waitForConnected(m_connectTimeoutMs)) {
        const QString reason = QStringLiteral("não foi possível conectar a %1:%2 (%3).")
                                   .arg(m_host).arg(m_port).arg(socketFailure(*m_socket));
        closeSocket();
        transportFailure(reason);
    }
    if (m_attachSession)
        attach();
    m_lastError.clear();
}

void TNetConnection::attach()
{
    QCborValue result;
    try {
        result = call(QStringLiteral("Attach"), {CurrentSession().token}, {});
    } catch (const ConnectionLost &lost) {
        closeSocket();
        transportFailure(lost.reason);
    }
    const QCborMap checked = result.toMap();
    if (checked.value(QStringLiteral("ok")).toBool(false)) {
        m_attached = true;
        return;
    }
    closeSocket();
    const QString message = checked.value(QStringLiteral("message")).toString();
    throw EServerError(QStringLiteral("Sessão recusada pelo servidor de aplicação: %1")
                           .arg(message.isEmpty() ? QStringLiteral("resposta inválida.")
                                                  : message));
}

QCborValue TNetConnection::AppServer(const QString &method, const QCborArray &args)
{
    if (!Connected()) {
        try {
            connectOrThrow();
        } catch (const EServerError &e) {
            m_lastError = e.Message();
            throw;
        }
    }
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        return call(method, args, requestId);
    } catch (const ConnectionLost &) {
        connectOrThrow();
    }
    try {
        return call(method, args, requestId);
    } catch (const ConnectionLost &lost) {
        closeSocket();
        transportFailure(lost.reason);
    }
}

QCborValue TNetConnection::call(const QString &method, const QCborArray &args,
                                const QString &requestId)
{
    rpc::Request request;
    request.id = ++m_nextId;
    request.method = method;
    request.args = args;
    request.requestId = requestId;
    const QByteArray frame = rpc::encodeFrame(rpc::encodeRequest(request));
    QDeadlineTimer deadline(m_callTimeoutMs);
    const auto lost = [this]() {
        return ConnectionLost{socketFailure(*m_socket) + QLatin1Char('.')};
    };
    const auto timedOut = [this, &method]() {
        closeSocket(); // a late answer must not be read as the next call's
        transportFailure(QStringLiteral("tempo esgotado aguardando a resposta de %1.")
                             .arg(method));
    };

    if (m_socket->write(frame) != frame.size())
        throw lost();
    while (m_socket->bytesToWrite() > 0) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw lost();
        if (deadline.hasExpired())
            timedOut();
        m_socket->waitForBytesWritten(sliceOf(deadline));
        BusyTick();
    }

    for (;;) {
        m_decoder->feed(m_socket->readAll());
        QCborValue message;
        const rpc::FrameDecoder::Status status = m_decoder->next(&message);
        if (status == rpc::FrameDecoder::Status::Error) {
            const QString reason = m_decoder->errorString();
            closeSocket();
            invalidAnswer(reason);
        }
        if (status == rpc::FrameDecoder::Status::Message) {
            rpc::Answer answer;
            QString error;
            if (!rpc::decodeAnswer(message, &answer, &error)) {
                closeSocket();
                invalidAnswer(error);
            }
            if (answer.id != request.id)
                continue; // the answer of a call given up on
            if (!answer.ok) {
                throw EServerError(QStringLiteral("O servidor de aplicação recusou %1: %2")
                                       .arg(method, answer.message));
            }
            return answer.value;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState
            && m_socket->bytesAvailable() == 0)
            throw lost();
        if (deadline.hasExpired())
            timedOut();
        m_socket->waitForReadyRead(sliceOf(deadline));
        BusyTick();
    }
}

void TNetConnection::closeSocket()
{
    m_attached = false;
    m_decoder.reset();
    if (!m_socket)
        return;
    m_socket->abort();
    delete m_socket;
    m_socket = nullptr;
}

} // namespace shell
