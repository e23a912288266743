#pragma once
// Money as the operator reads it: the pattern "#,##0.00" in the user's locale.

#include <QLocale>
#include <QString>

namespace fcm52000::data {

// `value` rounded to two decimals (half away from zero, as money is summed) with thousands
// grouped and the separators of `locale`: 1234.5 gives "1.234,50" in pt_BR, "1,234.50" in C.
QString FormatMoney(double value, const QLocale &locale = QLocale());

} // namespace fcm52000::data
