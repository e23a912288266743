#pragma once
// Message framing shared by client and server: a 4-byte big-endian length, then one CBOR
// message of that length. Frames above the configured limit are refused without reading them.

#include "rpc/Message.h"

#include <QByteArray>
#include <QCborValue>
#include <QList>
#include <QString>
#include <optional>

namespace rpc {

constexpr quint32 kDefaultMaxFrameSize = 64u * 1024u * 1024u;

// The packet bytes of one streamed chunk by default (a chunk frame is a little more).
constexpr qsizetype kChunkBytes = 1024 * 1024;

QByteArray encodeFrame(const QCborValue &message);
// One whole CBOR value filling `body`; nullopt with the reason otherwise.
std::optional<QCborValue> decodeMessageBody(QByteArrayView body, QString *error);
// The frame of an answer as the pieces to write one after another: its packets (Answer::packets,
// referred to by packetSlot) are shared, not copied, so a list is written once. Only for an
// answer whose packets are carried inside it (AnswerFrames decides).
QList<QByteArray> encodeAnswerFrame(const Answer &answer);

// One piece of a streamed answer: the CBOR array [id, seq, last, bytes] (docs/protocol.md).
struct Chunk
{
    qint64 id = 0;
    quint64 seq = 0;
    bool last = false;
    QByteArrayView data; // points into the frame's body
};
QByteArray encodeChunkFrame(const Chunk &chunk);
// A chunk frame's body starts with an array head, a message's with a map head.
bool isChunkBody(QByteArrayView body);
// False for anything but exactly [integer, unsigned, bool, definite byte string].
bool decodeChunk(QByteArrayView body, Chunk *chunk);

// The frames of one answer, given out one at a time so that a large answer leaves as the socket
// drains. An answer whose packets pass `chunkBytes` in all goes as a head frame (each packet
// replaced by a streamedPacket placeholder with its length) and then chunk frames of at most
// `chunkBytes`, each within one packet, the last one marked; any other answer is one frame.
class AnswerFrames
{
public:
    explicit AnswerFrames(Answer answer, qsizetype chunkBytes = kChunkBytes);

    bool atEnd() const { return m_headSent && m_packet >= m_answer.packets.size(); }
    // The next frame as pieces to write one after another; empty at the end.
    QList<QByteArray> next();
    // Bytes of the frames not given out yet (the packets' part only, once the head is out).
    qint64 remainingBytes() const { return m_remaining; }
    bool streamed() const { return m_streamed; }

private:
    Answer m_answer;
    qsizetype m_chunkBytes;
    bool m_streamed = false;
    bool m_headSent = false;
    qsizetype m_packet = 0; // the packet whose bytes go next
    qsizetype m_offset = 0;
    quint64 m_seq = 0;
    qint64 m_remaining = 0;
};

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
    // The body of the next whole frame, unread: valid until the next feed() or next call.
    // Lets a reader take a chunk's bytes without a copy.
    Status nextBody(QByteArrayView *body);
    // Bytes received and not yet given out as messages: a part of a frame, or whole frames
    // waiting for next().
    qsizetype bufferedBytes() const { return m_buffer.size() - m_start; }

private:
    QByteArray m_buffer;
    qsizetype m_start = 0; // where the unread bytes begin; moved down now and then
    quint32 m_max;
    QString m_error;
    bool m_failed = false;
};

} // namespace rpc
