#pragma once
// A private HAProxy (Debian package haproxy) in front of server processes: TCP, round robin,
// on a free loopback port; stopped by the destructor.

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testutil {

class Balancer
{
public:
    Balancer() = default;
    ~Balancer();
    Balancer(const Balancer &) = delete;
    Balancer &operator=(const Balancer &) = delete;

    // Empty when HAProxy is on this machine; else why not (to skip with).
    static QString unavailable();

    // Listens in front of `ports` and waits until it accepts connections.
    bool start(const QList<quint16> &ports, QString *error);
    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testutil
