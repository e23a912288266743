#pragma once
// Runs one request of a connection: the session methods (Login, Attach, Logout, Ping) and,
// for a connection with a valid session, the registered methods, each in one transaction on
// this worker's database connection.

#include "MethodRegistry.h"
#include "SessionStore.h"

#include "rpc/Message.h"

#include <QSqlDatabase>
#include <chrono>

namespace server {

// What a connection carries between its requests.
struct ConnectionState
{
    QString token; // the bound session, empty before Login/Attach
    // Set by a call whose answer must wait (a failed login): the connection holds that
    // answer, and only its own later requests, for this long.
    std::chrono::milliseconds answerDelay{0};
};

class Dispatcher
{
public:
    Dispatcher(const MethodRegistry &registry, SessionStore &sessions, QSqlDatabase db);

    rpc::Answer dispatch(const rpc::Request &request, ConnectionState &connection);

private:
    // The request's answer; what a method throws is answered by dispatch.
    rpc::Answer route(const rpc::Request &request, ConnectionState &connection);
    QCborValue login(const QCborArray &args, ConnectionState &connection);
    QCborValue attach(const QCborArray &args, ConnectionState &connection);
    QCborValue logout(ConnectionState &connection);
    std::optional<QCborValue> runBuiltin(const rpc::Request &request,
                                         ConnectionState &connection);
    rpc::Answer runMethod(const MethodInfo &method, const rpc::Request &request,
                          const SessionInfo &session);
    rpc::Answer runInTransaction(const MethodInfo &method, const rpc::Request &request,
                                 const SessionInfo &session);

    const MethodRegistry &m_registry;
    SessionStore &m_sessions;
    QSqlDatabase m_db;
};

} // namespace server
