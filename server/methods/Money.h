#pragma once
// Money as the server keeps it: whole cents (INTEGER columns), so that sums and balances never
// drift; doubles only at the protocol's edge.

#include <QString>

namespace server::methods {

// `value` rounded to `decimals` places, half away from zero on the decimal value the double
// stands for (1.005 -> 1.01, -2.675 -> -2.68).
double roundDec(double value, int decimals);
// Whole cents of `value` rounded to two decimals as roundDec does; saturates at ±1e18 cents.
qint64 centsFromValue(double value);
double valueFromCents(qint64 cents);
// "1.234,56": the pt_BR text of an amount in cents, for messages.
QString moneyText(qint64 cents);

} // namespace server::methods
