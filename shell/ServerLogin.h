#pragma once
// Logs the operator in against the application server and fills the session.

#include <QString>

namespace shell {

// Connects to host:port and sends "Login" with the operator's code and password. On success
// the session receives the server address, the token, the operator's code and name, and the
// result is empty; otherwise it is the text to show (Portuguese) and the session is unchanged.
QString ServerLogin(const QString &host, int port, const QString &operatorCode,
                    const QString &password);

} // namespace shell
