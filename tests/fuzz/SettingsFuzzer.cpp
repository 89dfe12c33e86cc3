// libFuzzer's entry for the Settings fuzzer (tools/fuzz.sh builds and runs it; docs/fuzzing.md).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return korvalo::fuzz::runFuzzInput(korvalo::fuzz::fuzzSettings, data, size);
}
