// SetGeraCompensacao against a real server: generations accepted and what they write, every
// refusal with nothing written (also for a raw client that skips the screen's checks), open
// balances, and a repeated request id.

#include "ErrorCodes.h"
#include "MethodsFixture.h"

#include <QSqlQuery>
#include <QTest>

using fixture::Generation;
using fixture::Key;

namespace {

const QString kMethod = QStringLiteral("SetGeraCompensacao");

} // namespace

// Tests that expect an accepted generation start their own DemoServer. Those working on m_server
// must only send calls that are refused, because its rows share one set of data.
class tst_Generation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { fixture::addEngineRows(); }
    void initTestCase();
    // Selects the engine of the current global row before each row; the tests on m_server do not
    // do it themselves.
    void init() { m_server.useCurrentEngine(); }

    void refusesAndWritesNothing_data();
    void refusesAndWritesNothing();
    void generatesEverythingAtOnce_data();
    void generatesEverythingAtOnce();
    void checksTheOpenBalanceNotTheOriginalAmount();
    void repeatedRequestIdMakesOneCompensation();
    void requestIdLengthCountsCharacters();

private:
    // The generation the refusal rows start from: valid as it is.
    Generation base();
    // These three helpers turn a document number or text into the key the server uses. They read
    // m_server's database, so tests with their own server call the fixture functions with their
    // own connection.
    Key payable(const char *invoice) { return fixture::payableKey(m_server.db(), invoice); }
    Key receivable(const char *doc) { return fixture::receivableKey(m_server.db(), doc); }
    Key debit(const char *text)
    {
        // The texts hold accents, as in "Tarifa de manutenção", and the source is UTF-8; reading
        // them as Latin-1 would find no posting.
        return fixture::debitKey(m_server.db(), QString::fromUtf8(text));
    }

    fixture::DemoServer m_server; // refusals only: its data never changes
};

void tst_Generation::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

// Sets only the payable and one item and leaves the other values at Generation's defaults. A row
// then changes one thing, so the code it expects can be put down to that change.
Generation tst_Generation::base()
{
    Generation g;
    g.payable = payable("000110");
    g.items = {receivable("0000108")};
    return g;
}

