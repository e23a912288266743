/*
 * Opens a thread's database connection, builds the dispatcher on it and turns socket descriptors
 * into Connection objects that the worker owns. openDatabase() has to succeed before adopt() can
 * take a client. stop() takes things down in the reverse order of their use.
 */
#include "Worker.h"
#include "Connection.h"
#include "Database.h"
#include "Logging.h"

#include <QSslSocket>

namespace server {

Worker::Worker(int index, const ServerConfig &config, const MethodRegistry &registry,
               SessionStore &sessions, ServerLoad &load, LoginThrottle &throttle,
               MethodQueue *queue)
    : m_connectionName(QStringLiteral("compserver-worker-%1").arg(index)), m_config(config),
      m_registry(registry), m_sessions(sessions), m_load(load),
      m_throttle(throttle), m_queue(queue)
{
}

Worker::~Worker() = default;

bool Worker::openDatabase(QString *error)
{
    QSqlDatabase db = server::openDatabase(m_connectionName, m_config.database,
                                           OpenMode::MustExist, error);
    if (!db.isValid())
        return false;
    m_dispatcher = std::make_unique<Dispatcher>(m_registry, m_sessions, db, &m_throttle, m_queue);
    return true;
}

void Worker::adopt(qintptr socketDescriptor, const QHostAddress &peer)
{
    QTcpSocket *socket = m_config.tls ? new QSslSocket : new QTcpSocket;
    // The peer was counted in before it came here and no Connection will exist to count it out, so
    // this path calls leave() itself.
    if (!socket->setSocketDescriptor(socketDescriptor) || !m_dispatcher) {
        qCWarning(lcServer, "conexão recusada: %s", qPrintable(socket->errorString()));
        delete socket;
        m_load.leave(peer);
        return;
    }
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        // The configuration has to be set before the handshake starts.
        tls->setSslConfiguration(*m_config.tls);
        tls->startServerEncryption();
    }
    // Being a child of the worker is what lets stop() find it.
    new Connection(socket, peer, *m_dispatcher, m_config, m_load, this);
}

void Worker::stop()
{
    // Connections refer to the dispatcher, and the dispatcher to the database, hence the order of
    // these steps.
    for (Connection *connection : findChildren<Connection *>(Qt::FindDirectChildrenOnly))
        delete connection;
    m_dispatcher.reset();
    closeDatabase(m_connectionName);
}

} // namespace server
