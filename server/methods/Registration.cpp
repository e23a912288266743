#include "Methods.h"

namespace server {

void registerCompensationMethods(MethodRegistry &registry)
{
    using namespace methods;
    const auto reader = [](Method run) { return MethodInfo{std::move(run), false, false}; };
    registry.add(QStringLiteral("GetCompensacao"), reader(getCompensacao));
    registry.add(QStringLiteral("GetContaItensComp"), reader(getContaItensComp));
    registry.add(QStringLiteral("GetBoletosPag"), reader(getBoletosPag));
    registry.add(QStringLiteral("GetBoletosRec"), reader(getBoletosRec));
    registry.add(QStringLiteral("GetDuplicata"), reader(getDuplicata));
    registry.add(QStringLiteral("GetGeral_Rec"), reader(getGeralRec));
    registry.add(QStringLiteral("GetDebitos"), reader(getDebitos));
    registry.add(QStringLiteral("GetVdAjBolPag"), reader(getVdAjBolPag));
    registry.add(QStringLiteral("GetVdAjBolRec"), reader(getVdAjBolRec));
    registry.add(QStringLiteral("SetGeraCompensacao"), MethodInfo{setGeraCompensacao, true, true});
    // The client resends a call with the same request id after a lost answer: a deletion
    // that went through must answer "OK" again, not "not found".
    registry.add(QStringLiteral("SetExcluiCompensacao"),
                 MethodInfo{setExcluiCompensacao, true, true});
}

} // namespace server