void tst_Generation::refusesAndWritesNothing_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<Generation>("generation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // a part of the message

    // The generation is taken by value: the row keeps its own copy while g is changed for the next
    // one. The operator is ADMIN unless a row names another.
    const auto row = [&](const char *name, Generation g, const char *code, const QString &part,
                         const char *op = "ADMIN") {
        // The values must be streamed in the order of the columns declared above.
        QTest::newRow(name) << QString::fromLatin1(op) << g << QString::fromLatin1(code) << part;
    };
    // Starting again from base() keeps one row's change out of the next. Where g is not reset
    // further down, the next row overwrites the same field.
    Generation g = base();
    // The payable and the item still belong to company 01, so they would not fit 03 either.
    // Expecting ERR_ACESSO fixes that access is checked first.
    g.company = QStringLiteral("03");
    row("operator without access", g, "ERR_ACESSO", "Empresa não relacionada", "OPER2");
    g = base();
    g.payable = payable("000502");
    row("payable of another company", g, "ERR_BOLPAG", "não encontrado na empresa 01");
    g = base();
    g.items = {receivable("0000301")};
    row("item of another company", g, "ERR_ITEM", "não encontrado na empresa 01");
    g = base();
    // Kind "1" means the items are bank debits and "0" receivable boletos. It has to change
    // together with the item, whose key is looked up in another table.
    g.kind = QStringLiteral("1");
    g.items = {debit("Tarifa de TED")};
    row("debit of another company", g, "ERR_ITEM", "não encontrado na empresa 01");
    g = base();
    g.payable = payable("000105");        // 250,00 left of 950,00
    g.payAdjust = QStringLiteral("0002"); // 0001 came with its compensation
    // The two items add up to 310,50. That is under the original 950,00 but over the 250,00 left,
    // so a check against the original amount would let it through.
    g.items = {receivable("0000108"), receivable("0000111")};
    row("total above the open net value", g, "ERR_VALOR", "(310,50)");
    g = base();
    g.items = {receivable("0000101")};
    row("item used by another compensation", g, "ERR_ITEM", "0000101/1 parc. 01");
    g = base();
    g.kind = QStringLiteral("1");
    g.items = {debit("Tarifa de manutenção")};
    row("debit used by another compensation", g, "ERR_ITEM", "outra compensação");
    g = base();
    g.items = {receivable("0000109")};
    row("receivable already settled", g, "ERR_ITEM", "já foi baixado");
    g = base();
    g.items = {receivable("0000108"), receivable("0000108")};
    row("same item twice", g, "ERR_ITEM", "mais de uma vez");
    g = base();
    // The first item is valid and the second has the number 9"\é. The message must bring the
    // quote, the backslash and the accent back unchanged, which fails if they are escaped twice or
    // not at all.
    g.items = {receivable("0000108"), {QStringLiteral("0001"), QStringLiteral("9\"\\é")}};
    row("item whose key has JSON's own characters", g, "ERR_ITEM", "0001/9\"\\é não encontrado");
    g = base();
    g.items.clear();
    row("no item", g, "ERR_ITEM", "Nenhum item");
    g = base();
    g.payable = payable("000107");
    row("payable settled", g, "ERR_BOLPAG", "000107/1 parc. 01");
    g = base();
    g.payable = payable("000108");
    row("payable sent by CNAB", g, "ERR_BOLPAG", "enviado via CNAB");
    g = base();
    g.supplier = QStringLiteral("F002");
    row("payable of another supplier", g, "ERR_BOLPAG", "não é do fornecedor");
    g = base();
    // The code is ERR_DADOS and not ERR_BOLPAG: having no payable is a matter of incomplete data,
    // not of an unsuitable boleto.
    g.withPayable = false;
    row("no payable selected", g, "ERR_DADOS", "Selecione um boleto a pagar");
    g = base();
    // Both settlement types answer with ERR_TIPO, so only the message part tells the payable side
    // from the receivable side.
    g.payType = QStringLiteral("02");
    row("payable settlement type not for compensation", g, "ERR_TIPO", "baixa a pagar");
    g = base();
    g.recType = QStringLiteral("04");
    row("receivable settlement type not for compensation", g, "ERR_TIPO", "baixa a receber");
    g = base();
    g.payAdjust = QStringLiteral("0004");
    row("payable adjustment not a discount", g, "ERR_TIPO", "0004");
    g = base();
    g.payAdjust = QStringLiteral("0005");
    row("payable adjustment of the other kind", g, "ERR_TIPO", "0005");
    g = base();
    g.recAdjust = QStringLiteral("0004");
    row("receivable adjustment not a discount", g, "ERR_TIPO", "0004");
    g = base();
    // The demo already has adjustment 0002 on boleto 000110, which is also why base() cannot be
    // used with it. Changing that demo row would break this refusal.
    g.payAdjust = QStringLiteral("0002");
    row("payable adjustment already registered", g, "ERR_AJUSTE", "000110/1");
    g = base();
    // Here the conflict is on the item's side: 0000111 already has adjustment 0002, while the
    // payable's adjustment stays valid.
    g.items = {receivable("0000111")};
    g.recAdjust = QStringLiteral("0002");
    row("receivable adjustment already registered", g, "ERR_AJUSTE", "0000111/1");
    g = base();
    g.settlementDate = g.compensationDate.addDays(-1);
    row("settlement before compensation", g, "ERR_DATA", "Data da baixa");
    g = base();
    // A null QDate stands for a date left blank; it must get its own message and not the one about
    // the allowed range.
    g.compensationDate = QDate();
    row("no compensation date", g, "ERR_DATA", "Data da compensação deve ser informada.");
    g = base();
    // GetBoletosPag does offer 000109 although its entry date is in the future, so this refusal is
    // the generation's own.
    g.payable = payable("000109");
    row("payable document entered later", g, "ERR_DATA", "000109/1");
    g = base();
    // Also offered by its list, GetBoletosRec, and refused only here, where the compensation date
    // is known.
    g.items = {receivable("0000110")};
    row("receivable document entered later", g, "ERR_DATA", "0000110/1");
    g = base();
    g.account = QStringLiteral("005");
    row("bank account of another company", g, "ERR_DADOS", "Conta corrente 005");
    g = base();
    g.branch = QStringLiteral("9999");
    row("unknown branch", g, "ERR_DADOS", "Filial 9999");
    g = base();
    // Neither "0" nor "1", the two kinds the other tests use.
    g.kind = QStringLiteral("2");
    row("unknown item kind", g, "ERR_DADOS", "Tipo dos itens");
    g = base();
    g.branch = QStringLiteral("0004"); // a branch of company 03
    row("branch of a company without access", g, "ERR_DADOS", "Filial 0004", "OPER2");
    // g is not reset, only the branch is replaced. This row runs as ADMIN, and the message names
    // the company the branch does not belong to.
    g.branch = QStringLiteral("0003"); // a branch of company 02
    row("branch of another company", g, "ERR_DADOS",
        "Filial 0003 não cadastrada para a empresa 01");
    g = base();
    // The NUL stands in the middle so that text follows it: a check that stopped at the NUL would
    // see only "Documento" and accept it.
    g.history = QStringLiteral("Documento") + QChar(u'\0') + QStringLiteral("compensado");
    row("NUL in the history text", g, "ERR_DADOS", "caracteres de controle");
    g.history = QStringLiteral("Documento\ncompensado");
    row("line break in the history text", g, "ERR_DADOS", "caracteres de controle");
    g = base();
    // A valid QDate that lies after the compensation date, so the rule on the order of the two
    // dates is met and only the range can refuse it.
    g.settlementDate = QDate(9999, 12, 31);
    row("settlement in 9999", g, "ERR_DATA", "Data da baixa deve estar entre");
    g = base();
    // One day before 1900 begins. The settlement date remains later, so again only the range check
    // applies.
    g.compensationDate = QDate(1899, 12, 31);
    row("compensation before 1900", g, "ERR_DATA", "Data da compensação deve estar entre");
}

