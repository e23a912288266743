#include "MethodQueue.h"

#include <QPromise>

#include <future>

namespace server {

struct MethodQueue::Job
{
    Call call;
    QPromise<rpc::Answer> promise;
};

MethodQueue::MethodQueue(DatabaseSettings database)
    : m_database(std::move(database))
{}

MethodQueue::~MethodQueue()
{
    stop();
}

bool MethodQueue::start(int threads, QString *error)
{
    for (int i = 0; i < threads; ++i) {
        std::promise<QString> opened;
        std::future<QString> result = opened.get_future();
        m_threads.emplace_back(&MethodQueue::run, this, i, std::move(opened));
        const QString failure = result.get();
        if (!failure.isEmpty()) {
            *error = failure;
            stop();
            return false;
        }
    }
    return true;
}

void MethodQueue::stop()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    std::lock_guard guard(m_lock);
    m_stopping = false;
}

QFuture<rpc::Answer> MethodQueue::submit(Call call)
{
    auto job = std::make_unique<Job>();
    job->call = std::move(call);
    job->promise.start();
    QFuture<rpc::Answer> future = job->promise.future();
    {
        std::lock_guard guard(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return future;
}

void MethodQueue::run(int index, std::promise<QString> opened)
{
    const QString name = QStringLiteral("compserver-call-%1").arg(index);
    QString error;
    {
        QSqlDatabase db = openDatabase(name, m_database, OpenMode::MustExist, &error);
        opened.set_value(db.isValid() ? QString() : error);
        if (!db.isValid())
            return;
        for (;;) {
            std::unique_ptr<Job> job;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    break; // stopping, with nothing left to run
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job->promise.addResult(job->call(db));
            job->promise.finish();
        }
    }
    closeDatabase(name);
}

} // namespace server
