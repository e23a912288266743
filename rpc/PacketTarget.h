#pragma once
// Where a packet of a streamed answer goes as its bytes arrive (RpcClient::call): a record set
// reads it straight in, without the whole packet gathered in one buffer first.

#include <QByteArrayView>
#include <functional>

namespace rpc {

class PacketTarget
{
public:
    virtual ~PacketTarget() = default;
    // A packet of `bytes` bytes begins (again, when the call is sent once more).
    virtual void begin(qint64 bytes) = 0;
    virtual void feed(QByteArrayView bytes) = 0; // valid during the call only
    virtual void end() = 0;                      // every byte came
    virtual void abandon() = 0;                  // the answer broke off: none of it is used
};

// The target of streamed packet `index` (from 0, in the order of the answer); nullptr: the
// client gathers the packet's bytes and puts the packet itself into the answer's value.
using PacketTargets = std::function<PacketTarget *(qsizetype index)>;

} // namespace rpc