void tst_Generation::refusesAndWritesNothing()
{
    QFETCH(QString, operatorCode);
    QFETCH(Generation, generation);
    QFETCH(QString, code);
    QFETCH(QString, message);
    const auto client = m_server.connect(operatorCode);
    QVERIFY(client);
    const QString before = fixture::fingerprint(m_server.db());
    // The rows send the same request id with different arguments, and each expects its own
    // refusal. The answer to an earlier row must not come back for a later one.
    const auto answer = fixture::generationAnswer(
        client->call(kMethod, generation.args(), QStringLiteral("rid-refusal")));
    QVERIFY(answer);
    QCOMPARE(answer->code, code);
    // Only a part of the text is required, so the wording around it may change; the code above
    // must match exactly.
    QVERIFY2(answer->text.contains(message), qPrintable(answer->text));
    QCOMPARE(fixture::fingerprint(m_server.db()), before);
}

void tst_Generation::generatesEverythingAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QStringList>("items");
    // Totals are whole cents. The rows need the explicit qint64, because Qt Test refuses a value
    // whose type differs from its column's.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("adjustment"); // not yet registered on the boleto
    // Adjustment 0001 is used because 000110 already has 0002, which would end in ERR_AJUSTE.
    QTest::newRow("receivable boletos")
        << "0"
        << "000110" << QStringList{"0000108", "0000111"} << qint64(31050) << "0001";
    QTest::newRow("bank debits") << "1"
                                 << "000102" << QStringList{"Tarifa de pacote anual"}
                                 << qint64(95000) << "0002";
    // Item 0000114 is worth 250,00, exactly what is left of 000105. A total equal to the balance
    // is accepted and brings the balance to 0.
    QTest::newRow("the whole open value")
        << "0"
        << "000105" << QStringList{"0000114"} << qint64(25000) << "0002";
}

