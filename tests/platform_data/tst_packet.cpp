// Data packets: the record set's content travelling as CBOR and back, and packets that must
// be refused without touching the record set.

#include "platform/TClientDataSet.h"
#include "rpc/Message.h"
#include "rpc/Packet.h"
#include "rpc/PacketTarget.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QTest>

using namespace platform;
using rpc::FieldKind;

namespace {

// Row values are matched to these definitions by position, so the order here, in defineFields and
// in sampleRows has to agree.
const QList<rpc::FieldDef> kFields{{"CDEMPRESA", FieldKind::String, 2},
                                   {"NMRAZSOCCLIE", FieldKind::String, 50},
                                   {"VRFINALBREC", FieldKind::Float, 0},
                                   {"DTVENBOLREC", FieldKind::DateTime, 0}};

void defineFields(TClientDataSet &cds)
{
    cds.AddStringField(QStringLiteral("CDEMPRESA"), 2);
    cds.AddStringField(QStringLiteral("NMRAZSOCCLIE"), 50);
    cds.AddFloatField(QStringLiteral("VRFINALBREC"));
    cds.AddDateTimeField(QStringLiteral("DTVENBOLREC"));
}

// Row 2 is null after its key, while row 3 holds an empty text and a zero date: a format that
// merged null with empty or zero would fail. Row 4 adds characters of several UTF-8 bytes, a large
// number and an early date. Other tests rely on there being four rows.
QList<QList<QVariant>> sampleRows()
{
    const double dec18 = rpc::daysFromDate(QDate(2026, 12, 18), QTime(14, 30));
    return {{"01", "Ação & Cia — São João", 1234.56, dec18},
            {"02", QVariant(), QVariant(), QVariant()},
            {"03", "", -0.01, 0.0},
            {"04", "Ünïcødé ç 日本", 1e15, rpc::daysFromDate(QDate(1850, 1, 1))}};
}

// QCborMap keeps the order of insertion, so a reader meets the rows before it knows their field
// types.
QCborValue plainPacket(const QCborArray &fields, const QCborArray &rows)
{
    QCborMap map;
    map.insert(QStringLiteral("rows"), rows); // rows first on purpose: order is free
    map.insert(QStringLiteral("fields"), fields);
    return map;
}

QCborMap fieldDef(const QString &name, const QString &type, int size = 0)
{
    return QCborMap{{QStringLiteral("name"), name}, {QStringLiteral("type"), type},
                    {QStringLiteral("size"), size}};
}

// Walks the whole set and leaves the cursor at the end, so a caller that checks the current record
// must do so before this call.
QList<QList<QVariant>> rowsOf(TClientDataSet &cds)
{
    QList<QList<QVariant>> rows;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        QList<QVariant> row;
        for (int f = 0; f < cds.FieldCount(); ++f)
            row.append(cds.Fields(f)->AsVariant());
        rows.append(row);
    }
    return rows;
}

} // namespace

// Three layers are exercised: encodePacket and decodePacket on plain bytes, SetData and Data on a
// record set, and the stream target fed in pieces. Where a packet is refused, the tests also
// compare the record set with what it held before.
class tst_Packet : public QObject
{
    Q_OBJECT

private slots:
    void recordSetRoundTripKeepsNullsDatesAndAccents();
    void packetRoundTrip();
    void emptySetGivesPacketWithoutRows();
    void plainMapsLooseNumbersAndExtraColumnsAreAccepted();
    void fieldsComeFromThePacketWhenNoneAreDefined();
    void badPacketIsRefusedAndContentKept_data();
    void badPacketIsRefusedAndContentKept();
    void rowsCarryTheirCount();
    void everyEncodingOfAValueIsRead();
    void everyCutOfAPacketIsRefused();
    void streamedPacketReadsTheSameInAnyPieces_data();
    void streamedPacketReadsTheSameInAnyPieces();
    void streamedPacketCutShortIsRefusedAndContentKept();
};

void tst_Packet::recordSetRoundTripKeepsNullsDatesAndAccents()
{
    TClientDataSet source(QStringLiteral("cdsBoletosMarcados"));
    defineFields(source);
    source.CreateDataSet();
    for (const auto &row : sampleRows()) {
        source.Append();
        for (int f = 0; f < row.size(); ++f)
            source.Fields(f)->SetAsVariant(row.at(f));
        source.Post();
    }

    TClientDataSet target(QStringLiteral("cdsCopia"));
    defineFields(target);
    // The target has fields but was never created; loading the packet is what opens it.
    target.SetData(source.Data());
    QCOMPARE(rowsOf(target), rowsOf(source));
    target.First();
    target.Next();
    // Comparing the two sets would still pass if both turned a null into the same value, so the
    // nulls of row 2 are asked for directly.
    QVERIFY(target.FieldByName(QStringLiteral("NMRAZSOCCLIE"))->IsNull());
    QVERIFY(target.FieldByName(QStringLiteral("DTVENBOLREC"))->IsNull());
}

