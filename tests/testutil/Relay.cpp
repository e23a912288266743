/*
 * Forwards client bytes as they come and cuts the server's bytes into length-prefixed frames, so
 * that a chosen one can be withheld or altered. The sockets belong to a worker object living on
 * the relay's thread, which runs their signals. The relay's constructor and destructor make
 * blocking calls into that thread, so the port is known once construction returns and the sockets
 * are gone before the thread ends.
 */
#include "Relay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

namespace testutil {

class RelayWorker : public QObject
{
public:
    RelayWorker(quint16 serverPort, const Relay::Plan &plan)
        : m_serverPort(serverPort), m_plan(plan)
    {}

    quint16 listen()
    {
        m_listener = new QTcpServer(this);
        m_listener->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
        return m_listener->serverPort();
    }

private:
    void accept()
    {
        // One newConnection signal may stand for several waiting clients, so the queue is emptied.
        while (QTcpSocket *client = m_listener->nextPendingConnection()) {
            // Counted before the server is reached: a failed first attempt still uses up the
            // plan's connection.
            const bool first = m_connections++ == 0;
            auto *server = new QTcpSocket(this);
            client->setParent(this);
            server->connectToHost(QHostAddress::LocalHost, m_serverPort);
            if (!server->waitForConnected(5000)) {
                client->abort();
                continue;
            }
            // Shared by the calls of pass() for this connection: the bytes of an unfinished frame
            // and the number of frames seen.
            auto pending = std::make_shared<QByteArray>();
            auto frames = std::make_shared<int>(0);
            QObject::connect(client, &QTcpSocket::readyRead, server,
                             [client, server] { server->write(client->readAll()); });
            QObject::connect(server, &QTcpSocket::readyRead, client,
                             [=, this] { pass(server, client, first, pending, frames); });
            QObject::connect(client, &QTcpSocket::disconnected, server,
                             &QTcpSocket::disconnectFromHost);
            QObject::connect(server, &QTcpSocket::disconnected, client,
                             &QTcpSocket::disconnectFromHost);
            // Bytes that came before readyRead was connected may bring no further signal, so they
            // are sent on here.
            server->write(client->readAll());
        }
    }

    // The server's bytes, frame by frame, as the plan says.
    void pass(QTcpSocket *server, QTcpSocket *client, bool first,
              const std::shared_ptr<QByteArray> &pending, const std::shared_ptr<int> &frames)
    {
        pending->append(server->readAll());
        while (pending->size() >= 4) {
            // The big-endian prefix doesn't count itself: a prefix of 10 makes a frame of 14
            // bytes. An incomplete frame stays in pending until more bytes arrive.
            const qsizetype size = 4 + qFromBigEndian<quint32>(pending->constData());
            if (pending->size() < size)
                return;
            QByteArray frame = pending->left(size);
            pending->remove(0, size);
            const int index = (*frames)++;
            if (first && index == m_plan.cutBeforeFrame) {
                if (m_plan.refuseAfterCut)
                    m_listener->close(); // before the client can try again
                // With cutBeforeFrame 2, frames 0 and 1 were written earlier. They are flushed
                // first because abort() discards unsent data.
                client->flush();
                client->abort();
                server->abort();
                return;
            }
            // The prefix stays intact, so the client still reads the right length; an empty body
            // has no byte to change. The XOR always gives a different byte, such as 0xA1 to 0xA6.
            if (first && index == m_plan.spoilFrame && size > 4)
                frame[4] = char(quint8(frame[4]) ^ 0x07);
            client->write(frame);
        }
    }

    const quint16 m_serverPort;
    const Relay::Plan m_plan;
    QTcpServer *m_listener = nullptr;
    int m_connections = 0;
};

Relay::Relay(quint16 serverPort, const Plan &plan)
{
    m_worker = new RelayWorker(serverPort, plan);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // The thread must already run, or this blocking call would never return. The listener is thus
    // created on the thread that serves it.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

Relay::~Relay()
{
    // The sockets must be deleted on their own thread, while its event loop still runs; after
    // quit() this call would wait forever.
    QMetaObject::invokeMethod(m_worker, [this] { delete m_worker; },
                              Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace testutil
