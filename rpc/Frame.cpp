#include "Frame.h"

#include "CborOut.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QtEndian>

namespace rpc {

namespace {
constexpr int kHeaderSize = 4;
}

// Writes a message as CBOR into pieces; a packet slot becomes the packet, in a piece of its own.
class PieceWriter
{
public:
    explicit PieceWriter(const QList<QByteArray> &packets) : m_packets(packets)
    {
        m_pieces += QByteArray(kHeaderSize, '\0'); // the frame's length, set by finish()
    }

    void write(const QCborValue &value);
    QList<QByteArray> finish();

private:
    QByteArray &out() { return m_pieces.last(); }
    void writePacket(const QByteArray &packet);

    const QList<QByteArray> &m_packets;
    QList<QByteArray> m_pieces;
};

void PieceWriter::write(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::Integer:
        cbor::appendInteger(out(), value.toInteger());
        return;
    case QCborValue::Double:
        cbor::appendDouble(out(), value.toDouble());
        return;
    case QCborValue::String:
        cbor::appendText(out(), value.toString());
        return;
    case QCborValue::False:
    case QCborValue::True:
        cbor::appendBool(out(), value.isTrue());
        return;
    case QCborValue::Null:
        cbor::appendNull(out());
        return;
    case QCborValue::Array: {
        const QCborArray array = value.toArray();
        cbor::appendHead(out(), cbor::Array, quint64(array.size()));
        for (const QCborValue &element : array)
            write(element);
        return;
    }
    case QCborValue::Map: {
        const QCborMap map = value.toMap();
        cbor::appendHead(out(), cbor::Map, quint64(map.size()));
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            write(it.key());
            write(it.value());
        }
        return;
    }
    case QCborValue::Tag: {
        const qsizetype slot = packetSlotIndex(value);
        if (slot >= 0 && slot < m_packets.size()) {
            writePacket(m_packets.at(slot));
            return;
        }
        cbor::appendHead(out(), cbor::Tag, quint64(value.tag()));
        write(value.taggedValue());
        return;
    }
    default:
        out() += value.toCbor();
        return;
    }
}

// A large packet is a piece of its own; small ones join their neighbours, so a small answer
// leaves in one write (and one TCP segment).
void PieceWriter::writePacket(const QByteArray &packet)
{
    constexpr qsizetype kSharedBytes = 64 * 1024;
    cbor::appendHead(out(), cbor::Tag, quint64(QCborKnownTags::EncodedCbor));
    cbor::appendHead(out(), cbor::Bytes, quint64(packet.size()));
    if (packet.size() < kSharedBytes) {
        out() += packet;
        return;
    }
    m_pieces += packet;
    m_pieces += QByteArray();
}

QList<QByteArray> PieceWriter::finish()
{
    quint64 length = 0;
    for (const QByteArray &piece : m_pieces)
        length += quint64(piece.size());
    qToBigEndian<quint32>(quint32(length - kHeaderSize), m_pieces.first().data());
    m_pieces.removeAll(QByteArray());
    return m_pieces;
}

QList<QByteArray> encodeAnswerFrame(const Answer &answer)
{
    PieceWriter writer(answer.packets);
    writer.write(encodeAnswer(answer));
    return writer.finish();
}

QByteArray encodeFrame(const QCborValue &message)
{
    const QByteArray body = message.toCbor();
    QByteArray frame(kHeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

FrameDecoder::FrameDecoder(quint32 maxFrameSize) : m_max(maxFrameSize) {}

void FrameDecoder::feed(const QByteArray &bytes)
{
    if (!m_failed)
        m_buffer.append(bytes);
}

FrameDecoder::Status FrameDecoder::next(QCborValue *message)
{
    if (m_failed)
        return Status::Error;
    if (m_buffer.size() < kHeaderSize)
        return Status::NeedMore;

    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    auto fail = [this](const QString &why) {
        m_failed = true;
        m_error = why;
        m_buffer.clear();
        return Status::Error;
    };
    if (length == 0)
        return fail(QStringLiteral("Quadro vazio."));
    if (length > m_max) {
        return fail(QStringLiteral("Quadro de %1 bytes acima do limite de %2 bytes.")
                        .arg(length).arg(m_max));
    }
    if (quint64(m_buffer.size()) < quint64(length) + kHeaderSize)
        return Status::NeedMore;

    QCborStreamReader reader(m_buffer.constData() + kHeaderSize, qsizetype(length));
    QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        return fail(QStringLiteral("Mensagem CBOR inválida: %1.").arg(reader.lastError().toString()));
    if (reader.currentOffset() != qint64(length))
        return fail(QStringLiteral("Bytes sobrando depois da mensagem no quadro."));

    m_buffer.remove(0, kHeaderSize + int(length));
    if (message)
        *message = std::move(value);
    return Status::Message;
}

} // namespace rpc
