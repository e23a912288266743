#include "SqlWhere.h"

namespace server::methods {

void SqlWhere::add(const QString &condition, const QVariantList &values)
{
    m_conditions += condition;
    m_values += values;
}

void SqlWhere::addIn(const QString &column, const QStringList &codes)
{
    if (codes.isEmpty())
        return;
    QStringList marks;
    marks.fill(QStringLiteral("?"), codes.size());
    m_conditions += QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
    for (const QString &code : codes)
        m_values += code;
}

QString SqlWhere::text() const
{
    if (m_conditions.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

} // namespace server::methods
