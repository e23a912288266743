#pragma once
// The statements behind the item record sets, shared by the offered lists and the items of a
// listed compensation. Each ends with its FROM/JOIN part; the caller appends the conditions.

#include "PacketBuilder.h"

#include <QString>

namespace server::methods::selects {

// cdsBoletosPag rows; VRFINALBPAG is the net value still open.
QString payableBoletos();
// Adds the computed text fields of cdsBoletosPag (VENCIMENTO, VRORIGINAL, VRLIQUIDO).
void addPayableTexts(PacketBuilder &builder);
// cdsBoletosRec rows. What a row shows of the boleto's document is read from the boleto,
// whose copy the schema keeps equal to its document's, so the list's indexes cover it all but
// the client's and the receipt type's names. Without `ofCompensation` VRITEMCOMPPAG is 0 (an
// offered boleto), with it the amount the compensation's item offset (joined as ITEMCOMPPAG I).
QString receivableBoletos(bool ofCompensation);
// cdsDebitos rows; with `ofCompensation` joined to ITEMCOMPPAG I.
QString debitPostings(bool ofCompensation);

} // namespace server::methods::selects
