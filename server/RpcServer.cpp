#include "RpcServer.h"
#include "Logging.h"
#include "Worker.h"

namespace server {

RpcServer::RpcServer(ServerConfig config, const MethodRegistry &registry, QObject *parent)
    : QTcpServer(parent), m_config(std::move(config)), m_registry(registry),
      m_sessions(m_config.sessionIdle)
{
}

RpcServer::~RpcServer()
{
    stop();
}

RpcServer::StartResult RpcServer::start(QString *error)
{
    const int count = qMax(1, m_config.workerThreads);
    for (int i = 0; i < count; ++i) {
        WorkerThread entry{std::make_unique<QThread>(), nullptr};
        entry.thread->setObjectName(QStringLiteral("compserver-worker-%1").arg(i));
        entry.worker = new Worker(i, m_config, m_registry, m_sessions);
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
    qCInfo(lcServer, "escutando em %s:%u com %d linha(s) de execução%s",
           qPrintable(serverAddress().toString()), unsigned(serverPort()), count,
           m_config.tls ? " (TLS)" : "");
    return StartResult::Listening;
}

void RpcServer::stop()
{
    close();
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

void RpcServer::incomingConnection(qintptr socketDescriptor)
{
    Worker *worker = m_workers[m_next].worker;
    m_next = (m_next + 1) % m_workers.size();
    QMetaObject::invokeMethod(worker, [worker, socketDescriptor] {
        worker->adopt(socketDescriptor);
    });
}

} // namespace server
