#pragma once
// The listening socket: accepts connections and spreads them over a pool of worker threads.

#include "MethodRegistry.h"
#include "ServerConfig.h"
#include "SessionStore.h"

#include <QTcpServer>
#include <QThread>
#include <memory>
#include <vector>

namespace server {

class Worker;

class RpcServer : public QTcpServer
{
    Q_OBJECT
public:
    RpcServer(ServerConfig config, const MethodRegistry &registry, QObject *parent = nullptr);
    ~RpcServer() override;

    // Opens every worker's database, then listens. `error` says why not, in Portuguese.
    enum class StartResult { Listening, DatabaseFailed, CannotListen };
    StartResult start(QString *error);
    void stop();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct WorkerThread
    {
        std::unique_ptr<QThread> thread;
        Worker *worker = nullptr;
    };

    ServerConfig m_config;
    const MethodRegistry &m_registry;
    SessionStore m_sessions;
    std::vector<WorkerThread> m_workers;
    std::size_t m_next = 0;
};

} // namespace server
