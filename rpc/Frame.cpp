#include "Frame.h"

#include <QCborStreamReader>
#include <QtEndian>

namespace rpc {

namespace {
constexpr int kHeaderSize = 4;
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
