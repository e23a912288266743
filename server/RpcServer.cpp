#include "RpcServer.h"
#include "ErrorCodes.h"
#include "Logging.h"
#include "MethodQueue.h"
#include "Worker.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

// Refusals over TLS still shaking hands at once; beyond this a refused connection is closed
// without its answer.
constexpr int kMaxRefusing = 16;
constexpr int kRefusalCloseMs = 2000;
// Descriptors kept free beyond those in use at start: the listening socket's accepts, the
// refusals under way and the files a database opens while it answers (one per call thread).
constexpr int kSpareFiles = 8 + kMaxRefusing;
// Connections waiting to be accepted: a burst of clients is not turned away by the kernel.
constexpr int kListenBacklog = 1024;
// At a stop, how long the answers already made may take to leave.
constexpr int kDeliverMs = 5000;

// Works on the raw descriptor because the caps are checked before a socket object exists. On
// failure the address is null, and such connections share one per-address count.
QHostAddress peerOf(qintptr socketDescriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address));
}

int openDescriptors()
{
    // The listing's own descriptor is not counted.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size()) - 1;
}

// The answer goes straight into the socket's buffer (it is small), the rest the client sent
// is dropped so that closing does not reset the connection before the answer is read.
void refuseAtOnce(int socket, const QByteArray &frame)
{
    ::send(socket, frame.constData(), size_t(frame.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    char sink[4096];
    while (::recv(socket, sink, sizeof(sink), MSG_DONTWAIT) > 0) {
    }
    ::close(socket);
}

QByteArray busyFrame(const QString &why)
{
    rpc::Answer answer;
    answer.code = codes::kBusy;
    answer.message = why;
    return rpc::encodeFrame(rpc::encodeAnswer(answer));
}

} // namespace

RpcServer::RpcServer(ServerConfig config, const MethodRegistry &registry, QObject *parent)
    : QTcpServer(parent), m_config(std::move(config)), m_registry(registry),
      m_sessions(m_config.sessionIdle)
{
    setListenBacklogSize(kListenBacklog);
}

RpcServer::~RpcServer()
{
    stop();
}

void RpcServer::raiseFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Each connection costs a file descriptor; what the databases, the threads and the listening
// socket hold is counted once they are open, and a few are kept for what comes later.
// Connections beyond what the limit allows are refused instead of failing to accept.
void RpcServer::capConnectionsByFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const int inUse = openDescriptors();
    const rlim_t reserve = rlim_t(qMax(0, inUse) + callThreads() + kSpareFiles);
    const rlim_t usable = limit.rlim_cur > reserve ? limit.rlim_cur - reserve : 1;
    if (usable < rlim_t(m_config.maxConnections))
        m_config.maxConnections = int(usable);
    m_load->setMaxConnections(m_config.maxConnections);
    qCInfo(lcServer, "limite de %llu arquivos abertos, %d em uso: permite %d conexões",
           static_cast<unsigned long long>(limit.rlim_cur), inUse, m_config.maxConnections);
}

// A call on PostgreSQL also waits for the database server: two threads per core. On SQLite a
// call only computes (the file is mapped) but for its commit's flush to disk: one thread per
// core and one more. Calls beyond that wait in the queue for a thread, instead of sharing the
// cores in time slices that stretch every call running. At least as many as the connection
// threads.
int RpcServer::callThreads() const
{
    if (m_config.callConnections > 0)
        return m_config.callConnections;
    const int cores = QThread::idealThreadCount();
    const int threads = m_config.database.isPostgres() ? 2 * cores : cores + 1;
    return qMax(qMax(1, m_config.workerThreads), threads);
}

