#pragma once
// The ten record sets of the compensation screen. Each function creates a closed record set
// named after it, owned by `owner`, with its whole field list in order (type, size, label,
// visibility, display width, alignment, fixed width, edit mask) and its display rules.
// Display rules that read message texts keep a reference to `msgs` (the screen's msgPadrao),
// which must outlive the record set.

#include <QObject>

namespace platform { class TClientDataSet; }
namespace shell { class TMessages; }

namespace fcm52000::data {

// The company's compensations; in insert mode the one being entered.
platform::TClientDataSet *CreateCdsCompensacao(QObject *owner, const shell::TMessages &msgs);
// The supplier's payable boletos in the company.
platform::TClientDataSet *CreateCdsBoletosPag(QObject *owner, const shell::TMessages &msgs);
// The payable boleto selected for settlement (no row or one).
platform::TClientDataSet *CreateCdsBolPag(QObject *owner, const shell::TMessages &msgs);
// Receivable boletos offered for offsetting.
platform::TClientDataSet *CreateCdsBoletosRec(QObject *owner, const shell::TMessages &msgs);
// The marked receivable boletos: the fields of cdsBoletosRec, without display rules.
platform::TClientDataSet *CreateCdsBoletosMarcados(QObject *owner,
                                                   const shell::TMessages &msgs);
// Bank debit postings offered for offsetting.
platform::TClientDataSet *CreateCdsDebitos(QObject *owner, const shell::TMessages &msgs);
// The marked bank debit postings: the fields of cdsDebitos, all hidden.
platform::TClientDataSet *CreateCdsLancMarcados(QObject *owner, const shell::TMessages &msgs);
// Adjustments already registered for the selected payable boleto.
platform::TClientDataSet *CreateCdsAjBolPag(QObject *owner, const shell::TMessages &msgs);
// Marked receivable boletos that already have the receivable adjustment type.
platform::TClientDataSet *CreateCdsPossuiAjuste(QObject *owner, const shell::TMessages &msgs);
// The one row describing a compensation to generate or delete.
platform::TClientDataSet *CreateCdsNovaComp(QObject *owner, const shell::TMessages &msgs);

} // namespace fcm52000::data