void tst_Packet::packetRoundTrip()
{
    const rpc::Packet packet{kFields, sampleRows()};
    QString error;
    const auto decoded = rpc::decodePacket(rpc::encodePacket(packet), &error);
    // The check stops the test before an empty result is dereferenced, and prints the decoder's
    // own message.
    QVERIFY2(decoded, qPrintable(error));
    QCOMPARE(decoded->rows, packet.rows);
    QCOMPARE(decoded->fields.size(), kFields.size());
    for (int i = 0; i < kFields.size(); ++i) {
        QCOMPARE(decoded->fields.at(i).name, kFields.at(i).name);
        QCOMPARE(decoded->fields.at(i).kind, kFields.at(i).kind);
        QCOMPARE(decoded->fields.at(i).size, kFields.at(i).size);
    }
    // The lookup ignores case and counts from zero: VRFINALBREC is the third field, hence 2.
    QCOMPARE(decoded->indexOf(QStringLiteral("vrfinalbrec")), 2);

    // Through a message value and back.
    const auto bytes = rpc::packetBytes(rpc::packetValue(rpc::encodePacket(packet)));
    QVERIFY(bytes);
    QCOMPARE(rpc::decodePacket(*bytes)->rows, packet.rows);
}

void tst_Packet::emptySetGivesPacketWithoutRows()
{
    TClientDataSet empty(QStringLiteral("cdsLancMarcados"));
    defineFields(empty);
    empty.CreateDataSet();
    const auto decoded = rpc::decodePacket(rpc::packetBytes(empty.Data()).value());
    QVERIFY(decoded);
    QCOMPARE(decoded->fields.size(), 4);
    QVERIFY(decoded->rows.isEmpty());

    TClientDataSet loaded;
    defineFields(loaded);
    // Counts the open events: a packet without rows must still open the set, and raise the event
    // exactly once.
    int opened = 0;
    loaded.AfterOpen = [&](TClientDataSet *) { ++opened; };
    loaded.SetData(empty.Data());
    QVERIFY(loaded.Active());
    QVERIFY(loaded.IsEmpty());
    QCOMPARE(opened, 1);
}

// Columns are matched by name, whatever their order or case. The row gives 46000 to DTVENBOLREC,
// declared as a float, and 12 to vrfinalbrec, declared as a datetime: the two numeric kinds stand
// in for each other, and integers are read as doubles.
void tst_Packet::plainMapsLooseNumbersAndExtraColumnsAreAccepted()
{
    const QCborArray fields{fieldDef("EXTRA", "string", 3), fieldDef("DTVENBOLREC", "float"),
                            fieldDef("vrfinalbrec", "datetime"), fieldDef("CDEMPRESA", "string"),
                            fieldDef("NMRAZSOCCLIE", "string")};
    // Streaming the row into an empty array keeps it nested. Braces around a single QCborArray can
    // be taken as a plain copy by some compilers, which would turn its five values into five rows.
    const QCborArray rows = QCborArray()
                            << QCborArray{"x", 46000, 12, "01", QCborValue(QCborSimpleType::Null)};
    TClientDataSet cds;
    defineFields(cds);
    cds.SetData(plainPacket(fields, rows));
    QCOMPARE(cds.RecordCount(), 1);
    QCOMPARE(cds.FieldByName(QStringLiteral("VRFINALBREC"))->AsFloat(), 12.0);
    QCOMPARE(cds.FieldByName(QStringLiteral("DTVENBOLREC"))->AsDateTime(), 46000.0);
    QCOMPARE(cds.FieldByName(QStringLiteral("CDEMPRESA"))->AsString(), QStringLiteral("01"));
    // The EXTRA column is dropped and does not become a fifth field.
    QCOMPARE(cds.FieldCount(), 4);
}

