// One libFuzzer target; FUZZ_TARGET names the entry point it drives.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzz::Target target = fuzz::targetNamed(FUZZ_TARGET);
    target(data, size);
    return 0;
}
