#pragma once
// Money as the server keeps it: whole cents (INTEGER columns), so that sums and balances never
// drift; doubles only at the protocol's edge. The rounding itself is the one client and server
// share.

#include "rpc/Money.h"

#include <QString>

namespace server::methods {

using rpc::centsFromValue;
using rpc::roundDec;
using rpc::valueFromCents;

// "1.234,56": the pt_BR text of an amount in cents, for messages.
QString moneyText(qint64 cents);

} // namespace server::methods
