// Generating, deleting and refreshing: the commands that talk to the server about whole
// compensations, or reload what the operator is looking at.

#include "screen/Cli_fcm52000.h"

#include "data/CompServer.h"
#include "platform/TClientDataSet.h"
#include "platform/TDBGrid.h"
#include "platform/TNotebook.h"
#include "shell/Application.h"
#include "shell/BusyAnimation.h"
#include "shell/Errors.h"
#include "shell/TNetConnection.h"
#include "shell/UiService.h"

namespace fcm52000::screen {

namespace {

// The server's answer to a deletion as the text it stands for: a string is the status, a
// key or a message; anything else is no answer the screen can act on.
QString deletionAnswer(const QCborValue &answer)
{
    if (answer.isString())
        return answer.toString();
    return QStringLiteral("Resposta inesperada do servidor à exclusão da compensação.");
}

} // namespace

void TfrmCompContPag::CopiaNovaComp()
{
    if (!cdsNovaComp->Active())
        cdsNovaComp->CreateDataSet();
    cdsNovaComp->EmptyDataSet();
    cdsNovaComp->Insert();
    platform::CopyRecordByName(cdsCompensacao, cdsNovaComp);
    cdsNovaComp->Post();
}

void TfrmCompContPag::sbtVerificarClick(QObject *)
{
    if (!Editing()) {
        GetCompensacao(true, QString());
        return;
    }
    // While entering, what is reloaded is the grid the operator is in.
    if (dbgContaPag->hasFocus()) {
        getBoletosPag(true);
        return;
    }
    if (ntbItens->PageIndex() == 0)
        getBoletosRec(true);
    else
        getLancDeb(true);
    HabilitaProcuraItens();
}

void TfrmCompContPag::sbtExcluirClick(QObject *)
{
    if (Editing() || cdsCompensacao->IsEmpty())
        return;
    if (msgMensagensPadroes.ShowMsg(QStringLiteral("Excl")) != shell::mrYes)
        return;
    QString refusal;
    {
        // The refusal is shown once the animation is gone: its wait cursor would sit over
        // the message.
        const shell::BusyGuard busy(shell::Application_MainForm());
        CopiaNovaComp();
        const QString answer =
            deletionAnswer(data::SetExcluiCompensacao(*netCompContPag, *cdsNovaComp));
        if (answer == QLatin1String("OK")) {
            cdsCompensacao->Delete();
            GetCompensacao(true, QString());
        } else {
            refusal = answer.startsWith(QLatin1String("ERR")) ? msg(answer) : answer;
        }
    }
    if (!refusal.isNull())
        shell::MensErro(refusal);
}

} // namespace fcm52000::screen
