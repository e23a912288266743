#pragma once
// The fields of every packet client and server exchange, once: name, kind and size, in the
// order the record set holds them. The server builds its answers from these lists and the
// screen creates its record sets from them, adding only how each field is shown.

#include "rpc/Packet.h"

#include <QList>
#include <QString>

namespace rpc::packets {

const QList<FieldDef> &compensacao();  // cdsCompensacao
const QList<FieldDef> &boletosPag();   // cdsBoletosPag
const QList<FieldDef> &boletosRec();   // cdsBoletosRec / cdsBoletosMarcados
const QList<FieldDef> &debitos();      // cdsDebitos / cdsLancMarcados
const QList<FieldDef> &ajBolPag();     // cdsAjBolPag
const QList<FieldDef> &possuiAjuste(); // cdsPossuiAjuste
const QList<FieldDef> &duplicata();    // cdsDuplicata of the receivable filter
const QList<FieldDef> &geralRec();     // cdsGeral_Rec of the receivable filter
const QList<FieldDef> &novaComp();     // cdsNovaComp: the compensation to generate or delete
const QList<FieldDef> &bolPag();       // cdsBolPag: the payable boleto it settles

struct PacketDef
{
    QString recordSet;
    const QList<FieldDef> &(*fields)();
};
// Every record set that travels as a packet, by name.
const QList<PacketDef> &all();

} // namespace rpc::packets
