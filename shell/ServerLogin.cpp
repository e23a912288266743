/*
 * Makes one Login call over its own connection and turns the reply into a message to show or a new
 * session. Each refused or incomplete reply returns before SetSession, so the stored session
 * changes only when the reply has ok and a token.
 */
#include "ServerLogin.h"

#include "BusyAnimation.h"
#include "Errors.h"
#include "Session.h"
#include "TNetConnection.h"

#include <QCborMap>

namespace shell {

QString ServerLogin(const QString &host, int port, const QString &operatorCode,
                    const QString &password)
{
    TNetConnection connection;
    connection.SetAttachSession(false);
    connection.SetHost(host);
    connection.SetPort(port);
    QCborMap result;
    try {
        // The guard ends with the try block, so the busy state is over before the handler returns
        // a text to show.
        const BusyGuard busy;
        result = connection.AppServer(QStringLiteral("Login"), {operatorCode, password}).toMap();
    } catch (const EServerError &e) {
        return e.Message();
    }
    if (!result.value(QStringLiteral("ok")).toBool(false)) {
        const QString message = result.value(QStringLiteral("message")).toString();
        return message.isEmpty() ? QStringLiteral("Resposta inválida do servidor de aplicação.")
                                 : message;
    }
    const QCborMap data = result.value(QStringLiteral("data")).toMap();
    const QString token = data.value(QStringLiteral("token")).toString();
    if (token.isEmpty())
        return QStringLiteral("Resposta inválida do servidor de aplicação.");

    // Starting from a copy keeps the branch, TLS and database values.
    Session session = CurrentSession();
    session.serverHost = host;
    session.serverPort = port;
    session.token = token;
    session.operatorCode = data.value(QStringLiteral("operator")).toString(operatorCode);
    session.operatorName = data.value(QStringLiteral("name")).toString();
    SetSession(session);
    return {};
}

} // namespace shell
