// Loading Corvel's own files at their largest: an aliases.json of 100,000 aliases (an imported one can hold that
// many) and a settings.json of 100,000 keys besides the known ones.
#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/support/file_io.hpp>

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace corvel_core;

// Each benchmark generates one large JSON file in a temporary folder before its timed loop, then
// loads that same file anew in every iteration, so building the text is not counted.
constexpr int entries = 100'000;

void BM_load_aliases(benchmark::State& state)
{
    testing::TempDir dir;
    std::string text = "{";
    // Only the first entry goes without a leading comma. The ids run from 95000000 to 95099999, so
    // no key repeats.
    for (int i = 0; i < entries; ++i)
        text += (i ? ",\n  \"" : "\n  \"") + std::to_string(95'000'000 + i) + "\": \"Alt " + std::to_string(i) + "\"";
    dir.write("aliases.json", text + "\n}");
    for (auto _ : state) {
        AliasMap aliases = load_aliases(dir.path());
        benchmark::DoNotOptimize(aliases);
    }
    state.counters["entries"] = entries;
}

void BM_load_config(benchmark::State& state)
{
    testing::TempDir dir;
    // Opening with a known key lets every generated one start with a comma, with no special first
    // case; the entries counter leaves it out.
    std::string text = "{\n  \"autoBackup\": true";
    for (int i = 0; i < entries; ++i)
        text += ",\n  \"unknownKey" + std::to_string(i) + "\": " + std::to_string(i);
    const auto path = dir.write("settings.json", text + "\n}");
    for (auto _ : state) {
        Config config = load_config(path);
        benchmark::DoNotOptimize(config);
    }
    state.counters["entries"] = entries;
}

BENCHMARK(BM_load_aliases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_config)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
