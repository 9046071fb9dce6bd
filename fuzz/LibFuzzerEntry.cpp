// The libFuzzer entry of one target; the build names the target's function.
#include "fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarrow_fuzz::QUARROW_FUZZ_FUNCTION(quarrow_fuzz::Bytes(data, size));
    return 0;
}
