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

void PacketBuilder::setComputed(const QString &field, const QString &source, Computed compute)
{
    m_computed.insert(field, {source, std::move(compute)});
}

void PacketBuilder::addRows(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QList<int> columns;
    QList<const Computed *> computes;
    for (const rpc::FieldDef &field : m_fields) {
        const auto derived = m_computed.constFind(field.name);
        const bool computed = derived != m_computed.constEnd();
        const QString &name = computed ? derived->source : field.name;
        const int column = record.indexOf(name);
        if (column < 0)
            throw std::logic_error("campo sem coluna na consulta: " + name.toStdString());
        columns += column;
        computes += computed ? &derived->compute : nullptr;
    }
    while (query.next()) {
        m_writer.beginRow();
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            const QVariant value = query.value(columns[i]);
            addValue(m_fields[i], computes[i] ? (*computes[i])(value) : value);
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
