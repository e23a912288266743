#pragma once
// The listening socket: admits connections within the caps, spreads them over a pool of
// worker threads, and refuses the rest with a clear answer, at once, so that no refused
// address holds up the others. Accepting pauses instead of spinning when the process runs
// short of file descriptors (Acceptor).

#include "Acceptor.h"
#include "LoginThrottle.h"
#include "MethodRegistry.h"
#include "ServerConfig.h"
#include "ServerLoad.h"
#include "SessionStore.h"

#include <QTcpServer>
#include <QThread>
#include <memory>
#include <vector>

namespace server {

class MethodQueue;
class Worker;

class RpcServer : public QTcpServer
{
    Q_OBJECT
public:
    RpcServer(ServerConfig config, const MethodRegistry &registry, QObject *parent = nullptr);
    ~RpcServer() override;

    // The database connections of the methods' calls (--db-pool, else two per core on
    // PostgreSQL and one per core and one more on SQLite, at least one per worker thread).
    int callThreads() const;

    // Opens every worker's database, then listens. `error` says why not, in Portuguese.
    // Stopping answers the calls that were running or queued, then closes the connections.
    enum class StartResult { Listening, DatabaseFailed, CannotListen };
    StartResult start(QString *error);
    void stop();

private:
    struct WorkerThread
    {
        std::unique_ptr<QThread> thread;
        Worker *worker = nullptr;
    };

    static void raiseFileLimit();
    void capConnectionsByFileLimit();
    void deliverAnswers();
    void take(qintptr socketDescriptor);
    enum class Refusal { ServerFull, AddressFull };
    void refuse(qintptr socketDescriptor, const QHostAddress &peer, Refusal refusal);
    void refuseOverTls(qintptr socketDescriptor, const QByteArray &frame);

    ServerConfig m_config;
    const MethodRegistry &m_registry;
    SessionStore m_sessions;
    std::unique_ptr<ServerLoad> m_load;
    LoginThrottle m_throttle;
    std::unique_ptr<MethodQueue> m_queue;
    std::vector<WorkerThread> m_workers;
    std::unique_ptr<Acceptor> m_acceptor;
    std::size_t m_next = 0;
    int m_refusing = 0;           // refusals over TLS still shaking hands
    bool m_refusalLogged = false; // once until a connection is admitted again
};

} // namespace server
