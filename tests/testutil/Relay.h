#pragma once
// A TCP relay on a free loopback port in front of a real server, on a thread of its own (the
// clients under test block on their sockets). It passes the server's frames on whole and, on
// the first connection only, can break the connection before a given frame or spoil the first
// byte of one: what a dropped network or a damaged stream does to a client.

#include <QThread>
#include <memory>

namespace testutil {

class RelayWorker;

class Relay
{
public:
    struct Plan
    {
        int cutBeforeFrame = -1;     // server-to-client frames of the first connection, from 0
        int spoilFrame = -1;         // its first body byte is changed
        bool refuseAfterCut = false; // no further connections once cut
    };

    Relay(quint16 serverPort, const Plan &plan);
    ~Relay();
    Relay(const Relay &) = delete;
    Relay &operator=(const Relay &) = delete;

    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    RelayWorker *m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace testutil
