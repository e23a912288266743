#pragma once
// The conditions of a filtered query with their bound values. Lists of codes become
// "IN (?, ?, ...)" with one placeholder per code: codes are bound, never pasted. A list longer
// than a build of SQLite may bind at once (32766 by default) travels as one bound JSON array.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace server::methods {

class SqlWhere
{
public:
    void add(const QString &condition, const QVariantList &values = {});
    // No restriction for an empty list.
    void addIn(const QString &column, const QStringList &codes);
    // `column` from `first` to `last`; an invalid date leaves its end open.
    void addDateRange(const QString &column, QDate first, QDate last);
    // `column` from `low` to `high`; a limit of zero or less leaves its end open.
    void addValueRange(const QString &column, qint64 low, qint64 high);

    // " WHERE c1 AND c2 ..." or empty.
    QString text() const;
    const QVariantList &values() const { return m_values; }

private:
    QStringList m_conditions;
    QVariantList m_values;
};

} // namespace server::methods
