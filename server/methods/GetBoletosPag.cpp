// GetBoletosPag(company, supplier) -> the supplier's open payable boletos in the company: not
// settled, not sent in a CNAB file, with net value still open (VRFINALBPAG).

#include "Arguments.h"
#include "CompanyAccess.h"
#include "ItemSelects.h"
#include "ListStatements.h"
#include "Methods.h"
#include "rpc/PacketFields.h"
#include "Sql.h"

#include "rpc/Message.h"

namespace server::methods {

namespace {
const QString kMethod = QStringLiteral("GetBoletosPag");
}

Statement statements::boletosPag(const QCborArray &callArgs)
{
    const Arguments args(kMethod, callArgs, 2);
    return {selects::payableBoletos()
                // The document's company too: its index with the supplier finds the documents,
                // where a walk over the company's boletos would read every supplier's.
                + QStringLiteral(" WHERE B.CDEMPRESA = ? AND D.CDEMPRESA = B.CDEMPRESA"
                                 "   AND D.CDFORNECED = ? AND B.IDBAIXADO = 'N'"
                                 "   AND B.IDENVCNAB = 'N' AND B.VRSALDOBPAG > 0"
                                 " ORDER BY B.DTVENBOLPAG, B.CDFILIBPAG, B.NRLANBOLPAG"),
            {args.text(0, QStringLiteral("empresa")), args.text(1, QStringLiteral("fornecedor"))}};
}

QCborValue getBoletosPag(CallContext &ctx, const QCborArray &callArgs)
{
    const Statement statement = statements::boletosPag(callArgs);
    if (!operatorHasCompany(ctx.db, ctx.operatorCode, statement.values.at(0).toString()))
        return rpc::checkedFail(kNoCompanyAccess);


    PacketBuilder builder(rpc::packets::boletosPag(), &ctx);
    selects::addPayableTexts(builder);
    builder.addRows(ctx.db, statement);
    return rpc::checkedOk(builder.finish(ctx));
}

} // namespace server::methods
