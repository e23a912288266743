#pragma once
// Message framing shared by client and server: a 4-byte big-endian length, then one CBOR
// message of that length. Frames above the configured limit are refused without reading them.

#include "rpc/Message.h"

#include <QByteArray>
#include <QCborValue>
#include <QList>
#include <QString>

namespace rpc {

constexpr quint32 kDefaultMaxFrameSize = 64u * 1024u * 1024u;

QByteArray encodeFrame(const QCborValue &message);
// The frame of an answer as the pieces to write one after another: its packets (Answer::packets,
// referred to by packetSlot) are shared, not copied, so a large list is written once.
QList<QByteArray> encodeAnswerFrame(const Answer &answer);

// Incremental decoder for a byte stream. After an error the stream is unusable: the peer
// closes that connection.
class FrameDecoder
{
public:
    explicit FrameDecoder(quint32 maxFrameSize = kDefaultMaxFrameSize);

    void feed(const QByteArray &bytes);
    enum class Status { NeedMore, Message, Error };
    Status next(QCborValue *message);
    QString errorString() const { return m_error; }

    // Applies to the frames whose header has not been read yet.
    void setMaxFrameSize(quint32 maxFrameSize) { m_max = maxFrameSize; }
    quint32 maxFrameSize() const { return m_max; }
    // Bytes received and not yet given out as messages: a part of a frame, or whole frames
    // waiting for next().
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    quint32 m_max;
    QString m_error;
    bool m_failed = false;
};

} // namespace rpc
