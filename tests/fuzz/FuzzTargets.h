#pragma once
// The fuzzers' entry points, one per reader of outside bytes. Each fuzzer's main hands its input to one of them,
// and FuzzRegressionTest feeds them the seed corpus and every regression case under tests/fuzz/<name>/, so that
// what a fuzzer once found stays mended in the ordinary suite.
//
// An entry point reads the input the way the game reads such a file or text, then checks what the reader
// promises (an error carries a message, nothing stored is lost, a saved file reads back the same, a cache
// entry is taken only when it is whole and sound). A broken promise is reported as a fault, which the fuzzer
// turns into a crash report and the test into a failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalo::fuzz {

struct FuzzResult {
    std::string outcome;  // what the reader made of the input, in a few words ("loaded 3 entries", an error)
    std::string fault;    // empty unless the reader broke a promise
};

// The settings file as SettingsStore::open reads it.
FuzzResult fuzzSettings(std::string_view input);
// A label's text with rich-text mark-up: parsed, stripped, laid out and drawn.
FuzzResult fuzzRichText(std::string_view input);
// A script of inputs and queries, as --script reads it.
FuzzResult fuzzScript(std::string_view input);
// A sound recipe, as the audio library reads assets/audio/<name>.json.
FuzzResult fuzzRecipe(std::string_view input);
// An entry of the rasterised-picture cache, as RasterCache::load reads it.
FuzzResult fuzzPictureCache(std::string_view input);
// An entry of the rendered-clip cache, as ClipCache::load reads it.
FuzzResult fuzzClipCache(std::string_view input);

struct FuzzTarget {
    const char* name;  // the fuzzer's folder under tests/fuzz/ and the stem of its main file (<Name>Fuzzer.cpp)
    FuzzResult (*run)(std::string_view input);
};
// Every entry point, by the folder of its corpus.
const std::vector<FuzzTarget>& fuzzTargets();

// For a fuzzer's LLVMFuzzerTestOneInput: runs the entry point (the log kept off standard error) and aborts
// with the fault on standard error when there is one, which libFuzzer reports as a crash with the input kept.
int runFuzzInput(FuzzResult (*run)(std::string_view input), const std::uint8_t* data, std::size_t size);

}  // namespace korvalo::fuzz
