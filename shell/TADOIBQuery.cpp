/*
 * Runs a dialect-specific statement and copies its whole result into the record set. Open chooses
 * the text, run binds the parameters and reads every row into a Result, and load encodes those
 * rows as a packet for SetData. When no fields exist yet, createFieldsFrom builds them from the
 * result between those two steps. Parameters belong to the query object and keep their values from
 * one Open to the next.
 */
#include "TADOIBQuery.h"

#include "rpc/Packet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace shell {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Names of the ":NAME" placeholders of a statement, in order, each once, spelled as written.
// Quoted texts and "::" casts are not placeholders.
QStringList placeholderNames(const QString &text)
{
    // For "A = :COD" the colon is at 4, the name scan stops at 8 and mid(5, 3) yields COD. Names
    // that differ only in case are both listed, because each must be bound with the spelling in
    // the text.
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes and at once reopens it, so the text after it
            // still counts as quoted.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char(':')) {
            // Skips the second colon too, or "::int" would yield a placeholder named int.
            ++i; // a cast
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        const QString name = text.mid(i + 1, end - i - 1);
        if (!name.isEmpty() && !names.contains(name))
            names += name;
        // The loop's own increment then lands on the first character after the name. A lone colon
        // has an empty name and leaves i where it was.
        i = end - 1;
    }
    return names;
}

QString joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).trimmed();
}

rpc::FieldKind kindOf(platform::TFieldType type)
{
    switch (type) {
    case platform::TFieldType::ftFloat:
        return rpc::FieldKind::Float;
    case platform::TFieldType::ftDateTime:
        return rpc::FieldKind::DateTime;
    case platform::TFieldType::ftString:
        break;
    }
    return rpc::FieldKind::String;
}

void addValue(rpc::PacketWriter &writer, platform::TFieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        writer.addNull();
        return;
    }
    switch (type) {
    case platform::TFieldType::ftFloat:
        writer.addDouble(value.toDouble());
        return;
    case platform::TFieldType::ftDateTime:
        writer.addDouble(SqlDateToDays(value));
        return;
    case platform::TFieldType::ftString:
        break;
    }
    writer.addString(value.toString());
}

} // namespace

struct TADOIBQuery::Result
{
    QStringList columns;
    QList<QList<QVariant>> rows;

    // Compares without case because drivers differ in the case of the column names they report.
    // With duplicate names the first column wins, and -1 means none matches.
    int column(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

TADOIBQuery::TADOIBQuery(const QString &name, QObject *parent)
    : platform::TClientDataSet(name, parent)
{
}

TADOIBQuery::~TADOIBQuery() = default;

TParam *TADOIBQuery::ParamByName(const QString &name)
{
    for (const auto &param : m_params) {
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    }
    // Each parameter has its own allocation, so pointers handed out earlier stay valid when the
    // vector grows.
    m_params.push_back(std::make_unique<TParam>(name));
    return m_params.back().get();
}

QString TADOIBQuery::TextOf(TDialect dialect) const
{
    // Any dialect other than the two tested below uses the Oracle text.
    const QStringList *own = &SQL_ORACLE;
    if (dialect == TDialect::MSSQL)
        own = &SQL_MSSQL;
    else if (dialect == TDialect::InterBase)
        own = &SQL_IB;
    const QString text = joined(*own);
    // The lines were trimmed when joined, so a text of blank lines counts as empty and falls back
    // to SQL.
    return text.isEmpty() ? joined(SQL) : text;
}

void TADOIBQuery::Open()
{
    const QString text = TextOf(dtmDBGeral().Dialect());
    // Runs before Close, so a database error leaves the rows that were open in place.
    const Result result = run(text);
    Close();
    // Created fields remain for later calls, so a second Open with another statement must still
    // return columns of those names.
    if (FieldCount() == 0)
        createFieldsFrom(result);
    load(result);
}

TADOIBQuery::Result TADOIBQuery::run(const QString &text)
{
    const auto fail = [this](const QSqlQuery &query) {
        throw std::runtime_error(QStringLiteral("Erro na consulta %1: %2")
                                     .arg(Name(), query.lastError().text())
                                     .toStdString());
    };
    QSqlQuery query(dtmDBGeral().Database());
    query.setForwardOnly(true);
    if (!query.prepare(text))
        fail(query);
    for (const QString &name : placeholderNames(text)) {
        // A placeholder nobody set gets its parameter created here and is bound with that
        // parameter's initial value.
        const QVariant value = ParamByName(name)->BoundValue();
        dtmDBGeral().CheckStorable(value);
        query.bindValue(QLatin1Char(':') + name, value);
    }
    if (!query.exec())
        fail(query);

    Result result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.columns += record.fieldName(i);
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row += query.value(i);
        result.rows += row;
    }
    // next() returns false both at the end and on a failed fetch; without this test a broken read
    // would pass for a shorter result.
    if (query.lastError().isValid())
        fail(query);
    return result;
}

void TADOIBQuery::createFieldsFrom(const Result &result)
{
    for (int column = 0; column < result.columns.size(); ++column) {
        // Sized to the longest text in the column: values of 3, 7 and 5 characters give 7. An
        // empty result or all-empty values give 1.
        int size = 1;
        for (const QList<QVariant> &row : result.rows)
            size = qMax(size, int(row[column].toString().size()));
        AddStringField(result.columns[column], size);
    }
}

void TADOIBQuery::load(const Result &result)
{
    // The two lists run in parallel: entry i of columns is the result column that fills field i.
    // They are resolved once, before any row is written, so a missing column raises its error even
    // for an empty result.
    QList<rpc::FieldDef> defs;
    QList<int> columns;
    for (int i = 0; i < FieldCount(); ++i) {
        const platform::TField *field = Fields(i);
        const int column = result.column(field->FieldName());
        if (column < 0) {
            throw std::runtime_error(QStringLiteral("Campo %1 ausente no resultado da consulta "
                                                    "%2.").arg(field->FieldName(), Name())
                                         .toStdString());
        }
        defs += rpc::FieldDef{field->FieldName(), kindOf(field->DataType()), field->Size()};
        columns += column;
    }
    rpc::PacketWriter writer(defs);
    for (const QList<QVariant> &row : result.rows) {
        writer.beginRow();
        for (int i = 0; i < columns.size(); ++i)
            addValue(writer, Fields(i)->DataType(), row[columns[i]]);
        writer.endRow();
    }
    SetData(rpc::packetValue(writer.finish()));
}

} // namespace shell