void tst_Generation::generatesEverythingAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, invoice);
    QFETCH(QStringList, items);
    QFETCH(qint64, total);
    QFETCH(QString, adjustment);
    fixture::DemoServer server(fixture::currentEngine());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QSqlDatabase db = server.db();
    Generation g;
    g.kind = kind;
    g.payAdjust = adjustment;
    g.payable = fixture::payableKey(db, invoice);
    for (const QString &item : items)
        g.items += kind == QLatin1String("0") ? fixture::receivableKey(db, item)
                                              : fixture::debitKey(db, item);
    // Must be read before the call, as the later checks compare against the balance the payable
    // had.
    const qint64 balance = fixture::payableBalance(db, g.payable);

    const auto answer = fixture::generationAnswer(server.admin().call(kMethod, g.args()));
    QVERIFY(answer);
    QCOMPARE(answer->code, QStringLiteral("OK"));
    QCOMPARE(answer->text, QStringLiteral("8")); // after the demo's seven of company 01
    const QVariantList key = {QStringLiteral("01"), answer->text};
    // Counts the rows a table holds for the new compensation; it uses the key above, so the number
    // must have been answered first.
    const auto count = [&](const char *table) {
        return fixture::scalar(db,
                               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CDEMPRESA = ?"
                                              " AND NRLANCCOMPPAG = ?")
                                   .arg(QString::fromLatin1(table)),
                               key)
            .toInt();
    };
    QSqlQuery comp(db);
    comp.prepare(QStringLiteral("SELECT CDOPERLANCCOMCP, VRTOTALCOMPPAG, QTITENSCOMPPAG,"
                                " IDSTATPAG, DSHISTCOMP, DTLANCCOMPPAG, CDTPBAIXAREC"
                                " FROM COMPPAG WHERE CDEMPRESA = ? AND NRLANCCOMPPAG = ?"));
    comp.addBindValue(key[0]);
    comp.addBindValue(key[1]);
    QVERIFY(comp.exec() && comp.next());
    QCOMPARE(comp.value(0).toString(), QStringLiteral("ADMIN")); // the session's, not OPER2
    QCOMPARE(comp.value(1).toLongLong(), total);                 // from the items, not the packet
    QCOMPARE(comp.value(2).toInt(), items.size());
    QCOMPARE(comp.value(3).toString(), QStringLiteral("P"));
    QVERIFY(comp.value(4).toString().startsWith(QStringLiteral("Documento(s) compensado(s) : ")));
    QCOMPARE(comp.value(5).toString(), QDate::currentDate().toString(Qt::ISODate));
    // Bank debits have no receivable settlement, so its type stays null for kind "1" and is filled
    // for kind "0".
    QCOMPARE(comp.value(6).isNull(), kind == QLatin1String("1"));
    // The payable gets one settlement and one adjustment however many items there are, while
    // receivables get one of each per item. The first row gives 2 items, 1, 1, 2 and 2; the bank
    // debit gives 1, 1, 1, 0 and 0.
    QCOMPARE(count("ITEMCOMPPAG"), items.size());
    QCOMPARE(count("BAIXAPAG"), 1);
    QCOMPARE(count("AJUSTEPAG"), 1);
    QCOMPARE(count("BAIXAREC"), kind == QLatin1String("0") ? items.size() : 0);
    QCOMPARE(count("AJUSTEREC"), kind == QLatin1String("0") ? items.size() : 0);
    QCOMPARE(fixture::payableBalance(db, g.payable), balance - total);
    QCOMPARE(fixture::scalar(db,
                             QStringLiteral("SELECT SUM(VRBAIXA) FROM BAIXAPAG WHERE"
                                            " CDEMPRESA = ? AND NRLANCCOMPPAG = ?"),
                             key)
                 .toLongLong(),
             total);

    // The new compensation is listed, and its items are no longer offered.
    const auto listed = fixture::checkedPacket(server.admin().call(
        QStringLiteral("GetCompensacao"), {"01", 0, 0, 0, 0, QString(), QString()}));
    QVERIFY(listed);
    QVERIFY(fixture::column(*listed, QStringLiteral("NRLANCCOMPPAG")).contains(answer->text));
    // The adjustment just registered would be refused by itself with ERR_AJUSTE, so a type not yet
    // on the boleto is needed to see the refusal under test.
    g.payAdjust = QStringLiteral("0003");
    // The same request again. With 25000 - 25000 = 0 left the payable is refused, otherwise the
    // used item is. In the first case both are unusable, so the payable must be checked before the
    // items.
    QCOMPARE(fixture::generationAnswer(server.admin().call(kMethod, g.args()))->code,
             balance == total ? QStringLiteral("ERR_BOLPAG") : QStringLiteral("ERR_ITEM"));
}

void tst_Generation::checksTheOpenBalanceNotTheOriginalAmount()
{
    fixture::DemoServer server(fixture::currentEngine());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QSqlDatabase db = server.db();
    Generation g;
    g.payable = fixture::payableKey(db, QStringLiteral("000101"));     // 1.500,00, 600,00 left
    g.items = {fixture::receivableKey(db, QStringLiteral("0000112"))}; // 1.234,56
    g.payAdjust = QStringLiteral("0002"); // 0001 came with compensation 01/1
    const QString before = fixture::fingerprint(db);
    // 1.234,56 is less than 1.500,00 and more than the 600,00 left, so only a check against what
    // is left refuses it.
    QCOMPARE(fixture::generationAnswer(server.admin().call(kMethod, g.args()))->code,
             QStringLiteral("ERR_VALOR"));
    QCOMPARE(fixture::fingerprint(db), before);

    // Two partial offsets in a row, then the boleto is no longer offered.
    g.items = {fixture::receivableKey(db, QStringLiteral("0000114"))}; // 250,00
    // Leaves 600,00 - 250,00 = 350,00.
    QCOMPARE(fixture::generationAnswer(server.admin().call(kMethod, g.args()))->code, "OK");
    g.payAdjust = QStringLiteral("0003"); // 0002 is now registered on the boleto
    g.items = {fixture::receivableKey(db, QStringLiteral("0000108")),
               fixture::receivableKey(db, QStringLiteral("0000111"))}; // 310,50 of 350,00
    QCOMPARE(fixture::generationAnswer(server.admin().call(kMethod, g.args()))->code, "OK");
    // 350,00 - 310,50 = 39,50, held as 3950 cents. It proves that the second offset started from
    // the balance the first one left.
    QCOMPARE(fixture::payableBalance(db, g.payable), qint64(3950));
    const auto offered = fixture::checkedPacket(
        server.admin().call(QStringLiteral("GetBoletosPag"), {"01", "F001"}));
    QVERIFY(offered);
    const int number = offered->indexOf(QStringLiteral("NRLANBOLPAG"));
    const int value = offered->indexOf(QStringLiteral("VRFINALBPAG"));
    // The comparison sits inside the loop and would not run if the boleto were absent, so the flag
    // makes sure that it was offered.
    bool found = false;
    for (const QList<QVariant> &row : offered->rows) {
        if (row[number].toString() == g.payable.second) {
            // The list carries the amount as a decimal number, 39.5, where the database has 3950
            // cents.
            QCOMPARE(row[value].toDouble(), 39.5);
            found = true;
        }
    }
    QVERIFY(found);
}

