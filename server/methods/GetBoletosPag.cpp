// GetBoletosPag(company, supplier) -> the supplier's open payable boletos in the company: not
// settled, not sent in a CNAB file, with net value still open (VRFINALBPAG).

#include "Arguments.h"
#include "CompanyAccess.h"
#include "ItemSelects.h"
#include "Methods.h"
#include "rpc/PacketFields.h"
#include "Sql.h"

#include "rpc/Message.h"

namespace server::methods {

QCborValue getBoletosPag(CallContext &ctx, const QCborArray &callArgs)
{
    const Arguments args(QStringLiteral("GetBoletosPag"), callArgs, 2);
    const QString company = args.text(0, QStringLiteral("empresa"));
    const QString supplier = args.text(1, QStringLiteral("fornecedor"));
    if (!operatorHasCompany(ctx.db, ctx.operatorCode, company))
        return rpc::checkedFail(kNoCompanyAccess);

    QSqlQuery query = runQuery(
        ctx.db,
        selects::payableBoletos()
            // The document's company too: its index with the supplier finds the documents,
            // where a walk over the company's boletos would read every supplier's.
            + QStringLiteral(" WHERE B.CDEMPRESA = ? AND D.CDEMPRESA = B.CDEMPRESA"
                             "   AND D.CDFORNECED = ? AND B.IDBAIXADO = 'N'"
                             "   AND B.IDENVCNAB = 'N' AND B.VRSALDOBPAG > 0"
                             " ORDER BY B.DTVENBOLPAG, B.CDFILIBPAG, B.NRLANBOLPAG"),
        {company, supplier});
    PacketBuilder builder(rpc::packets::boletosPag());
    selects::addPayableTexts(builder);
    builder.addRows(query);
    return rpc::checkedOk(builder.finish());
}

} // namespace server::methods
