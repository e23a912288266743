/*
 * Returns the data of a successful server result and otherwise leaves by way of Abort or MensErro.
 */
#include "CheckResultServ.h"

#include "Errors.h"

#include <QCborMap>

namespace shell {

QCborValue CheckResultServ(const QCborValue &result, bool showMessage, int helpContext)
{
    Q_UNUSED(helpContext)
    const QCborMap map = result.toMap();
    const QCborValue ok = map.value(QStringLiteral("ok"));
    // Stays in force for a non-map, a missing or non-boolean "ok", and a failure whose message is
    // empty.
    QString failure = QStringLiteral("Resposta inválida do servidor de aplicação.");
    if (result.isMap() && ok.isBool()) {
        if (ok.toBool())
            return map.value(QStringLiteral("data"));
        const QString message = map.value(QStringLiteral("message")).toString();
        if (!message.isEmpty())
            failure = message;
    }
    if (!showMessage)
        Abort();
    MensErro(failure);
}

} // namespace shell
