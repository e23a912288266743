#pragma once
// What apdesk runs with: the settings of the user, overridden by the command line.

#include "rpc/RpcClient.h"

#include <QString>
#include <QStringList>

namespace host {

struct HostOptions
{
    QString serverHost;
    int serverPort = 0;
    rpc::TlsSettings serverTls; // on with --tls, a CA file or a pinned certificate
    QString databaseDriver;
    QString databaseName;
    QString databaseHost;
    int databasePort = 0;
    QString databaseUser;
    QString databasePassword; // settings only, never the command line
    QString modulePath;
    QString branch;           // empty: the first branch the operator may work in
    QString user;             // pre-fills the login
    QString passwordEnv;      // unattended runs: the variable holding the password
    QString openScreen;       // screen code opened right after login ("FCM52000")
};

// Reads the settings (QSettings of the application) and then `arguments` (argv with the
// program name first). Returns false with a Portuguese text in `error` when an option is
// wrong; --help prints the options and ends the program.
bool ParseHostOptions(const QStringList &arguments, HostOptions *options, QString *error);

// The module library next to the executable: <bin>/../lib/libfcm52000.so.
QString DefaultModulePath();

} // namespace host
