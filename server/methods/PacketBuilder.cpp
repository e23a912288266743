#include "PacketBuilder.h"
#include "Sql.h"

#include "rpc/Message.h"

#include <QSqlRecord>
#include <stdexcept>

namespace server::methods {

PacketBuilder::PacketBuilder(const QList<rpc::FieldDef> &fields)
    : m_fields(fields)
    , m_writer(fields)
{}

void PacketBuilder::setComputed(const QString &field, Computed compute)
{
    m_computed.insert(field, std::move(compute));
}

void PacketBuilder::addRows(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QList<int> columns;
    for (const rpc::FieldDef &field : m_fields) {
        const int column = record.indexOf(field.name);
        if (column < 0 && !m_computed.contains(field.name))
            throw std::logic_error("campo sem coluna na consulta: " + field.name.toStdString());
        columns += column;
    }
    while (query.next()) {
        m_writer.beginRow();
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            const rpc::FieldDef &field = m_fields[i];
            const auto computed = m_computed.constFind(field.name);
            addValue(field, computed != m_computed.constEnd() ? (*computed)(query)
                                                              : query.value(columns[i]));
        }
        m_writer.endRow();
    }
}

void PacketBuilder::addValue(const rpc::FieldDef &field, const QVariant &value)
{
    if (value.isNull()) {
        m_writer.addNull();
        return;
    }
    switch (field.kind) {
    case rpc::FieldKind::String:
        m_writer.addString(value.toString());
        break;
    case rpc::FieldKind::Float:
        m_writer.addDouble(value.toDouble());
        break;
    case rpc::FieldKind::DateTime: {
        const QDate date = dateFromSql(value);
        if (date.isValid())
            m_writer.addDouble(rpc::daysFromDate(date));
        else
            m_writer.addNull();
        break;
    }
    }
}

QCborValue PacketBuilder::finish()
{
    return rpc::packetValue(m_writer.finish());
}

QCborValue packetAnswer(QSqlQuery &query, const QList<rpc::FieldDef> &fields)
{
    PacketBuilder builder(fields);
    builder.addRows(query);
    return rpc::checkedOk(builder.finish());
}

} // namespace server::methods
