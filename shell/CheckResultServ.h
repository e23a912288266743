#pragma once
// Unpacks a checked server result: {"ok": true, "data": value} gives the value; a failure is
// shown and ends the operation.

#include <QCborValue>

namespace shell {

// The "data" of a successful result. On {"ok": false, "message": text} the text goes through
// MensErro (EAbort); any other value is reported as an invalid answer. `showMessage` false
// ends the operation without showing the text; `helpContext` is kept for the callers' shape.
QCborValue CheckResultServ(const QCborValue &result, bool showMessage = true,
                           int helpContext = 0);

} // namespace shell
