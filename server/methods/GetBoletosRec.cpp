// GetBoletosRec: the company's open receivable boletos offered for offsetting, by the sixteen
// criteria of the receivable filter. Empty texts, zero dates, empty lists and the value range
// 0 to 0 mean no restriction.

#include "Arguments.h"
#include "CompanyAccess.h"
#include "ItemSelects.h"
#include "ListStatements.h"
#include "Methods.h"
#include "Money.h"
#include "rpc/PacketFields.h"
#include "Sql.h"
#include "SqlWhere.h"

#include "rpc/Message.h"

namespace server::methods {

namespace {

const QString kMethod = QStringLiteral("GetBoletosRec");
constexpr int kDocumentWidth = 7;

// Index of a choice list: 0 both, 1 the first value, 2 the second.
void addChoice(SqlWhere &where, const Arguments &args, qsizetype index, const QString &what,
               const QString &column, const QString &first, const QString &second)
{
    // For the protest criterion, 1 adds R.IDPROTESTO = 'S', 2 adds 'N' and 0 adds no condition;
    // anything else is rejected rather than read as no restriction.
    const qint64 choice = args.integer(index, what);
    // The message counts arguments from 1 while the index counts from 0, so index 7 is reported as
    // argument 8.
    if (choice < 0 || choice > 2) {
        throw BadArguments(QStringLiteral("%1: o argumento %2 (%3) deve ser 0, 1 ou 2.")
                               .arg(kMethod)
                               .arg(index + 1)
                               .arg(what));
    }
    if (choice != 0)
        where.add(column + QStringLiteral(" = ?"), {choice == 1 ? first : second});
}

// The condition must hold exactly one placeholder. Text made up of blanks counts as empty and adds
// no condition.
void addTextBound(SqlWhere &where, const QString &condition, const QString &value)
{
    if (!value.trimmed().isEmpty())
        where.add(condition, {value.trimmed()});
}

// Document numbers are kept in their fixed form of 7 characters, zeros on the left, as the
// filter's own adjustment writes them; a raw "108" must compare as "0000108".
void addDocumentBound(SqlWhere &where, const QString &condition, const QString &value)
{
    // Padding makes text order agree with numeric order: unpadded, "108" would sort before "20",
    // but "0000108" comes after "0000020". A number longer than 7 characters is kept whole, as
    // rightJustified does not cut by default.
    const QString number = value.trimmed();
    if (!number.isEmpty())
        where.add(condition, {number.rightJustified(kDocumentWidth, QLatin1Char('0'))});
}

// One list argument of the call: its position counted from 0, the label used to name it when it is
// read, and the column it restricts. The label holds accented letters and is decoded as UTF-8; the
// column is plain ASCII and goes straight into the SQL.
struct ListCriterion
{
    qsizetype index;
    const char *what;
    const char *column;
};

// A further list criterion just needs a row here, with an index that no other criterion of the
// call uses.
const ListCriterion kLists[] = {
    {1, "lista de clientes", "R.CDCLIENTE"},
    {4, "lista de filiais de origem", "R.CDFILIAL"},
    {5, "lista de filiais de lançamento", "R.CDFILIBOLREC"},
    {10, "lista de tipos de baixa", "R.CDTPBAIXAREC"},
    {11, "lista de duplicatas", "R.NRDUPLICATA"},
    {12, "lista de contas correntes", "R.CDREDUCONT"},
};

} // namespace

// Returns no statement when a list text cannot be read, which the caller turns into
// kBadListString. A choice out of range leaves by exception instead.
std::optional<Statement> statements::boletosRec(const QCborArray &callArgs)
{
    const Arguments args(kMethod, callArgs, 16);
    // The company condition has to be the first one added: getBoletosRec takes the company for its
    // access check from the first bound value.
    SqlWhere where;
    where.add(QStringLiteral("R.CDEMPRESA = ? AND R.IDSITBREC = 'A'"),
              {args.text(0, QStringLiteral("empresa"))});
    for (const ListCriterion &list : kLists) {
        const auto codes = listArgument(args, list.index, QString::fromUtf8(list.what));
        // A missing result is a malformed list, unlike an empty one. Treating it as empty would
        // drop the restriction and return more boletos than were asked for.
        if (!codes)
            return std::nullopt;
        where.addIn(QString::fromLatin1(list.column), *codes);
    }
    // Both document bounds are inclusive and independent, so giving just the first number leaves
    // the range open at the top.
    addDocumentBound(where, QStringLiteral("R.NRDOCUMREC >= ?"),
                     args.text(2, QStringLiteral("número inicial")));
    addDocumentBound(where, QStringLiteral("R.NRDOCUMREC <= ?"),
                     args.text(3, QStringLiteral("número final")));
    addTextBound(where, QStringLiteral("R.NRNOSSONUM = ?"),
                 args.text(6, QStringLiteral("nosso número")));
    addChoice(where, args, 7, QStringLiteral("protestado"), QStringLiteral("R.IDPROTESTO"),
              QStringLiteral("S"), QStringLiteral("N"));
    const QDate dueFirst = args.date(8, QStringLiteral("vencimento inicial"));
    const QDate dueLast = args.date(9, QStringLiteral("vencimento final"));
    where.addDateRange(QStringLiteral("R.DTVENBOLREC"), dueFirst, dueLast);
    where.addValueRange(QStringLiteral("R.VRFINALBREC"),
                        centsFromValue(args.number(13, QStringLiteral("valor inicial"))),
                        centsFromValue(args.number(14, QStringLiteral("valor final"))));
    addChoice(where, args, 15, QStringLiteral("status"), QStringLiteral("R.IDSTATBOL"),
              QStringLiteral("E"), QStringLiteral("P"));
    // The select text has no placeholders, so the values collected by the WHERE are the complete
    // bind list. The boleto's keys after the due date give boletos due on the same day a fixed
    // order.
    return Statement{selects::receivableBoletos(false) + where.text()
                         + QStringLiteral(" ORDER BY R.DTVENBOLREC, R.CDFILIBOLREC, R.NRLANBOLREC"),
                     where.values()};
}

QCborValue getBoletosRec(CallContext &ctx, const QCborArray &callArgs)
{
    const std::optional<Statement> statement = statements::boletosRec(callArgs);
    if (!statement)
        return rpc::checkedFail(kBadListString);
    // Building the statement reads no boletos, so checking access here still comes before the list
    // query runs.
    if (!operatorHasCompany(ctx.db, ctx.operatorCode, statement->values.at(0).toString()))
        return rpc::checkedFail(kNoCompanyAccess);
    return packetAnswer(ctx, *statement, rpc::packets::boletosRec());
}

} // namespace server::methods
