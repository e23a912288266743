#pragma once
// Failed logins counted per operator and per address over a short window: past a few, the
// next attempts are refused without checking the password until the window ends. Thread-safe.

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QString>

namespace server {

class LoginThrottle
{
public:
    static constexpr int kFailuresPerOperator = 5;
    static constexpr int kFailuresPerAddress = 20;
    static constexpr int kWindowSeconds = 60;

    bool allowed(const QString &operatorCode, const QHostAddress &peer);
    void failed(const QString &operatorCode, const QHostAddress &peer);
    void succeeded(const QString &operatorCode);

private:
    struct Failures
    {
        int count = 0;
        QDeadlineTimer forgotten; // the window, from the last failure
    };
    template<typename Key>
    static bool blocked(QHash<Key, Failures> &table, const Key &key, int limit);
    template<typename Key>
    static void count(QHash<Key, Failures> &table, const Key &key);
    void sweep();

    QMutex m_mutex;
    QHash<QString, Failures> m_byOperator;
    QHash<QHostAddress, Failures> m_byAddress;
};

} // namespace server
