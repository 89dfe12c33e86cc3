// Cost of opening a settings file by its number of keys: the time should grow in step with the keys
// (10,000 keys in a few milliseconds), never with their square.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/app/SettingsStore.h"

using namespace korvalo;

namespace {

void BM_OpenSettings(benchmark::State& state) {
    char folder[] = "/tmp/korvalo-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/settings.json";
    {
        std::ofstream out(path);
        out << R"({"version": 1, "values": {)";
        for (long i = 0; i < state.range(0); ++i)
            out << (i ? ",\n" : "") << "\"key" << i << "\": {\"int\": " << i << "}";
        out << "}}\n";
    }
    for (auto _ : state) {
        SettingsStore store;
        store.open(path);
        benchmark::DoNotOptimize(store.entries().size());
    }
    state.SetComplexityN(state.range(0));
    ::unlink(path.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_OpenSettings)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
