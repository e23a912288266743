#pragma once
// The entry points the fuzzers drive, shared by the libFuzzer builds and by the replay of the
// saved inputs in the normal tests. Each takes any bytes and must neither crash nor allocate
// more than its input justifies.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

void frameDecoder(const std::uint8_t *data, std::size_t size);
void requestDecoder(const std::uint8_t *data, std::size_t size);
void packetReader(const std::uint8_t *data, std::size_t size);
void listString(const std::uint8_t *data, std::size_t size);

using Target = void (*)(const std::uint8_t *, std::size_t);
// The target of a name ("frame", "request", "packet", "list"), or null.
Target targetNamed(std::string_view name);

} // namespace fuzz
