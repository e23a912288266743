/*
 * Sends an invalid, null or empty-text value to the query as a null QString and passes other
 * values unchanged.
 */
#include "TParam.h"

namespace shell {

QVariant TParam::BoundValue() const
{
    const QVariant nullText{QMetaType::fromType<QString>()};
    if (!m_value.isValid() || m_value.isNull())
        return nullText;
    if (m_value.metaType().id() == QMetaType::QString && m_value.toString().isEmpty())
        return nullText;
    return m_value;
}

} // namespace shell
