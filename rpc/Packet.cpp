#include "Packet.h"
#include "CborOut.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QDateTime>
#include <QSet>
#include <QStringDecoder>

#include <memory>
#include <vector>

namespace rpc {

namespace {

const QString kFieldsKey = QStringLiteral("fields");
const QString kRowsKey = QStringLiteral("rows");
const QDate kDayZero(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

QString invalid(const QString &detail)
{
    return QStringLiteral("Pacote de dados inválido: %1").arg(detail);
}

// Reads a whole text string, chunk by chunk; false when the stream breaks inside it.
bool readText(QCborStreamReader &reader, QString *out)
{
    *out = QString();
    auto chunk = reader.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        *out += chunk.data;
        chunk = reader.readString();
    }
    return chunk.status == QCborStreamReader::EndOfString;
}

// Any CBOR number as a double; false when the value is not a number.
bool readNumber(QCborStreamReader &reader, double *out)
{
    switch (reader.type()) {
    case QCborStreamReader::UnsignedInteger:
        *out = double(reader.toUnsignedInteger());
        break;
    case QCborStreamReader::NegativeInteger:
        *out = double(reader.toInteger());
        break;
    case QCborStreamReader::Float16:
        *out = double(float(reader.toFloat16()));
        break;
    case QCborStreamReader::Float:
        *out = double(reader.toFloat());
        break;
    case QCborStreamReader::Double:
        *out = reader.toDouble();
        break;
    default:
        return false;
    }
    return reader.next();
}

bool isNumeric(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

QString kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String: return QStringLiteral("string");
    case FieldKind::Float: return QStringLiteral("float");
    case FieldKind::DateTime: return QStringLiteral("datetime");
    }
    return {};
}

std::optional<FieldKind> kindFromName(const QString &name)
{
    for (FieldKind kind : {FieldKind::String, FieldKind::Float, FieldKind::DateTime}) {
        if (name.compare(kindName(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

double daysFromDate(QDate date, QTime time)
{
    if (!date.isValid())
        return 0;
    const double day = double(kDayZero.daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / kMsecsPerDay : 0;
    // Before the day zero the fraction still counts forward within its day.
    return day >= 0 ? day + fraction : day - fraction;
}

QDate dateFromDays(double days)
{
    return kDayZero.addDays(qint64(days));
}

QTime timeFromDays(double days)
{
    const double fraction = std::abs(days - double(qint64(days)));
    const int msecs = qBound(0, int(fraction * kMsecsPerDay + 0.5), int(kMsecsPerDay) - 1);
    return QTime::fromMSecsSinceStartOfDay(msecs);
}

double daysFromVariant(const QVariant &value, bool *ok)
{
    bool converted = true;
    double days = 0;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        days = daysFromDate(value.toDate());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        days = daysFromDate(dt.date(), dt.time());
        break;
    }
    default:
        converted = isNumeric(value);
        if (converted)
            days = value.toDouble();
    }
    if (ok)
        *ok = converted;
    return days;
}

// ---------------------------------------------------------------------------------------------

struct PacketWriter::Impl
{
    QByteArray bytes;
    QList<FieldDef> fields;
    int column = 0;
    quint32 rows = 0;
    qsizetype rowsHead = 0; // the rows array's count, written by finish()
    bool finished = false;

    bool columnFree() const { return column < fields.size(); }
};

PacketWriter::PacketWriter(const QList<FieldDef> &fields, qsizetype expectedBytes)
    : d(std::make_unique<Impl>())
{
    d->fields = fields;
    QByteArray &out = d->bytes;
    out.reserve(qMax<qsizetype>(expectedBytes, 256));
    cbor::appendHead(out, cbor::Map, 2);
    cbor::appendText(out, kFieldsKey);
    cbor::appendHead(out, cbor::Array, quint64(fields.size()));
    for (const FieldDef &field : fields) {
        cbor::appendHead(out, cbor::Map, 3);
        cbor::appendText(out, u"name");
        cbor::appendText(out, field.name);
        cbor::appendText(out, u"type");
        cbor::appendText(out, kindName(field.kind));
        cbor::appendText(out, u"size");
        cbor::appendInteger(out, field.size);
    }
    cbor::appendText(out, kRowsKey);
    // The row count goes in front of the rows, so a reader can take room for all of them.
    d->rowsHead = cbor::appendWideHead(out, cbor::Array);
}

PacketWriter::~PacketWriter() = default;

void PacketWriter::beginRow()
{
    cbor::appendHead(d->bytes, cbor::Array, quint64(d->fields.size()));
    d->column = 0;
    ++d->rows;
}

void PacketWriter::addNull()
{
    if (!d->columnFree())
        return;
    cbor::appendNull(d->bytes);
    ++d->column;
}

void PacketWriter::addString(const QString &value)
{
    addString(QStringView(value));
}

void PacketWriter::addString(QStringView value)
{
    if (!d->columnFree())
        return;
    cbor::appendText(d->bytes, value);
    ++d->column;
}

void PacketWriter::addUtf8(const char *utf8, qsizetype size)
{
    if (!d->columnFree())
        return;
    cbor::appendText(d->bytes, utf8, size);
    ++d->column;
}

void PacketWriter::addDouble(double value)
{
    if (!d->columnFree())
        return;
    cbor::appendDouble(d->bytes, value);
    ++d->column;
}

void PacketWriter::addVariant(const QVariant &value)
{
    if (!d->columnFree())
        return;
    if (!value.isValid() || value.isNull()) {
        addNull();
        return;
    }
    if (d->fields.at(d->column).kind == FieldKind::String) {
        addString(value.toString());
        return;
    }
    bool ok = false;
    const double number = daysFromVariant(value, &ok);
    if (ok) {
        addDouble(number);
        return;
    }
    const double parsed = value.toString().toDouble(&ok);
    if (ok)
        addDouble(parsed);
    else
        addNull();
}

void PacketWriter::endRow()
{
    while (d->columnFree())
        addNull();
}

QByteArray PacketWriter::finish()
{
    if (!d->finished) {
        cbor::patchWideHead(d->bytes, d->rowsHead, d->rows);
        d->finished = true;
    }
    return d->bytes;
}

// ---------------------------------------------------------------------------------------------

struct PacketReader::Impl
{
    QByteArray bytes;
    std::unique_ptr<QCborStreamReader> reader;
    QList<FieldDef> fields;
    QString error;
    bool inRows = false;
    bool done = false;
    qint64 rowNumber = 0;

    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        done = true;
        return false;
    }
    bool streamBroken()
    {
        if (reader->lastError() == QCborError::NoError)
            return false;
        fail(invalid(reader->lastError().toString()));
        return true;
    }
    bool reorderFieldsFirst();
    bool readFieldList();
    bool readFieldDef(FieldDef *field, QSet<QString> *names);
    bool readValue(FieldKind kind, int column, PacketRowSink &sink);
    bool readUtf16();

    std::vector<char> utf8; // reused for every text value
    std::vector<char16_t> utf16;
    qsizetype textSize = 0;
};

// Puts the current text value into `utf16` (`textSize` units) without allocating per value.
bool PacketReader::Impl::readUtf16()
{
    qsizetype used = 0;
    for (;;) {
        // A declared length is believed only as far as the bytes that are there.
        const qsizetype chunk = qMax<qsizetype>(reader->currentStringChunkSize(), 0);
        if (chunk > bytes.size() - reader->currentOffset())
            return false;
        if (used + chunk > qsizetype(utf8.size()))
            utf8.resize(size_t(used + chunk) * 2);
        const auto result = reader->readStringChunk(utf8.data() + used, chunk);
        if (result.status == QCborStreamReader::Error)
            return false;
        if (result.status == QCborStreamReader::EndOfString)
            break;
        used += result.data;
    }
    if (qsizetype(utf16.size()) < used)
        utf16.resize(size_t(used) * 2);
    const uchar *bytes = reinterpret_cast<const uchar *>(utf8.data());
    char16_t *out = utf16.data();
    qsizetype i = 0;
    for (; i < used && bytes[i] < 0x80; ++i)
        out[i] = char16_t(bytes[i]);
    if (i == used) {
        textSize = used;
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out) + i,
                                              QByteArrayView(utf8.data() + i, used - i));
    textSize = end - reinterpret_cast<QChar *>(out);
    return !decoder.hasError();
}

// The streaming read needs the field list before the rows; a map written in the other order
// (by hand, through QCborMap) is rewritten once.
bool PacketReader::Impl::reorderFieldsFirst()
{
    QCborParserError parseError;
    const QCborValue whole = QCborValue::fromCbor(bytes, &parseError);
    if (parseError.error != QCborError::NoError)
        return fail(invalid(parseError.errorString()));
    const QCborMap map = whole.toMap();
    QCborMap ordered;
    ordered.insert(kFieldsKey, map.value(kFieldsKey));
    ordered.insert(kRowsKey, map.value(kRowsKey));
    bytes = ordered.toCborValue().toCbor();
    reader = std::make_unique<QCborStreamReader>(bytes);
    return true;
}

bool PacketReader::Impl::readFieldDef(FieldDef *field, QSet<QString> *names)
{
    if (!reader->isMap() || !reader->enterContainer())
        return fail(invalid(QStringLiteral("definição de campo não é um mapa.")));
    QString kindText;
    while (reader->hasNext()) {
        QString key;
        if (!reader->isString() || !readText(*reader, &key))
            return fail(invalid(QStringLiteral("chave de definição de campo inválida.")));
        if ((key == QLatin1String("name") || key == QLatin1String("type")) && reader->isString())
            readText(*reader, key == QLatin1String("name") ? &field->name : &kindText);
        else if (key == QLatin1String("size") && reader->isInteger()) {
            field->size = int(qBound(qint64(0), reader->toInteger(), qint64(INT_MAX)));
            reader->next();
        } else {
            reader->next();
        }
        if (streamBroken())
            return false;
    }
    reader->leaveContainer();
    if (field->name.isEmpty())
        return fail(invalid(QStringLiteral("campo sem nome.")));
    const auto kind = kindFromName(kindText);
    if (!kind)
        return fail(invalid(QStringLiteral("tipo \"%1\" do campo %2 desconhecido.")
                                .arg(kindText, field->name)));
    field->kind = *kind;
    const QString folded = field->name.toCaseFolded();
    if (names->contains(folded))
        return fail(invalid(QStringLiteral("campo %1 repetido.").arg(field->name)));
    names->insert(folded);
    return true;
}

bool PacketReader::Impl::readFieldList()
{
    if (!reader->isArray() || !reader->enterContainer())
        return fail(invalid(QStringLiteral("lista de campos ausente.")));
    QSet<QString> names;
    while (reader->hasNext()) {
        FieldDef field;
        if (!readFieldDef(&field, &names))
            return false;
        fields.append(field);
    }
    reader->leaveContainer();
    return !streamBroken();
}

bool PacketReader::Impl::readValue(FieldKind kind, int column, PacketRowSink &sink)
{
    if (reader->isNull() || reader->isUndefined()) {
        sink.null(column);
        return reader->next();
    }
    if (kind == FieldKind::String) {
        if (!reader->isString() || !readUtf16())
            return false;
        sink.text(column, QStringView(utf16.data(), textSize));
        return true;
    }
    double number = 0;
    if (!readNumber(*reader, &number))
        return false;
    sink.number(column, number);
    return true;
}

PacketReader::PacketReader(const QByteArray &encoded) : d(std::make_unique<Impl>())
{
    d->bytes = encoded;
    d->reader = std::make_unique<QCborStreamReader>(d->bytes);
}

PacketReader::~PacketReader() = default;

bool PacketReader::readHeader()
{
    if (!d->reader->isMap() || !d->reader->enterContainer())
        return d->fail(invalid(QStringLiteral("o conteúdo não é um mapa.")));
    bool haveFields = false;
    while (d->reader->hasNext() && !d->done) {
        QString key;
        if (!d->reader->isString() || !readText(*d->reader, &key))
            return d->fail(invalid(QStringLiteral("chave inválida.")));
        if (key == kFieldsKey) {
            if (!d->readFieldList())
                return false;
            haveFields = true;
        } else if (key == kRowsKey) {
            if (!haveFields)
                return d->reorderFieldsFirst() && readHeader();
            if (!d->reader->isArray() || !d->reader->enterContainer())
                return d->fail(invalid(QStringLiteral("a lista de linhas não é uma lista.")));
            d->inRows = true;
            return true;
        } else {
            d->reader->next();
        }
        if (d->streamBroken())
            return false;
    }
    if (!haveFields)
        return d->fail(invalid(QStringLiteral("lista de campos ausente.")));
    d->done = true; // a packet without the rows entry has no rows
    return true;
}

const QList<FieldDef> &PacketReader::fields() const
{
    return d->fields;
}

bool PacketReader::nextRow(QList<QVariant> &values)
{
    struct ListSink : PacketRowSink
    {
        QList<QVariant> &values;
        explicit ListSink(QList<QVariant> &v) : values(v) {}
        void null(int column) override { values[column] = QVariant(); }
        void text(int column, QStringView text) override { values[column] = text.toString(); }
        void number(int column, double value) override { values[column] = value; }
    } sink(values);
    values.resize(d->fields.size());
    return nextRow(sink);
}

bool PacketReader::nextRow(PacketRowSink &sink)
{
    if (d->done || !d->inRows)
        return false;
    QCborStreamReader &r = *d->reader;
    if (!r.hasNext()) {
        d->done = true;
        r.leaveContainer();
        d->streamBroken();
        return false;
    }
    ++d->rowNumber;
    if (!r.isArray() || !r.enterContainer())
        return d->fail(invalid(QStringLiteral("linha %1 não é uma lista.").arg(d->rowNumber)));
    const int width = int(d->fields.size());
    int column = 0;
    for (; r.hasNext(); ++column) {
        if (column >= width)
            break;
        if (!d->readValue(d->fields.at(column).kind, column, sink)) {
            if (d->streamBroken())
                return false;
            return d->fail(invalid(QStringLiteral("valor de tipo errado no campo %1 da linha %2.")
                                       .arg(d->fields.at(column).name).arg(d->rowNumber)));
        }
    }
    if (column != width || r.hasNext())
        return d->fail(invalid(QStringLiteral("a linha %1 não tem %2 valores.")
                                   .arg(d->rowNumber).arg(width)));
    r.leaveContainer();
    return !d->streamBroken();
}

bool PacketReader::hasError() const
{
    return !d->error.isEmpty();
}

QString PacketReader::errorString() const
{
    return d->error;
}

qint64 PacketReader::bytesRead() const
{
    return d->reader->currentOffset();
}

qint64 PacketReader::totalBytes() const
{
    return d->bytes.size();
}

// ---------------------------------------------------------------------------------------------

int Packet::indexOf(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray encodePacket(const Packet &packet)
{
    PacketWriter writer(packet.fields);
    for (const QList<QVariant> &row : packet.rows) {
        writer.beginRow();
        for (const QVariant &value : row)
            writer.addVariant(value);
        writer.endRow();
    }
    return writer.finish();
}

std::optional<Packet> decodePacket(const QByteArray &encoded, QString *error)
{
    PacketReader reader(encoded);
    Packet packet;
    if (reader.readHeader()) {
        packet.fields = reader.fields();
        QList<QVariant> row;
        while (reader.nextRow(row))
            packet.rows.append(row);
    }
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    return packet;
}

QCborValue packetValue(const QByteArray &encoded)
{
    return QCborValue(QCborKnownTags::EncodedCbor, QCborValue(encoded));
}

std::optional<QByteArray> packetBytes(const QCborValue &value, QString *error)
{
    if (value.isTag() && value.tag() == QCborTag(QCborKnownTags::EncodedCbor)
        && value.taggedValue().isByteArray())
        return value.taggedValue().toByteArray();
    if (value.isMap())
        return value.toCbor();
    if (error)
        *error = invalid(QStringLiteral("o valor recebido não é um pacote de dados."));
    return std::nullopt;
}

} // namespace rpc
