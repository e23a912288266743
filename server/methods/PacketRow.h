#pragma once
// One row of a packet a client sent, read by field name. A field the packet lacks reads as
// null, so that the checks refuse it as missing.

#include "rpc/Packet.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace server::methods {

class PacketRow
{
public:
    PacketRow(const rpc::Packet &packet, qsizetype row)
        : m_packet(packet)
        , m_row(row)
    {}

    QVariant value(const QString &field) const;
    // The text, trimmed; empty for null.
    QString text(const QString &field) const;
    // An invalid date for null, 0 or a value that is not a date.
    QDate date(const QString &field) const;

private:
    const rpc::Packet &m_packet;
    qsizetype m_row;
};

} // namespace server::methods