void tst_Packet::fieldsComeFromThePacketWhenNoneAreDefined()
{
    TClientDataSet cds(QStringLiteral("cdsAjBolPag"));
    cds.SetData(rpc::packetValue(rpc::encodePacket({kFields, sampleRows()})));
    QCOMPARE(cds.FieldCount(), kFields.size());
    QCOMPARE(cds.Fields(1)->Size(), 50);
    QCOMPARE(cds.Fields(3)->DataType(), TFieldType::ftDateTime);
    QCOMPARE(rowsOf(cds), sampleRows());

    // A packet of another shape brings its own fields.
    cds.SetData(rpc::packetValue(rpc::encodePacket(
        {{{"CDAJUCTPAG", FieldKind::String, 4}}, {{"0001"}}})));
    // Fields taken from a packet do not bind the next one: four give way to one here. A set with
    // fields of its own refuses a packet that lacks one of them, as the missing field row below
    // shows.
    QCOMPARE(cds.FieldCount(), 1);
    QCOMPARE(cds.Fields(0)->AsString(), QStringLiteral("0001"));
}

void tst_Packet::badPacketIsRefusedAndContentKept_data()
{
    QTest::addColumn<QCborValue>("packet");
    QTest::addColumn<QString>("message");

    const QCborArray good{fieldDef("CDEMPRESA", "string", 2), fieldDef("NMRAZSOCCLIE", "string"),
                          fieldDef("VRFINALBREC", "float"), fieldDef("DTVENBOLREC", "datetime")};
    // Each faulty list starts as a copy of the good one with a single change, so the message can
    // only come from that change.
    QCborArray missing = good;
    missing.removeAt(0);
    QTest::newRow("missing field") << plainPacket(missing, {})
                                   << "Pacote de dados sem o campo CDEMPRESA.";
    QCborArray wrongType = good;
    wrongType[2] = fieldDef("VRFINALBREC", "string");
    QTest::newRow("wrong field type")
        << plainPacket(wrongType, {})
        << "O campo VRFINALBREC do pacote de dados é do tipo string, incompatível com o "
           "conjunto de dados cdsBoletosRec.";
    QCborArray unknownType = good;
    unknownType[3] = fieldDef("DTVENBOLREC", "blob");
    QTest::newRow("unknown field type")
        << plainPacket(unknownType, {})
        << "Pacote de dados inválido: tipo \"blob\" do campo DTVENBOLREC desconhecido.";
    // The row has three values for four fields, and rows are counted from 1 in the messages.
    QTest::newRow("short row") << plainPacket(good, QCborArray() << QCborArray{"01", "x", 1.0})
                               << "Pacote de dados inválido: a linha 1 não tem 4 valores.";
    // The first row is valid and the fault sits in the second, so the refusal has to hold even
    // after a good row has been read.
    QTest::newRow("text in a float field")
        << plainPacket(good, {QCborArray{"01", "x", 1.0, 2.0}, QCborArray{"02", "y", "1,5", 2.0}})
        << "Pacote de dados inválido: valor de tipo errado no campo VRFINALBREC da linha 2.";
    // An integer is accepted for a float field but is not converted to text for a string field.
    QTest::newRow("number in a string field")
        << plainPacket(good, QCborArray() << QCborArray{1, "x", 1.0, 2.0})
        << "Pacote de dados inválido: valor de tipo errado no campo CDEMPRESA da linha 1.";
    QTest::newRow("not a packet") << QCborValue(42)
                                  << "Pacote de dados inválido: o valor recebido não é um pacote "
                                     "de dados.";
    QTest::newRow("no field list") << QCborValue(QCborMap{{"rows", QCborArray{}}})
                                   << "Pacote de dados inválido: lista de campos ausente.";
    // Only the start of the message is given, because the reader's own reason follows it; this is
    // why the test compares with startsWith.
    QByteArray cut = rpc::encodePacket({kFields, sampleRows()});
    cut.chop(9);
    QTest::newRow("truncated bytes") << rpc::packetValue(cut) << "Pacote de dados inválido: ";
    QByteArray notUtf8 = rpc::encodePacket({kFields, sampleRows()});
    // One byte is replaced by another, so the length in front of the text still fits. The packet
    // stays well formed and only this value is wrong; 0xFF never occurs in UTF-8.
    notUtf8[notUtf8.indexOf("S\xc3\xa3o") + 1] = char(0xff); // "São" loses its "ã"
    QTest::newRow("text that is not UTF-8")
        << rpc::packetValue(notUtf8)
        << "Pacote de dados inválido: valor de tipo errado no campo NMRAZSOCCLIE da linha 1.";
}

void tst_Packet::badPacketIsRefusedAndContentKept()
{
    QFETCH(QCborValue, packet);
    QFETCH(QString, message);
    TClientDataSet cds(QStringLiteral("cdsBoletosRec"));
    defineFields(cds);
    cds.SetData(rpc::packetValue(rpc::encodePacket({kFields, sampleRows()})));
    // Moves off the first record, so that a refused packet which reset the cursor would be
    // noticed.
    cds.Last();
    // Stays empty if nothing is thrown, and the startsWith check below then fails, so an accepted
    // packet cannot slip through.
    QString error;
    try {
        cds.SetData(packet);
    } catch (const EDatabaseError &e) {
        error = e.Message();
    }
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QCOMPARE(cds.State(), TDataSetState::dsBrowse);
    // Checked before rowsOf, which moves the cursor.
    QCOMPARE(cds.RecNo(), 4);
    QCOMPARE(rowsOf(cds), sampleRows());
}

