#pragma once
// Turns the rows of a query into a data packet with a record set's field list. Each field is
// read from the query column of the same name, unless a computed value is set for it; a field
// the query lacks is a programming error (std::logic_error), so no answer ever misses a field.

#include "rpc/Packet.h"

#include <QCborValue>
#include <QHash>
#include <QSqlQuery>
#include <functional>

namespace server::methods {

class PacketBuilder
{
public:
    using Computed = std::function<QVariant(const QSqlQuery &row)>;

    explicit PacketBuilder(const QList<rpc::FieldDef> &fields);

    void setComputed(const QString &field, Computed compute);
    // Appends every remaining row of `query`.
    void addRows(QSqlQuery &query);
    // The encoded packet as a message value.
    QCborValue finish();

private:
    void addValue(const rpc::FieldDef &field, const QVariant &value);

    QList<rpc::FieldDef> m_fields;
    QHash<QString, Computed> m_computed;
    rpc::PacketWriter m_writer;
};

// The packet of a whole query, as a checked answer.
QCborValue packetAnswer(QSqlQuery &query, const QList<rpc::FieldDef> &fields);

} // namespace server::methods
