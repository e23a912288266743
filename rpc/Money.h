#pragma once
// Money rounding as client and server both do it: half away from zero on the decimal value a
// double stands for; whole cents for sums and comparisons that never drift.

#include <QtGlobal>

namespace rpc {

// `value` rounded to `decimals` places (0 to 15; fewer than 0 counts as 0), half away from
// zero on the decimal value the double stands for (1.005 -> 1.01, -2.675 -> -2.68); never -0.
double roundDec(double value, int decimals);
// Whole cents of `value` rounded to two decimals as roundDec does; saturates at ±1e18 cents.
qint64 centsFromValue(double value);
double valueFromCents(qint64 cents);

} // namespace rpc