// The writer puts the number of rows in front of them; a packet built as a plain map says
// nothing, and is read all the same.
void tst_Packet::rowsCarryTheirCount()
{
    rpc::PacketReader written(rpc::encodePacket({kFields, sampleRows()}));
    // The header has to be read first, as the row count comes from it.
    QVERIFY(written.readHeader());
    QCOMPARE(written.rowCount(), sampleRows().size());
    rpc::PacketReader empty(rpc::encodePacket({kFields, {}}));
    QVERIFY(empty.readHeader());
    QCOMPARE(empty.rowCount(), 0);
    QList<QVariant> row;
    QVERIFY(!empty.nextRow(row));
    // No further row can mean a proper end or a broken packet; hasError tells the two apart.
    QVERIFY(!empty.hasError());
}

// Other writers may use the indefinite forms, chunked texts, integers and short floats.
void tst_Packet::everyEncodingOfAValueIsRead()
{
    QByteArray bytes;
    {
        // The writer goes out of scope with the rows array and the first row still open. The raw
        // bytes below fill and close them, so from there on nothing but the bytes keeps the
        // structure correct.
        QCborStreamWriter w(&bytes);
        w.startMap(2);
        w.append(QLatin1String("fields"));
        w.startArray(quint64(kFields.size()));
        for (const rpc::FieldDef &field : kFields) {
            w.startMap(3);
            w.append(QLatin1String("name"));
            w.append(field.name);
            w.append(QLatin1String("type"));
            w.append(rpc::kindName(field.kind));
            w.append(QLatin1String("size"));
            w.append(qint64(field.size));
            w.endMap();
        }
        w.endArray();
        w.append(QLatin1String("rows"));
        w.startArray(); // indefinite
        w.startArray(); // an indefinite row
    }
    // 0x7F opens a text of unknown length, each 0x61 announces a chunk of one byte, and 0xFF
    // closes it. The literals are split because a digit right after \x61 would be read as part of
    // the escape.
    bytes += QByteArray("\x7F\x61" "0" "\x61" "1" "\xFF", 6); // "01" in two chunks
    bytes += QByteArray("\x62\xC3\xA7", 3);                   // "ç"
    bytes += QByteArray("\x05", 1);                             // 5
    // The explicit length matters here: the value ends in a zero byte, at which a plain C string
    // would stop. 0x3E00 has an exponent of zero after the bias and half the fraction set, giving
    // 1.5.
    bytes += QByteArray("\xF9\x3E\x00", 3);                   // 1.5 as a half float
    bytes += QByteArray("\xFF", 1);                             // end of the row
    // 0x84 opens a row of exactly four values, so unlike the first row it needs no end byte.
    bytes += QByteArray("\x84\x62" "02" "\xF7", 5);             // "02", undefined
    bytes += QByteArray("\xFA\xC0\x10\x00\x00", 5);           // -2.25 as a float
    // CBOR stores a negative integer as -1 minus n; 0x22 carries n = 2, hence -3.
    bytes += QByteArray("\x22", 1);                             // -3
    // The outer map was started with a count of 2, so it is complete once the rows end and needs
    // no end byte.
    bytes += QByteArray("\xFF", 1);                             // end of the rows
    rpc::PacketReader reader(bytes);
    QVERIFY(reader.readHeader());
    // An array of indefinite length announces no count, and the reader reports that as -1,
    // distinct from 0 for an empty one.
    QCOMPARE(reader.rowCount(), -1);
    const std::optional<rpc::Packet> packet = rpc::decodePacket(bytes);
    QVERIFY(packet);
    // The undefined value arrives as a null, and the integers 5 and -3 arrive as doubles.
    const QList<QList<QVariant>> expected = {{"01", "ç", 5.0, 1.5},
                                             {"02", QVariant(), -2.25, -3.0}};
    QCOMPARE(packet->rows, expected);
}

void tst_Packet::everyCutOfAPacketIsRefused()
{
    const QByteArray whole = rpc::encodePacket({kFields, sampleRows()});
    // The whole packet must decode first; otherwise the refusals below would prove nothing about
    // the cuts.
    QVERIFY(rpc::decodePacket(whole));
    // Tries each proper prefix, from no bytes at all to one byte short of the end.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QString error;
        QVERIFY2(!rpc::decodePacket(whole.left(size), &error), qPrintable(QString::number(size)));
        QVERIFY2(error.startsWith(QStringLiteral("Pacote de dados inválido: ")), qPrintable(error));
    }
}

