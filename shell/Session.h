#pragma once
// Session values of the logged-in operator, set by the host after login and read by screens.

#include "rpc/RpcClient.h"

#include <QString>

namespace shell {

struct Session
{
    QString operatorCode;   // Operador()
    QString operatorName;   // NomeOperador()
    QString branch;         // FiliProc()
    QString serverHost;     // WebURL()
    int serverPort = 0;     // WebPort()
    QString token;          // presented by every server connection of the session
    rpc::TlsSettings serverTls; // how the connections to the server are secured
    QString databaseDriver; // Qt SQL driver of the lookup database ("QSQLITE", "QIBASE", ...)
    QString databaseName;   // file path or database name
    QString databaseHost;   // empty for a local file / embedded
    int databasePort = 0;
    QString databaseUser;
    QString databasePassword; // from the host's settings; never logged
};

Session &CurrentSession();
void SetSession(const Session &session);

QString Operador();
QString NomeOperador();
QString FiliProc();
double DataProc(const QString &branch); // processing date of the branch (days from 30/12/1899)
QString WebURL();
int WebPort();
bool AcessoOperEmpresa(const QString &operatorCode, const QString &companyCode);

} // namespace shell
