#pragma once
// The lookup queries of the compensation screen and of its filters. Each function creates
// a closed query named after it, owned by `owner`, holding its statement in the three
// dialects, with its result fields (size, label, visibility, display width, edit mask) and
// display rule. With an empty code parameter a query gives the whole pick list; with a code it
// validates that code.

#include <QObject>

namespace shell { class TADOIBQuery; }

namespace fcm52000::data {

// Companies. Parameter CDEMPRESA.
shell::TADOIBQuery *CreateQryEmpresa(QObject *owner);
// Suppliers by registration number, ordered by company name. Parameter NRINSJURFORN.
shell::TADOIBQuery *CreateQryFornecedor(QObject *owner);
// Bank accounts of a company with their bank's mask patterns. Parameters P_CDREDUCONT
// (optional) and P_CDEMPRESA (an empty company matches nothing).
shell::TADOIBQuery *CreateQryContCorr(QObject *owner);
// Settlement types set up for compensation. Parameters CDTPBAIXAPAG, CDTPBAIXAREC.
shell::TADOIBQuery *CreateQryTipoBaixaPag(QObject *owner);
shell::TADOIBQuery *CreateQryTipoBaixaRec(QObject *owner);
// Discount adjustment types. Parameters CDAJUCTPAG, CDAJUCTREC.
shell::TADOIBQuery *CreateQryTpAjusPag(QObject *owner);
shell::TADOIBQuery *CreateQryTpAjusRec(QObject *owner);

// The compensation list filter's pickers (named qryOperador and qryFornecedor): every
// operator by code, every supplier by registration number; no parameters.
shell::TADOIBQuery *CreateQryOperadorFiltro(QObject *owner);
shell::TADOIBQuery *CreateQryFornecedorFiltro(QObject *owner);

// The receivable filter's pickers, without parameters: every branch (named qryFilial, one
// text for every database), every receipt type (qryTipoBaixa), every client by company name
// (qryCliente), every bank account of every company (qryContCorr).
shell::TADOIBQuery *CreateQryFilialFiltro(QObject *owner);
shell::TADOIBQuery *CreateQryTipoBaixaFiltro(QObject *owner);
shell::TADOIBQuery *CreateQryClienteFiltro(QObject *owner);
shell::TADOIBQuery *CreateQryContCorrFiltro(QObject *owner);

// The bank debit filter's pickers. qryLancDeb: every debit type with its composed code TIPCOD
// ('D' and CDTPDEBIBANC), the code the server takes; no parameters. qryContCorr: the bank
// accounts of the companies whose codes occur in P_CDEMPRESA, or every account when
// P_TCDEMPRESA is 'T'.
shell::TADOIBQuery *CreateQryLancDeb(QObject *owner);
shell::TADOIBQuery *CreateQryContCorrEmpresas(QObject *owner);

} // namespace fcm52000::data
