// The payable side of a compensation: the supplier's payable boletos offered for settlement.

#include "screen/Cli_fcm52000.h"

#include "data/CompServer.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBEdit.h"
#include "platform/TMaskEdit.h"
#include "shell/Application.h"
#include "shell/BusyAnimation.h"
#include "shell/CheckResultServ.h"
#include "shell/TNetConnection.h"
#include "shell/Utils.h"

namespace fcm52000::screen {

namespace {

const QString kPayableKey = QStringLiteral("CDFILIBPAG;NRLANBOLPAG");

} // namespace

void TfrmCompContPag::getBoletosPag(bool keepPosition)
{
    QVariantList current = {QString(), QString()};
    if (cdsBoletosPag->Active() && !cdsBoletosPag->IsEmpty())
        current = {cdsBoletosPag->FieldByName(QStringLiteral("CDFILIBPAG"))->AsString(),
                   cdsBoletosPag->FieldByName(QStringLiteral("NRLANBOLPAG"))->AsString()};
    const QString supplier = compText("CDFORNECED");
    if (shell::EmptyString(supplier))
        Refuse(dbeInsJurForn, QStringLiteral("FORNNULL"));
    {
        const shell::BusyGuard busy(shell::Application_MainForm());
        cdsBoletosPag->SetData(shell::CheckResultServ(
            data::GetBoletosPag(*netCompContPag, edtCdEmpresa->Text(), supplier), true, 0));
    }
    if (keepPosition)
        cdsBoletosPag->Locate(kPayableKey, current);
}

} // namespace fcm52000::screen
