#include "CompensationGenerator.h"
#include "CompanyAccess.h"
#include "Money.h"
#include "rpc/RefusalCodes.h"
#include "Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <stdexcept>

namespace server::methods {

namespace refusal = rpc::refusal;

namespace {

// Thrown by refuse() and caught in generate(). Being a type of its own, it keeps a broken rule
// apart from a database failure, which generate() does not catch.
struct Refusal
{
    QString code;
    QString text;
};

[[noreturn]] void refuse(const QString &code, const QString &text)
{
    throw Refusal{code, text};
}

const QString kDefaultHistory = QStringLiteral("Documento(s) compensado(s) : ");
// Limit of the history text in QString characters; insertCompensation() cuts what goes beyond it.
constexpr int kMaxHistory = 2000;

QString document(const QString &number, const QString &series)
{
    const QString s = series.trimmed();
    return s.isEmpty() ? number : number + QLatin1Char('/') + s;
}

// IDTPITUTLCOMPAG of the compensation and of its items.
QString kindCode(ItemKind kind)
{
    return kind == ItemKind::ReceivableBoletos ? QStringLiteral("0") : QStringLiteral("1");
}

// Stored dates stay within what the rest of the books can hold.
const QDate kFirstDate(1900, 1, 1);
const QDate kLastDate(2099, 12, 31);

// Both ends are allowed: 31/12/2099 passes and 01/01/2100 is refused. Expects a valid date, which
// checkHeader() has tested before it calls this.
void checkDateRange(QDate date, const QString &what)
{
    if (date < kFirstDate || date > kLastDate) {
        refuse(refusal::kDate, QStringLiteral("%1 deve estar entre %2 e %3.")
                                   .arg(what, kFirstDate.toString(QStringLiteral("dd/MM/yyyy")),
                                        kLastDate.toString(QStringLiteral("dd/MM/yyyy"))));
    }
}

bool hasControlCharacter(const QString &text)
{
    // The category takes in tabs and line breaks, so a prefix of more than one line is refused.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The table of the items of a kind and the names that differ.
struct ItemTable
{
    QString table;
    QString first;  // the key's columns
    QString second;
    QString state;  // 'A' open, 'C' in a compensation
};

// The names go into statement text through arg(), not as bound values, so they have to come from
// these constants and never from the input. The tables are static, so a reference to one stays
// good.
const ItemTable &itemTable(ItemKind kind)
{
    static const ItemTable receivables{QStringLiteral("BOLETOREC"), QStringLiteral("CDFILIBOLREC"),
                                       QStringLiteral("NRLANBOLREC"), QStringLiteral("IDSITBREC")};
    static const ItemTable debits{QStringLiteral("MOVDEBIBANC"), QStringLiteral("CDREDUCONT"),
                                  QStringLiteral("NRMOVIDEBI"), QStringLiteral("IDSITMOVI")};
    return kind == ItemKind::ReceivableBoletos ? receivables : debits;
}

using KeyPair = std::pair<QString, QString>;

// The items travel into one statement as a JSON array of arrays, [first, second] or, once
// loaded, [first, second, position, cents]; `%1` of a text takes the element N of one.
QString element(int n)
{
    // element(2) gives JSON_EXTRACT(value, '$[2]'), the position of a loaded item. `value` is the
    // column in which json_each() returns each inner array.
    return QStringLiteral("JSON_EXTRACT(value, '$[%1]')").arg(n);
}

// `text` as a JSON string. The items' arrays are written by hand: through a QJsonArray per
// item they cost a few milliseconds of a 1,000-item generation.
void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

// `[first, second` of the array of an item, without its closing bracket.
void openKeyArray(QString &out, const ItemKey &key, qsizetype index)
{
    // The first item opens the outer array as well. Callers therefore have to start at index 0,
    // close each inner array themselves and close the outer one at the end.
    out += index == 0 ? QStringLiteral("[[") : QStringLiteral(",[");
    appendJsonString(out, key.first);
    out += QLatin1Char(',');
    appendJsonString(out, key.second);
}

// The keys (1, 10) and (1, 11) give [["1","10"],["1","11"]]. Both parts are written as strings,
// which keeps leading zeros.
QString keysJson(const QList<ItemKey> &keys)
{
    QString out;
    // An estimate of the characters per key; a longer key costs a reallocation and nothing else.
    out.reserve(keys.size() * 32 + 2);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        openKeyArray(out, keys[i], i);
        out += QLatin1Char(']');
    }
    // With no keys nothing was opened, so both brackets are written here.
    out += keys.isEmpty() ? QStringLiteral("[]") : QStringLiteral("]");
    return out;
}

// "(first, second) IN (the keys of the JSON array bound there)".
QString keyIn(const QString &first, const QString &second)
{
    // Leaves one placeholder in the statement, to be bound to the JSON of the keys at the place
    // where this condition stands among the other values.
    return QStringLiteral("(%1, %2) IN (SELECT %3, %4 FROM json_each(?))")
        .arg(first, second, element(0), element(1));
}

} // namespace

// The payable boleto as loadPayable() read it. The balance is the one at that moment;
// takePayableBalance() tests it again when it writes.
struct CompensationGenerator::Payable
{
    QString branch;
    QString number;
    QString name; // for messages
    // In cents, like the items' values whose sum it is compared with.
    qint64 balance = 0;
};

// An item's row as loadItems reads it. A debit posting keeps its description in `number`.
struct CompensationGenerator::ItemRow
{
    QString company;
    QString state;
    qint64 value = 0;
    QDate entry;
    QString number;
    QString series;
    QString parcel;
    bool adjusted = false;
};

// One checked item. `key` finds its row, `name` starts as the key's text and becomes the readable
// document once the row is known, and `value` is in cents.
struct CompensationGenerator::Item
{
    ItemKey key;
    QString name;     // for messages
    QString document; // for the history text
    qint64 value = 0;
};

GenerationResult CompensationGenerator::generate(const CompensationInput &input)
{
    try {
        if (!operatorHasCompany(m_db, input.operatorCode, input.company))
            refuse(refusal::kAccess, kNoCompanyAccess);
        checkHeader(input);
        checkTypes(input);
        const QString keys = keysJson(input.items);
        lockRows(input, keys);
        const Payable payable = loadPayable(input);
        const QList<Item> items = loadItems(input, keys);
        qint64 total = 0;
        for (const Item &item : items)
            total += item.value;
        checkTotal(payable, total);
        return {true, QStringLiteral("OK"), write(input, payable, items, total), total};
    } catch (const Refusal &refusal) {
        return {false, refusal.code, refusal.text};
    }
}

void CompensationGenerator::checkHeader(const CompensationInput &input)
{
    const QList<std::pair<QString, QString>> required = {
        {input.supplier, QStringLiteral("o fornecedor")},
        {input.payableBranch, QStringLiteral("o boleto a pagar")},
        {input.payableNumber, QStringLiteral("o boleto a pagar")},
        {input.bankAccount, QStringLiteral("a conta corrente")},
        {input.payableSettlementType, QStringLiteral("o tipo de baixa a pagar")},
        {input.payableAdjustmentType, QStringLiteral("o tipo de ajuste a pagar")},
    };
    for (const auto &[value, what] : required) {
        if (value.isEmpty())
            refuse(refusal::kData, QStringLiteral("Compensação incompleta: falta %1.").arg(what));
    }
    if (input.kind == ItemKind::ReceivableBoletos) {
        if (input.receivableSettlementType.isEmpty())
            refuse(refusal::kData, QStringLiteral("Tipo de baixa a receber deve ser informado."));
        if (input.receivableAdjustmentType.isEmpty())
            refuse(refusal::kData, QStringLiteral("Tipo de ajuste a receber deve ser informado."));
    }
    if (!input.compensationDate.isValid())
        refuse(refusal::kDate, QStringLiteral("Data da compensação deve ser informada."));
    if (!input.settlementDate.isValid())
        refuse(refusal::kDate, QStringLiteral("Data da baixa deve ser informada."));
    if (input.settlementDate < input.compensationDate) {
        refuse(refusal::kDate,
               QStringLiteral("Data da baixa deve ser igual ou maior à data da compensação."));
    }
    checkDateRange(input.compensationDate, QStringLiteral("Data da compensação"));
    checkDateRange(input.settlementDate, QStringLiteral("Data da baixa"));
    if (hasControlCharacter(input.historyPrefix)) {
        refuse(refusal::kData,
               QStringLiteral("Texto do histórico da compensação contém caracteres de controle."));
    }
    // The settlements are posted and numbered under this branch.
    if (!hasRow(m_db, {QStringLiteral("SELECT 1 FROM FILIAL WHERE CDFILIAL = ? AND CDEMPRESA = ?"),
                       {input.branch, input.company}})) {
        refuse(refusal::kData, QStringLiteral("Filial %1 não cadastrada para a empresa %2.")
                                   .arg(input.branch, input.company));
    }
    if (!hasRow(m_db,
                {QStringLiteral("SELECT 1 FROM CONTCORR WHERE CDREDUCONT = ? AND CDEMPRESA = ?"),
                 {input.bankAccount, input.company}})) {
        refuse(refusal::kData,
               QStringLiteral("Conta corrente %1 não cadastrada para a empresa %2.")
                   .arg(input.bankAccount, input.company));
    }
}

void CompensationGenerator::checkTypes(const CompensationInput &input)
{
    if (!hasRow(m_db, {QStringLiteral("SELECT 1 FROM TIPOBAIXAPAG WHERE CDTPBAIXAPAG = ?"
                                      " AND IDBAIXAUTILP = 'P'"),
                       {input.payableSettlementType}})) {
        refuse(refusal::kType, QStringLiteral("Tipo de baixa a pagar não parametrizado como "
                                              "\"Compensação entre Contas\"."));
    }
    if (!hasRow(m_db, {QStringLiteral("SELECT 1 FROM TIPOAJPAGAR WHERE CDAJUCTPAG = ?"
                                      " AND IDAJUCTPAG = 'D' AND IDTPAJPAGAR = 'N'"),
                       {input.payableAdjustmentType}})) {
        refuse(refusal::kType, QStringLiteral("Tipo de ajuste de desconto a pagar %1 não "
                                              "cadastrado.")
                                   .arg(input.payableAdjustmentType));
    }
    if (input.kind != ItemKind::ReceivableBoletos)
        return;
    if (!hasRow(m_db, {QStringLiteral("SELECT 1 FROM TIPOBAIXAREC WHERE CDTPBAIXAREC = ?"
                                      " AND IDBAIXAUTILR = 'P'"),
                       {input.receivableSettlementType}})) {
        refuse(refusal::kType, QStringLiteral("Tipo de baixa a receber não parametrizado como "
                                              "\"Compensação entre Contas\"."));
    }
    if (!hasRow(m_db, {QStringLiteral("SELECT 1 FROM TIPOAJRECEBER WHERE CDAJUCTREC = ?"
                                      " AND IDAJUCTREC = 'D' AND IDTPAJRECEBER = 'N'"),
                       {input.receivableAdjustmentType}})) {
        refuse(refusal::kType, QStringLiteral("Tipo de ajuste de desconto a receber %1 não "
                                              "cadastrado.")
                                   .arg(input.receivableAdjustmentType));
    }
}

// Generations and deletions over the same boletos wait for each other here, before anything
// is read, and never deadlock: the payable boleto first, then the items in key order.
void CompensationGenerator::lockRows(const CompensationInput &input, const QString &keys)
{
    // The qualifier is needed: inside the class, lockRows names this method and hides the free
    // function. A boleto that does not exist is left for loadPayable() to refuse.
    methods::lockRows(m_db,
                      QStringLiteral("SELECT 1 FROM BOLETOPAG WHERE CDFILIBPAG = ?"
                                     " AND NRLANBOLPAG = ?"),
                      {input.payableBranch, input.payableNumber});
    const ItemTable &items = itemTable(input.kind);
    // The order of the input does not matter: two generations given A, B and B, A both lock A
    // first, so neither holds what the other needs next.
    methods::lockRows(m_db,
                      QStringLiteral("SELECT 1 FROM %1 WHERE %2 ORDER BY %3, %4")
                          .arg(items.table, keyIn(items.first, items.second), items.first,
                               items.second),
                      {keys});
}

CompensationGenerator::Payable CompensationGenerator::loadPayable(const CompensationInput &input)
{
    EngineRows row(
        m_db,
        {QStringLiteral("SELECT B.CDEMPRESA, D.CDFORNECED, B.IDBAIXADO, B.IDENVCNAB, B.VRSALDOBPAG,"
                       " D.DTENTRSAID, D.NRNOTAFISC, D.CDSERIEENTR, B.NRPARCELAPAG"
                       " FROM BOLETOPAG B JOIN CONTAPAGAR D"
                       "   ON D.CDFILIAL = B.CDFILIAL AND D.NRLANCTONF = B.NRLANCTONF"
                       " WHERE B.CDFILIBPAG = ? AND B.NRLANBOLPAG = ?"),
         {input.payableBranch, input.payableNumber}});
    Payable payable{input.payableBranch, input.payableNumber,
                    QStringLiteral("%1/%2").arg(input.payableBranch, input.payableNumber), 0};
    if (!row.next() || row.text(0) != input.company) {
        refuse(refusal::kPayable, QStringLiteral("Boleto a pagar %1 não encontrado na empresa %2.")
                                      .arg(payable.name, input.company));
    }
    payable.name =
        QStringLiteral("%1 parc. %2 (%3)")
            .arg(document(row.text(6), row.text(7)), row.text(8), payable.name);
    payable.balance = row.integer(4);
    const QString supplier = row.text(1);
    const QString settled = row.text(2);
    const QString sentCnab = row.text(3);
    const QDate entry = dateFromSql(row.value(5));
    row.count(); // to its end: the connection is free for the checks below
    if (supplier != input.supplier) {
        refuse(
            refusal::kPayable,
            QStringLiteral("Boleto a pagar %1 não é do fornecedor informado.").arg(payable.name));
    }
    if (settled == QLatin1String("S"))
        refuse(refusal::kPayable,
               QStringLiteral("Boleto a pagar %1 já foi baixado.").arg(payable.name));
    if (sentCnab == QLatin1String("S")) {
        refuse(refusal::kPayable,
               QStringLiteral("Boleto a pagar %1 foi enviado via CNAB.").arg(payable.name));
    }
    if (payable.balance <= 0) {
        refuse(refusal::kPayable,
               QStringLiteral("Boleto a pagar %1 não tem valor em aberto.").arg(payable.name));
    }
    checkEntryDate(input, entry, QStringLiteral("do boleto a pagar"), payable.name);
    if (hasRow(m_db, {QStringLiteral("SELECT 1 FROM AJUSTEPAG WHERE CDFILIBPAG = ?"
                                     " AND NRLANBOLPAG = ? AND CDAJUCTPAG = ?"),
                      {payable.branch, payable.number, input.payableAdjustmentType}})) {
        refuse(refusal::kAdjustment, QStringLiteral("Tipo de ajuste a pagar já cadastrado para o "
                                                    "boleto %1.")
                                         .arg(payable.name));
    }
    return payable;
}

// Every item's row in one statement; then each item is checked in the order it came, so the
// first item at fault is the one named.
QList<CompensationGenerator::Item> CompensationGenerator::loadItems(const CompensationInput &input,
                                                                    const QString &keys)
{
    if (input.items.isEmpty())
        refuse(refusal::kItem, QStringLiteral("Nenhum item marcado para a compensação."));
    const bool receivable = input.kind == ItemKind::ReceivableBoletos;
    const Statement select =
        receivable
            ? Statement{QStringLiteral(
                            "SELECT R.CDFILIBOLREC, R.NRLANBOLREC, R.CDEMPRESA, R.IDSITBREC,"
                            " R.VRFINALBREC, R.DTENTRSAID, R.NRDOCUMREC, R.CDSERIEREC,"
                            " R.NRPARCELAREC, CASE WHEN EXISTS (SELECT 1 FROM AJUSTEREC A"
                            "   WHERE A.CDFILIBOLREC = R.CDFILIBOLREC"
                            "   AND A.NRLANBOLREC = R.NRLANBOLREC AND A.CDAJUCTREC = ?)"
                            " THEN 1 ELSE 0 END"
                            " FROM BOLETOREC R" // its document's series and date, kept equal
                            " WHERE %1")
                            .arg(keyIn(QStringLiteral("R.CDFILIBOLREC"),
                                       QStringLiteral("R.NRLANBOLREC"))),
                        {input.receivableAdjustmentType, keys}}
            : Statement{QStringLiteral("SELECT CDREDUCONT, NRMOVIDEBI, CDEMPRESA, IDSITMOVI,"
                                       " VRMOVIDEBI, DSMOVIDEBI FROM MOVDEBIBANC WHERE %1")
                            .arg(keyIn(QStringLiteral("CDREDUCONT"), QStringLiteral("NRMOVIDEBI"))),
                        {keys}};
    QHash<KeyPair, ItemRow> rows;
    rows.reserve(input.items.size());
    EngineRows query(m_db, select);
    while (query.next()) {
        ItemRow row{query.text(2), query.text(3), query.integer(4), {}, {}, {}, {}, false};
        if (receivable) {
            row.entry = dateFromSql(query.value(5));
            row.number = query.text(6);
            row.series = query.text(7);
            row.parcel = query.text(8);
            row.adjusted = query.integer(9) != 0;
        } else {
            row.number = query.text(5); // the posting's description
        }
        rows.insert({query.text(0), query.text(1)}, std::move(row));
    }

    QList<Item> items;
    QSet<QString> seen;
    for (const ItemKey &key : input.items) {
        const QString name = key.text();
        if (key.first.isEmpty() || key.second.isEmpty())
            refuse(refusal::kData, QStringLiteral("Item da compensação sem chave."));
        if (seen.contains(name))
            refuse(refusal::kItem, QStringLiteral("Item %1 informado mais de uma vez.").arg(name));
        seen.insert(name);
        const auto row = rows.constFind({key.first, key.second});
        const ItemRow *found = row == rows.constEnd() ? nullptr : &*row;
        items += receivable ? checkReceivable(input, key, found) : checkDebit(input, key, found);
    }
    return items;
}

// `row`: the boleto as loadItems reads it; null when there is none.
CompensationGenerator::Item CompensationGenerator::checkReceivable(const CompensationInput &input,
                                                                   const ItemKey &key,
                                                                   const ItemRow *row)
{
    Item item{key, key.text(), {}, 0};
    if (!row || row->company != input.company) {
        refuse(refusal::kItem, QStringLiteral("Boleto a receber %1 não encontrado na empresa %2.")
                                   .arg(item.name, input.company));
    }
    // Concatenated, not arg(): once per item of a large generation.
    item.document = document(row->number, row->series) + QStringLiteral(" parc. ") + row->parcel;
    item.name = item.document + QStringLiteral(" (") + item.name + QLatin1Char(')');
    item.value = row->value;
    if (row->state == QLatin1String("C")) {
        refuse(refusal::kItem,
               QStringLiteral("Boleto a receber %1 já está em outra compensação.").arg(item.name));
    }
    if (row->state != QLatin1String("A"))
        refuse(refusal::kItem,
               QStringLiteral("Boleto a receber %1 já foi baixado.").arg(item.name));
    checkEntryDate(input, row->entry, QStringLiteral("do boleto a receber"), item.name);
    if (row->adjusted) {
        refuse(refusal::kAdjustment,
               QStringLiteral("Tipo de ajuste a receber já cadastrado para o "
                              "boleto %1.")
                   .arg(item.name));
    }
    return item;
}

CompensationGenerator::Item CompensationGenerator::checkDebit(const CompensationInput &input,
                                                              const ItemKey &key,
                                                              const ItemRow *row)
{
    Item item{key, key.text(), {}, 0};
    if (!row || row->company != input.company) {
        refuse(refusal::kItem, QStringLiteral("Lançamento de débito %1 não encontrado na empresa "
                                              "%2.")
                                   .arg(item.name, input.company));
    }
    item.document = QStringLiteral("débito %1 %2").arg(item.name, row->number);
    item.name = QStringLiteral("%1 (%2)").arg(item.name, row->number);
    item.value = row->value;
    if (row->state != QLatin1String("A")) {
        refuse(refusal::kItem, QStringLiteral("Lançamento de débito %1 já está em outra "
                                              "compensação.")
                                   .arg(item.name));
    }
    return item;
}

// `what` and `name` make the document's words only when it is refused (a generation checks
// one date per item).
void CompensationGenerator::checkEntryDate(const CompensationInput &input, QDate entry,
                                           const QString &what, const QString &name)
{
    // A document without an entry date passes, as there is nothing to compare. The same day is
    // allowed: entry and compensation both on 10/03 are accepted.
    if (entry.isValid() && entry > input.compensationDate) {
        refuse(refusal::kDate, QStringLiteral("Data de entrada do documento %1 deve ser menor ou "
                                              "igual à data da compensação.")
                                   .arg(what + QLatin1Char(' ') + name));
    }
    if (entry.isValid() && entry > input.settlementDate) {
        refuse(refusal::kDate, QStringLiteral("Data de entrada do documento %1 deve ser menor ou "
                                              "igual à data da baixa.")
                                   .arg(what + QLatin1Char(' ') + name));
    }
}

// A total below the balance is a partial settlement: 300.00 against 500.00 is accepted and leaves
// 200.00 open. An equal total closes the balance, and a higher one is refused.
void CompensationGenerator::checkTotal(const Payable &payable, qint64 total)
{
    // Single items are not tested for their sign, so this is what stops a sum of zero or less; it
    // would otherwise leave the balance as it is or raise it.
    if (total <= 0)
        refuse(refusal::kValue,
               QStringLiteral("Valor total a compensar deve ser maior que zero."));
    if (total > payable.balance) {
        refuse(refusal::kValue,
               QStringLiteral("Valor total a compensar (%1) deve ser menor ou igual ao valor "
                              "líquido em aberto do boleto a pagar %2 (%3).")
                   .arg(moneyText(total), payable.name, moneyText(payable.balance)));
    }
}

QString CompensationGenerator::write(const CompensationInput &input, const Payable &payable,
                                     const QList<Item> &items, qint64 total)
{
    takePayableBalance(payable, total);
    const QString number = nextNumber(QStringLiteral("COMPPAG"), input.company);
    const QString payNumber = nextNumber(QStringLiteral("BAIXAPAG"), input.branch);
    const QString recNumber = input.kind == ItemKind::ReceivableBoletos
                                  ? nextNumber(QStringLiteral("BAIXAREC"), input.branch)
                                  : QString();
    insertCompensation(input, number, payNumber, recNumber, items, total);
    insertItems(input, number, items);
    takeItems(input, number, items);
    if (input.kind == ItemKind::ReceivableBoletos)
        insertReceivableSides(input, number, recNumber);
    insertPayableSide(input, number, payNumber, total);
    return number;
}

void CompensationGenerator::takePayableBalance(const Payable &payable, qint64 total)
{
    const qsizetype updated =
        runRows(m_db, {QStringLiteral("UPDATE BOLETOPAG SET VRSALDOBPAG = VRSALDOBPAG - ?"
                                      " WHERE CDFILIBPAG = ? AND NRLANBOLPAG = ?"
                                      "   AND VRSALDOBPAG >= ? AND IDBAIXADO = 'N'"
                                      "   AND IDENVCNAB = 'N' RETURNING NRLANBOLPAG"),
                       {total, payable.branch, payable.number, total}});
    if (updated != 1) {
        refuse(refusal::kValue, QStringLiteral("O valor em aberto do boleto a pagar %1 mudou em "
                                               "outra operação; atualize a lista e tente de novo.")
                                    .arg(payable.name));
    }
}

void CompensationGenerator::insertCompensation(const CompensationInput &input,
                                               const QString &number, const QString &payNumber,
                                               const QString &recNumber, const QList<Item> &items,
                                               qint64 total)
{
    const bool receivable = input.kind == ItemKind::ReceivableBoletos;
    QStringList documents;
    for (const Item &item : items)
        documents += item.document;
    const QString prefix = input.historyPrefix.isEmpty() ? kDefaultHistory : input.historyPrefix;
    const QString history = (prefix + documents.join(QStringLiteral("; "))).left(kMaxHistory);
    runRows(m_db, {
        QStringLiteral(
            "INSERT INTO COMPPAG (CDEMPRESA, NRLANCCOMPPAG, CDFILIAL, NRLANBOLPAG, CDFORNECED,"
            " CDOPERLANCCOMCP, DTLANCCOMPPAG, DTCOMPENCTPAG, DTBAIXACOMP, CDREDUCONT,"
            " CDTPBAIXAPAG, CDAJUCTPAG, CDTPBAIXAREC, CDAJUCTREC, IDTPITUTLCOMPAG,"
            " VRTOTALCOMPPAG, QTITENSCOMPPAG,"
            " IDSTATPAG, CDFILIPROC, CDFILIBAIXAPAG, NRBAIXAPAG, CDFILIBAIXAREC, NRBAIXAREC,"
            " DSHISTCOMP)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', ?, ?, ?, ?, ?, ?)"),
        {input.company,
         number,
         input.payableBranch,
         input.payableNumber,
         input.supplier,
         input.operatorCode,
         sqlDate(QDate::currentDate()),
         sqlDate(input.compensationDate),
         sqlDate(input.settlementDate),
         input.bankAccount,
         input.payableSettlementType,
         input.payableAdjustmentType,
         receivable ? QVariant(input.receivableSettlementType) : QVariant(),
         receivable ? QVariant(input.receivableAdjustmentType) : QVariant(),
         kindCode(input.kind),
         total,
         items.size(),
         input.branch,
         input.branch,
         payNumber,
         receivable ? QVariant(input.branch) : QVariant(),
         receivable ? QVariant(recNumber) : QVariant(),
         history}});
}

// The items in the JSON of the writes: [first, second, position from 1, cents].
QString CompensationGenerator::itemsJson(const QList<Item> &items)
{
    QString out;
    out.reserve(items.size() * 48 + 2);
    // An item with key (1, 900) and a value of 12.50, first in the list, becomes
    // ["1","900",1,1250]. Position and cents are written as numbers, without quotes.
    for (qsizetype i = 0; i < items.size(); ++i) {
        openKeyArray(out, items[i].key, i);
        out += QLatin1Char(',') + QString::number(i + 1) + QLatin1Char(',')
             + QString::number(items[i].value) + QLatin1Char(']');
    }
    out += items.isEmpty() ? QStringLiteral("[]") : QStringLiteral("]");
    return out;
}

// The first item (in the order given) that a guarded write left out, or null. `written` has
// the keys the statement returned; they are only looked at when some item is missing (the
// items' keys are distinct).
const CompensationGenerator::Item *
CompensationGenerator::firstLeftOut(const QList<Item> &items, EngineRows &written)
{
    QList<KeyPair> returned;
    returned.reserve(items.size());
    while (written.next())
        returned.append({written.text(0), written.text(1)});
    if (returned.size() == items.size())
        return nullptr;
    const QSet<KeyPair> keys(returned.cbegin(), returned.cend());
    for (const Item &item : items) {
        if (!keys.contains({item.key.first, item.key.second}))
            return &item;
    }
    return nullptr;
}

// Shared by takeItems() and insertItems(); ends the generation by throwing, so neither needs a
// return after it.
[[noreturn]] void CompensationGenerator::refuseTaken(const Item &item)
{
    refuse(refusal::kItem, QStringLiteral("O item %1 foi usado em outra compensação; "
                                          "atualize a lista e tente de novo.")
                               .arg(item.name));
}

// Marks the items used, only those still open: a concurrent generation may have won one. The
// keys come from the items just written, not from the JSON again.
void CompensationGenerator::takeItems(const CompensationInput &input, const QString &number,
                                      const QList<Item> &items)
{
    const ItemTable &t = itemTable(input.kind);
    EngineRows taken(
        m_db, {QStringLiteral("UPDATE %1 SET %2 = 'C' WHERE (%3, %4) IN (SELECT I.%3, I.%4"
                              " FROM ITEMCOMPPAG I WHERE I.CDEMPRESA = ? AND I.NRLANCCOMPPAG = ?)"
                              " AND %2 = 'A' RETURNING %3, %4")
                   .arg(t.table, t.state, t.first, t.second),
               {input.company, number}});
    if (const Item *item = firstLeftOut(items, taken))
        refuseTaken(*item);
}

// An item already in a compensation's items is left out (ON CONFLICT) and refused.
void CompensationGenerator::insertItems(const CompensationInput &input, const QString &number,
                                        const QList<Item> &items)
{
    const ItemTable &t = itemTable(input.kind);
    const Item *leftOut = nullptr;
    try {
        EngineRows inserted(
            m_db,
            {QStringLiteral(
                 "INSERT INTO ITEMCOMPPAG (CDEMPRESA, NRLANCCOMPPAG, NRITEMCOMPPAG,"
                 " IDTPITUTLCOMPAG, %1, %2, VRITEMCOMPPAG)"
                 " SELECT ?, ?, CAST(%3 AS INTEGER), ?, %4, %5, CAST(%6 AS BIGINT)"
                 " FROM json_each(?) WHERE 1 = 1 ON CONFLICT DO NOTHING RETURNING %1, %2")
                 .arg(t.first, t.second, element(2), element(0), element(1), element(3)),
             {input.company, number, kindCode(input.kind), itemsJson(items)}});
        leftOut = firstLeftOut(items, inserted);
    } catch (const std::runtime_error &) {
        leftOut = &items.first();
    }
    if (leftOut)
        refuseTaken(*leftOut);
}

// The settlement and the adjustment of each receivable boleto are its item's value, read
// back from the items just written.
void CompensationGenerator::insertReceivableSides(const CompensationInput &input,
                                                  const QString &number, const QString &recNumber)
{
    const QString items =
        QStringLiteral(" FROM ITEMCOMPPAG WHERE CDEMPRESA = ? AND NRLANCCOMPPAG = ?");
    runRows(m_db,
            {QStringLiteral(
                 "INSERT INTO BAIXAREC (CDFILIBAIXAREC, NRBAIXAREC, CDFILIBOLREC, NRLANBOLREC,"
                 " CDEMPRESA, NRLANCCOMPPAG, CDTPBAIXAREC, DTBAIXA, VRBAIXA, IDSITBAIXA)"
                 " SELECT ?, ?, CDFILIBOLREC, NRLANBOLREC, CDEMPRESA, NRLANCCOMPPAG, ?, ?,"
                 " VRITEMCOMPPAG, 'P'")
                 + items,
             {input.branch, recNumber, input.receivableSettlementType,
              sqlDate(input.settlementDate), input.company, number}});
    runRows(m_db,
            {QStringLiteral(
                 "INSERT INTO AJUSTEREC (CDFILIBOLREC, NRLANBOLREC, CDAJUCTREC, DTAJUSTE,"
                 " VRAJUSTE, CDEMPRESA, NRLANCCOMPPAG)"
                 " SELECT CDFILIBOLREC, NRLANBOLREC, ?, ?, VRITEMCOMPPAG, CDEMPRESA,"
                 " NRLANCCOMPPAG")
                 + items,
             {input.receivableAdjustmentType, sqlDate(input.compensationDate), input.company,
              number}});
}

void CompensationGenerator::insertPayableSide(const CompensationInput &input,
                                              const QString &number, const QString &payNumber,
                                              qint64 total)
{
    runRows(m_db,
            {QStringLiteral(
                 "INSERT INTO BAIXAPAG (CDFILIBAIXAPAG, NRBAIXAPAG, CDFILIBPAG, NRLANBOLPAG,"
                 " CDEMPRESA, NRLANCCOMPPAG, CDTPBAIXAPAG, DTBAIXA, VRBAIXA, IDSITBAIXA)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'P')"),
             {input.branch, payNumber, input.payableBranch, input.payableNumber, input.company,
              number, input.payableSettlementType, sqlDate(input.settlementDate), total}});
    try {
        runRows(m_db,
                {QStringLiteral("INSERT INTO AJUSTEPAG (CDFILIBPAG, NRLANBOLPAG, CDAJUCTPAG,"
                                " DTAJUSTE, VRAJUSTE, CDEMPRESA, NRLANCCOMPPAG)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {input.payableBranch, input.payableNumber, input.payableAdjustmentType,
                  sqlDate(input.compensationDate), total, input.company, number}});
    } catch (const std::runtime_error &) {
        refuse(refusal::kAdjustment, QStringLiteral("Tipo de ajuste a pagar já cadastrado para o "
                                                    "boleto informado."));
    }
}

QString CompensationGenerator::nextNumber(const QString &sequence, const QString &key)
{
    // One statement, so two first numbers of a new key cannot both insert.
    EngineRows next(m_db, {QStringLiteral("INSERT INTO SEQUENCIA (NMSEQUENCIA, CDCHAVE, NRULTIMO)"
                                          " VALUES (?, ?, 1) ON CONFLICT (NMSEQUENCIA, CDCHAVE)"
                                          " DO UPDATE SET NRULTIMO = SEQUENCIA.NRULTIMO + 1"
                                          " RETURNING NRULTIMO"),
                           {sequence, key}});
    if (!next.next())
        throw std::runtime_error("número da sequência não devolvido");
    const QString number = next.text(0);
    next.count();
    return number;
}

} // namespace server::methods
