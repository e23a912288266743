#pragma once
// Reads a data packet into fresh storage bound to a record set's fields: whole, or as the
// chunks of a streamed answer arrive. Nothing of the record set changes until it adopts the
// result (TClientDataSet::SetData), so a packet that breaks off or is refused leaves it as it
// was.

#include "RecordStore.h"
#include "TClientDataSet.h"

#include "rpc/Packet.h"
#include "rpc/PacketTarget.h"

#include <memory>
#include <vector>

namespace platform {

// A packet read whole and checked against the fields, not yet in place.
struct TClientDataSet::LoadedPacket
{
    Internal::RecordStore store;
    std::vector<std::unique_ptr<TField>> packetFields; // the set takes the packet's fields
    bool fromPacket = false;
};

class TClientDataSet::PacketLoad : public rpc::PacketTarget, private rpc::PacketRowSink
{
public:
    explicit PacketLoad(TClientDataSet *dataSet) : m_set(dataSet) {}

    // The whole packet at once; a packet the set cannot take throws EDatabaseError.
    std::unique_ptr<LoadedPacket> readWhole(const QByteArray &bytes);

    void begin(qint64 bytes) override;
    void feed(QByteArrayView bytes) override;
    void end() override;
    void abandon() override;
    // The streamed packet once all of it came, for one SetData; else EDatabaseError.
    std::unique_ptr<LoadedPacket> take();

private:
    void start(std::unique_ptr<rpc::PacketReader> reader);
    bool bind(); // false while the header has not all come; throws when it is refused
    void readRows();
    void advance(); // as far as the bytes go; a refusal is kept for take()

    void null(int) override {}
    void text(int column, QStringView text) override;
    bool takesUtf8() const override { return true; }
    bool utf8(int column, const char *text, qsizetype size) override;
    void number(int column, double value) override;

    TClientDataSet *m_set;
    std::unique_ptr<rpc::PacketReader> m_reader;
    std::unique_ptr<LoadedPacket> m_loaded;
    const std::vector<std::unique_ptr<TField>> *m_fields = nullptr;
    std::vector<int> m_fieldOf; // packet column -> field, -1 when not used
    Internal::Slot m_slot = Internal::kNoSlot;
    qint64 m_rowsStart = 0;
    bool m_bound = false;
    bool m_complete = false;
    QString m_error;
};

} // namespace platform
