#include "FuzzTargets.h"

#include "rpc/Frame.h"
#include "rpc/ListString.h"
#include "rpc/Message.h"
#include "rpc/Packet.h"

#include <QByteArray>
#include <QCborValue>

namespace fuzz {

namespace {

QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A row sink that touches every value, as a record set loading it would.
struct CountingSink : rpc::PacketRowSink
{
    std::size_t seen = 0;
    void null(int) override { ++seen; }
    void text(int, QStringView text) override { seen += std::size_t(text.size()); }
    void number(int, double) override { ++seen; }
};

} // namespace

void frameDecoder(const std::uint8_t *data, std::size_t size)
{
    // Fed in uneven pieces, as a socket delivers them; a small limit as before login.
    rpc::FrameDecoder decoder(64 * 1024);
    std::size_t offset = 0;
    std::size_t step = 1;
    QCborValue message;
    while (offset < size) {
        const std::size_t n = std::min(step, size - offset);
        decoder.feed(bytesOf(data + offset, n));
        offset += n;
        step = step * 3 % 257 + 1;
        rpc::FrameDecoder::Status status;
        while ((status = decoder.next(&message)) == rpc::FrameDecoder::Status::Message) {
            // What the server does with each message.
            rpc::Request request;
            QString error;
            rpc::decodeRequest(message, &request, &error);
        }
        if (status == rpc::FrameDecoder::Status::Error)
            return;
    }
}

void requestDecoder(const std::uint8_t *data, std::size_t size)
{
    // As the frame decoder does: a value read with an error never reaches decodeRequest (Qt's
    // QCborMap of a truncated stream cannot be read safely).
    QCborParserError parseError;
    const QCborValue message = QCborValue::fromCbor(bytesOf(data, size), &parseError);
    if (parseError.error != QCborError::NoError)
        return;
    rpc::Request request;
    QString error;
    if (rpc::decodeRequest(message, &request, &error))
        rpc::encodeRequest(request).toCbor();
    rpc::Answer answer;
    rpc::decodeAnswer(message, &answer, &error);
}

void packetReader(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    rpc::PacketReader reader(bytes);
    if (reader.readHeader()) {
        CountingSink sink;
        while (reader.nextRow(sink)) {
        }
    }
    if (const auto packet = rpc::decodePacket(bytes))
        rpc::encodePacket(*packet);
}

void listString(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(bytesOf(data, size));
    if (const auto codes = rpc::decodeListString(text)) {
        // What decodes encodes back to the same codes.
        if (rpc::decodeListString(rpc::encodeListString(*codes)) != codes)
            __builtin_trap();
    }
}

Target targetNamed(std::string_view name)
{
    if (name == "frame")
        return frameDecoder;
    if (name == "request")
        return requestDecoder;
    if (name == "packet")
        return packetReader;
    if (name == "list")
        return listString;
    return nullptr;
}

} // namespace fuzz
