#include "data/Money.h"

#include "platform/TField.h"
#include "rpc/Money.h"

#include <cmath>

namespace fcm52000::data {

Money Money::FromValue(double value)
{
    // Nearly every amount is within a quarter of a cent of a whole cent, where the decimal
    // rounding can only give that cent: taken straight, without the decimal text. Below 1e13
    // cents the product's own error is far smaller than the margin.
    const double scaled = value * 100.0;
    if (std::fabs(scaled) < 1e13) {
        const double nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) < 0.25)
            return Money(qint64(nearest));
    }
    return Money(rpc::centsFromValue(value));
}

Money Money::FromField(const platform::TField &field)
{
    return FromValue(field.AsFloat());
}

double Money::Value() const
{
    return rpc::valueFromCents(m_cents);
}

QString FormatMoney(Money value, const QLocale &locale)
{
    // The C locale omits grouping by default; the pattern always groups.
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(value.Value(), 'f', 2);
}

QString FormatMoney(double value, const QLocale &locale)
{
    return FormatMoney(Money::FromValue(value), locale);
}

} // namespace fcm52000::data
