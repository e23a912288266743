// The adjustment checks of the confirm: GetVdAjBolPag (the payable boleto already has the
// adjustment type) and GetVdAjBolRec (which marked receivable boletos already have it).

#include "Methods.h"
#include "PacketBuilder.h"
#include "PacketRow.h"
#include "rpc/PacketFields.h"
#include "Sql.h"

#include "rpc/Message.h"


namespace server::methods {

namespace {

// Whether the boleto exists in a company the operator works for. A boleto of another company
// gets the same answer as one that does not exist, so its keys tell nothing.
bool visibleBoleto(CallContext &ctx, const QString &table, const QString &keys,
                   const QString &branch, const QString &number)
{
    // Values bind in text order: the operator belongs to the JOIN, which comes before the WHERE.
    // The keys text must therefore hold exactly two placeholders, branch first and then number.
    // Both spliced texts are literals from the callers in this file.
    return scalar(ctx.db,
                  QStringLiteral("SELECT 1 FROM %1 B JOIN OPEREMPRESA O"
                                 " ON O.CDEMPRESA = B.CDEMPRESA AND O.CDOPERADOR = ?"
                                 " WHERE %2")
                      .arg(table, keys),
                  {ctx.operatorCode, branch, number})
        .isValid();
}

} // namespace

QCborValue getVdAjBolPag(CallContext &ctx, const call::GetVdAjBolPag &args)
{
    const QString &branch = args.cdFiliBPag;
    const QString &number = args.nrLanBolPag;
    const QString type = args.cdAjuCtPag.trimmed();
    if (!visibleBoleto(ctx, QStringLiteral("BOLETOPAG"),
                       QStringLiteral("B.CDFILIBPAG = ? AND B.NRLANBOLPAG = ?"), branch, number))
        return rpc::checkedFail(
            QStringLiteral("Boleto a pagar %1/%2 não encontrado.").arg(branch, number));
    return packetAnswer(
        ctx,
        {QStringLiteral("SELECT CDAJUCTPAG FROM AJUSTEPAG WHERE CDFILIBPAG = ? AND NRLANBOLPAG = ?"
                        " AND CDAJUCTPAG = ?"),
         {branch, number, type}},
        rpc::packets::ajBolPag());
}

QCborValue getVdAjBolRec(CallContext &ctx, const call::GetVdAjBolRec &args)
{
    const rpc::Packet &marked = args.boletosMarcados.packet;
    const QString type = args.cdAjuCtRec.trimmed();
    PacketBuilder builder(rpc::packets::possuiAjuste());
    for (qsizetype i = 0; i < marked.rows.size(); ++i) {
        const PacketRow row(marked, i);
        const QString branch = row.text(QStringLiteral("CDFILIBOLREC"));
        const QString number = row.text(QStringLiteral("NRLANBOLREC"));
        if (!visibleBoleto(ctx, QStringLiteral("BOLETOREC"),
                           QStringLiteral("B.CDFILIBOLREC = ? AND B.NRLANBOLREC = ?"), branch,
                           number)) {
            return rpc::checkedFail(
                QStringLiteral("Boleto a receber %1/%2 não encontrado.").arg(branch, number));
        }
        builder.addRows(
            ctx.db,
            {QStringLiteral(
                "SELECT R.DTVENBOLREC, C.NMRAZSOCCLIE, R.VRFINALBREC / 100.0 AS VRFINALBREC"
                " FROM AJUSTEREC A"
                " JOIN BOLETOREC R ON R.CDFILIBOLREC = A.CDFILIBOLREC"
                "   AND R.NRLANBOLREC = A.NRLANBOLREC"
                " JOIN CLIENTE C ON C.CDCLIENTE = R.CDCLIENTE" // the document's, by its key
                " WHERE A.CDFILIBOLREC = ? AND A.NRLANBOLREC = ? AND A.CDAJUCTREC = ?"),
             {branch, number, type}});
    }
    return rpc::checkedOk(builder.finish(ctx));
}

} // namespace server::methods
