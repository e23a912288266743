#pragma once
// Turns the rows of a query into a data packet with a record set's field list. Each field is
// read from the query column of the same name, unless it is computed from another column; a
// column the query lacks is a programming error (std::logic_error), so no answer ever misses
// a field. Columns are found once per query, not per row.

#include "rpc/Packet.h"

#include <QCborValue>
#include <QHash>
#include <QSqlQuery>
#include <functional>

namespace server::methods {

class PacketBuilder
{
public:
    using Computed = std::function<QVariant(const QVariant &source)>;

    explicit PacketBuilder(const QList<rpc::FieldDef> &fields);

    // `field` takes compute(value of the query column `source`).
    void setComputed(const QString &field, const QString &source, Computed compute);
    // Appends every remaining row of `query`.
    void addRows(QSqlQuery &query);
    // The encoded packet as a message value.
    QCborValue finish();

private:
    void addValue(const rpc::FieldDef &field, const QVariant &value);

    struct Derived
    {
        QString source;
        Computed compute;
    };

    QList<rpc::FieldDef> m_fields;
    QHash<QString, Derived> m_computed;
    rpc::PacketWriter m_writer;
};

// The packet of a whole query, as a checked answer.
QCborValue packetAnswer(QSqlQuery &query, const QList<rpc::FieldDef> &fields);

} // namespace server::methods