void tst_Generation::repeatedRequestIdMakesOneCompensation()
{
    fixture::DemoServer server(fixture::currentEngine());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QSqlDatabase db = server.db();
    Generation g;
    g.payable = fixture::payableKey(db, QStringLiteral("000110"));
    g.items = {fixture::receivableKey(db, QStringLiteral("0000108"))};
    const QString rid = QStringLiteral("gera-0001");
    const auto first = fixture::generationAnswer(server.admin().call(kMethod, g.args(), rid));
    QVERIFY(first);
    QCOMPARE(first->code, QStringLiteral("OK"));
    const QString after = fixture::fingerprint(db);
    // Two repeats, so that answering the first one is seen not to use up the stored answer.
    for (int i = 0; i < 2; ++i) {
        const auto again = fixture::generationAnswer(server.admin().call(kMethod, g.args(), rid));
        QVERIFY(again);
        QCOMPARE(again->code, first->code);
        QCOMPARE(again->text, first->text);
    }
    QCOMPARE(fixture::fingerprint(db), after);
    // The demo's seven and one new, after three calls with the same id.
    QCOMPARE(fixture::scalar(db, QStringLiteral("SELECT COUNT(*) FROM COMPPAG WHERE"
                                                " CDEMPRESA = '01'"))
                 .toInt(),
             8);

    // The id names that call: another method or other arguments with it are refused.
    const QCborValue deletion =
        fixture::packetArg({{QStringLiteral("CDEMPRESA"), rpc::FieldKind::String, 2},
                            {QStringLiteral("NRLANCCOMPPAG"), rpc::FieldKind::String, 10}},
                           {{QStringLiteral("01"), first->text}});
    // Differs from the first call only in the history text, and that must be enough to count as
    // other arguments.
    Generation other = g;
    other.history = QStringLiteral("Outro texto: ");
    // The deletion names the compensation just made. If it were carried out, the fingerprint after
    // the loop would show it.
    for (const auto &[method, args] :
         {std::pair{QStringLiteral("SetExcluiCompensacao"), QCborArray{deletion}},
          std::pair{kMethod, other.args()}}) {
        const auto answer = server.admin().call(method, args, rid);
        QVERIFY(answer);
        QVERIFY(!answer->ok);
        QCOMPARE(answer->code, server::codes::kBadRequestId);
    }
    QCOMPARE(fixture::fingerprint(db), after);
}

void tst_Generation::requestIdLengthCountsCharacters()
{
    // One character, but two UTF-16 units in a QString and four bytes in UTF-8. 64 of them have a
    // QString size of 128 and take 256 bytes, so a limit counted in either unit would refuse them.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    for (int length : {64, 65}) {
        // A Generation left at its defaults selects no payable, so nothing is written even when
        // the id is accepted and m_server may be used.
        const auto answer = m_server.admin().call(kMethod, Generation().args(),
                                                  emoji.repeated(length));
        QVERIFY(answer);
        // The two refusals differ in kind. A bad id makes the call itself fail, while a generation
        // that is turned down is a successful call whose value carries the code.
        QCOMPARE(answer->ok, length == 64);
        if (length == 64)
            QCOMPARE(fixture::generationAnswer(answer)->code, QStringLiteral("ERR_DADOS"));
        else
            QCOMPARE(answer->code, server::codes::kBadRequestId);
    }
}

// Needs no display, since it uses QCoreApplication; the .moc file below holds the meta-object code
// of the class above.
QTEST_GUILESS_MAIN(tst_Generation)
#include "tst_generation.moc"
