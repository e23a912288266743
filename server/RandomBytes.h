#pragma once
// Bytes from the operating system's secure generator (salts, session tokens).

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

namespace server {

inline QByteArray randomBytes(int count)
{
    QList<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.constData()), count);
}

} // namespace server
