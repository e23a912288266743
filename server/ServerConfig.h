#pragma once
// Settings of a running server, from the command line of `compserver serve`.

#include "rpc/Frame.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <chrono>
#include <optional>

namespace server {

struct ServerConfig
{
    QString databasePath;
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;                              // 0: any free port
    quint32 maxFrameSize = rpc::kDefaultMaxFrameSize;
    std::chrono::milliseconds sessionIdle = std::chrono::hours(8);
    int workerThreads = 4;
    std::optional<QSslConfiguration> tls;          // TLS when a certificate was given
};

} // namespace server
