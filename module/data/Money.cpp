#include "data/Money.h"

#include "shell/Utils.h"

namespace fcm52000::data {

QString FormatMoney(double value, const QLocale &locale)
{
    // The C locale omits grouping by default; the pattern always groups.
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(shell::RoundDec(value, 2), 'f', 2);
}

} // namespace fcm52000::data