RpcServer::StartResult RpcServer::start(QString *error)
{
    raiseFileLimit();
    m_load = std::make_unique<ServerLoad>(m_config);
    m_queue = std::make_unique<MethodQueue>(m_config.database);
    if (!m_queue->start(callThreads(), error)) {
        m_queue.reset();
        return StartResult::DatabaseFailed;
    }
    const int count = qMax(1, m_config.workerThreads);
    for (int i = 0; i < count; ++i) {
        WorkerThread entry{std::make_unique<QThread>(), nullptr};
        entry.thread->setObjectName(QStringLiteral("compserver-worker-%1").arg(i));
        entry.worker =
            new Worker(i, m_config, m_registry, m_sessions, *m_load, m_throttle, m_queue.get());
        entry.worker->moveToThread(entry.thread.get());
        entry.thread->start();
        m_workers.push_back(std::move(entry));

        bool opened = false;
        Worker *worker = m_workers.back().worker;
        QMetaObject::invokeMethod(
            worker, [&] { opened = worker->openDatabase(error); },
            Qt::BlockingQueuedConnection);
        if (!opened) {
            stop();
            return StartResult::DatabaseFailed;
        }
    }
    if (!listen(m_config.address, m_config.port)) {
        *error = QStringLiteral("Não foi possível escutar em %1:%2: %3")
                     .arg(m_config.address.toString()).arg(m_config.port).arg(errorString());
        stop();
        return StartResult::CannotListen;
    }
    // Accepting is the acceptor's, which pauses on a failure instead of retrying at once.
    pauseAccepting();
    capConnectionsByFileLimit();
    m_acceptor = std::make_unique<Acceptor>(socketDescriptor(),
                                            [this](qintptr socket) { take(socket); });
    qCInfo(lcServer, "escutando em %s:%u com %d linha(s) de execução%s",
           qPrintable(serverAddress().toString()), unsigned(serverPort()), count,
           m_config.tls ? " (TLS)" : "");
    return StartResult::Listening;
}

void RpcServer::stop()
{
    m_acceptor.reset();
    close();
    // The calls still queued run before the dispatchers they use go; one that arrives now is
    // not run, and its connection closes (the client sends it again, to another server).
    if (m_queue)
        m_queue->stop();
    deliverAnswers();
    for (WorkerThread &entry : m_workers) {
        Worker *worker = entry.worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->stop(); },
                                  Qt::BlockingQueuedConnection);
        entry.thread->quit();
        entry.thread->wait();
        delete worker;
    }
    m_workers.clear();
}

// The answers of the calls that ran reach their clients before the connections close.
void RpcServer::deliverAnswers()
{
    // A call's end is queued to its connection's thread before this, so it is handled first.
    for (WorkerThread &entry : m_workers)
        QMetaObject::invokeMethod(entry.worker, [] {}, Qt::BlockingQueuedConnection);
    const QDeadlineTimer deadline(kDeliverMs);
    while (m_load && m_load->unsent() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
}

void RpcServer::take(qintptr socketDescriptor)
{
    const QHostAddress peer = peerOf(socketDescriptor);
    switch (m_load->admit(peer)) {
    case ServerLoad::Admission::Accepted:
        m_refusalLogged = false;
        break;
    case ServerLoad::Admission::TooManyConnections:
        refuse(socketDescriptor, peer, Refusal::ServerFull);
        return;
    case ServerLoad::Admission::TooManyFromAddress:
        refuse(socketDescriptor, peer, Refusal::AddressFull);
        return;
    }
    Worker *worker = m_workers[m_next].worker;
    m_next = (m_next + 1) % m_workers.size();
    QMetaObject::invokeMethod(worker, [worker, socketDescriptor, peer] {
        worker->adopt(socketDescriptor, peer);
    });
}

// One answer with id 0 says why, then the connection closes; nothing waits for the client.
// Over TLS the answer needs a handshake: only a full server, a few at a time, gets one; an
// address over its own cap is closed at once, so that its flood costs no one else.
void RpcServer::refuse(qintptr socketDescriptor, const QHostAddress &peer, Refusal refusal)
{
    const QString why =
        refusal == Refusal::ServerFull
            ? QStringLiteral("O servidor de aplicação atingiu o número máximo de conexões; "
                             "tente novamente mais tarde.")
            : QStringLiteral("Conexões demais a partir deste endereço; tente novamente mais "
                             "tarde.");
    if (!m_refusalLogged) {
        qCWarning(lcServer, "conexão de %s recusada: %s", qPrintable(peer.toString()),
                  qPrintable(why));
        m_refusalLogged = true;
    }
    if (!m_config.tls)
        refuseAtOnce(int(socketDescriptor), busyFrame(why));
    else if (refusal == Refusal::ServerFull && m_refusing < kMaxRefusing)
        refuseOverTls(socketDescriptor, busyFrame(why));
    else
        ::close(int(socketDescriptor));
}

void RpcServer::refuseOverTls(qintptr socketDescriptor, const QByteArray &frame)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        ::close(int(socketDescriptor));
        delete socket;
        return;
    }
    socket->setSslConfiguration(*m_config.tls);
    socket->startServerEncryption();
    socket->write(frame);
    socket->disconnectFromHost();
    ++m_refusing;
    auto *guard = new QTimer(socket);
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, socket, &QAbstractSocket::abort);
    guard->start(kRefusalCloseMs);
    connect(socket, &QObject::destroyed, this, [this] { --m_refusing; });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

} // namespace server