void tst_Packet::streamedPacketReadsTheSameInAnyPieces_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("piece");
    const QByteArray written = rpc::encodePacket({kFields, sampleRows()});
    QCborArray fields, rows;
    for (const rpc::FieldDef &field : kFields)
        fields.append(fieldDef(field.name, rpc::kindName(field.kind), field.size));
    for (const QList<QVariant> &row : sampleRows())
        rows.append(QCborArray::fromVariantList(row));
    // Here the rows arrive before the fields, so their values cannot be checked against a type
    // until the field list comes.
    const QByteArray rowsFirst = plainPacket(fields, rows).toCbor();
    // As a server writes a packet that leaves in pieces: rows of indefinite length.
    rpc::PacketWriter writer(kFields);
    QByteArray taken;
    for (const QList<QVariant> &row : sampleRows()) {
        writer.beginRow();
        for (const QVariant &value : row)
            writer.addVariant(value);
        writer.endRow();
        // Taking the bytes after each row empties the writer bit by bit; the parts must be joined
        // in this order, with those of finish last.
        taken += writer.take();
    }
    taken += writer.finish();
    // A piece of 1 cuts between all bytes, while 100000 exceeds these small packets and delivers
    // them in one go.
    for (int piece : {1, 2, 3, 7, 64, 100000}) {
        QTest::addRow("written, pieces of %d", piece) << written << piece;
        QTest::addRow("rows before fields, pieces of %d", piece) << rowsFirst << piece;
        QTest::addRow("taken in pieces, pieces of %d", piece) << taken << piece;
    }
}

// A streamed answer hands a record set its packet in pieces cut anywhere: inside a text, a
// number, a row head or the field list.
void tst_Packet::streamedPacketReadsTheSameInAnyPieces()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, piece);
    TClientDataSet cds;
    defineFields(cds);
    // The calls follow a fixed order: begin with the total size, feed for the pieces, then end.
    // Only SetData with the delivered packet changes the record set.
    rpc::PacketTarget *target = cds.StreamTarget();
    target->begin(packet.size());
    // The last piece is bounded by what remains: 10 bytes in pieces of 3 give 3, 3, 3 and 1.
    for (qsizetype at = 0; at < packet.size(); at += piece)
        target->feed(QByteArrayView(packet).sliced(at, qMin<qsizetype>(piece, packet.size() - at)));
    target->end();
    QVERIFY(!cds.Active()); // nothing changes before SetData
    cds.SetData(rpc::deliveredPacket(0));
    QCOMPARE(rowsOf(cds), sampleRows());
}

void tst_Packet::streamedPacketCutShortIsRefusedAndContentKept()
{
    const QByteArray packet = rpc::encodePacket({kFields, sampleRows()});
    TClientDataSet cds;
    defineFields(cds);
    // Loads only the second sample row, so even a partial load of the four-row packet would show
    // as a difference.
    cds.SetData(rpc::packetValue(rpc::encodePacket({kFields, sampleRows().mid(1, 1)})));
    const auto before = rowsOf(cds);
    for (qsizetype size : {qsizetype(5), packet.size() / 2, packet.size() - 1}) {
        rpc::PacketTarget *target = cds.StreamTarget();
        // The full size is announced though fewer bytes follow.
        target->begin(packet.size());
        target->feed(QByteArrayView(packet).first(size));
        // Ending a short delivery does not throw here; the error surfaces in SetData, which is why
        // only that call sits in the try block.
        target->end();
        try {
            cds.SetData(rpc::deliveredPacket(0));
            QFAIL("a packet cut short was loaded");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Pacote de dados inválido: ")),
                     qPrintable(e.Message()));
        }
        // Checked after every cut, so each pass also starts from content that survived the one
        // before.
        QCOMPARE(rowsOf(cds), before);
    }
    // An answer that broke off leaves nothing to load.
    rpc::PacketTarget *target = cds.StreamTarget();
    target->begin(packet.size());
    // All the bytes arrive this time, yet abandoning the delivery must still leave no packet to
    // load.
    target->feed(packet);
    target->abandon();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cds.SetData(rpc::deliveredPacket(0)));
    QCOMPARE(rowsOf(cds), before);
}

// Nothing here creates a widget, so the tests run without a GUI application, unlike the edit mask
// tests with their QLineEdit.
QTEST_GUILESS_MAIN(tst_Packet)
#include "tst_packet.moc"
