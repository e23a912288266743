#pragma once
// The fields of each record set the screen loads from an answer: every answer carries all of
// them, by name, with these kinds and sizes.

#include "rpc/Packet.h"

#include <QList>

namespace server::methods::recordsets {

// A field of each kind: text of `size` characters, number, date.
rpc::FieldDef str(const char *name, int size);
rpc::FieldDef flt(const char *name);
rpc::FieldDef dat(const char *name);

const QList<rpc::FieldDef> &compensacao();  // cdsCompensacao
const QList<rpc::FieldDef> &boletosPag();   // cdsBoletosPag
const QList<rpc::FieldDef> &boletosRec();   // cdsBoletosRec / cdsBoletosMarcados
const QList<rpc::FieldDef> &debitos();      // cdsDebitos / cdsLancMarcados
const QList<rpc::FieldDef> &ajBolPag();     // cdsAjBolPag
const QList<rpc::FieldDef> &possuiAjuste(); // cdsPossuiAjuste
const QList<rpc::FieldDef> &duplicata();    // cdsDuplicata of the receivable filter
const QList<rpc::FieldDef> &geralRec();     // cdsGeral_Rec of the receivable filter

} // namespace server::methods::recordsets
