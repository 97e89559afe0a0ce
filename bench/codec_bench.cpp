// Throughput of the settings-file codec on a settings-like tree of about 1 MB, and the growth of to_json with
// the size of one dict.
#include "keelcodec/big_int.hpp"
#include "keelcodec/json.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/tests/testing/shared_streams.hpp"
#include "keelcodec/writer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using namespace keelcodec;

MarshalValue timestamped(std::mt19937_64& rng, MarshalValue value)
{
    // Windows file times, as the game stores them beside each setting.
    const BigInt stamp = BigInt(133'000'000'000'000'000ULL) + rng() % 10'000'000'000ULL;
    return MarshalValue{Tuple{{MarshalValue{stamp}, std::move(value)}}};
}

MarshalValue setting_value(std::mt19937_64& rng, std::size_t i)
{
    switch (i % 6) {
    case 0:
        return MarshalValue{static_cast<std::int64_t>(rng() % 100'000)};
    case 1:
        return MarshalValue{i % 12 == 1};
    case 2: {
        List floats;
        for (int k = 0; k < 48; ++k) {
            floats.items.emplace_back(static_cast<double>(rng() % 100'000) / 7.0);
        }
        return MarshalValue{std::move(floats)};
    }
    case 3:
        return MarshalValue{Str{"Übersicht – 概览 " + std::to_string(rng() % 1000) +
                                " ✓ fenêtre de surveillance, Обзор, 総覧 – filtre personnalisé №" + std::to_string(i)}};
    case 4: {
        Dict window;
        for (const char* name : {"left", "top", "width", "height", "stacked", "minimized", "locked", "compact",
                                 "lightBackground", "opacity", "stackID", "tabIndex"}) {
            window.pairs.emplace_back(Bytes{name}, static_cast<std::int64_t>(rng() % 4000));
        }
        window.pairs.emplace_back(Bytes{"caption"}, Str{"Inventaire (" + std::to_string(i) + ")"});
        return MarshalValue{std::move(window)};
    }
    default: {
        Dict group;
        for (int k = 0; k < 10; ++k) {
            group.pairs.emplace_back(static_cast<std::int64_t>(k), Bytes{"preset_" + std::to_string(rng() % 99)});
        }
        return MarshalValue{Tuple{{MarshalValue{std::move(group)}, MarshalValue{Bytes{std::string(200, '\xA5')}}}}};
    }
    }
}

// A dict of byte-string keys holding (timestamp, value) tuples, as in a core_char file's settings section.
MarshalValue settings_tree(std::size_t entries)
{
    std::mt19937_64 rng(42);
    Dict settings;
    for (std::size_t i = 0; i < entries; ++i) {
        MarshalValue key{Bytes{"settingKey_" + std::to_string(i) + "_" + std::to_string(rng() % 1000)}};
        settings.pairs.emplace_back(std::move(key), timestamped(rng, setting_value(rng, i)));
    }
    return MarshalValue{Tuple{
        {MarshalValue{Dict{{{Bytes{"settings"}, MarshalValue{std::move(settings)}}}}}, MarshalValue{std::int64_t{1}}}}};
}

struct Fixture {
    MarshalValue tree = settings_tree(5000);
    std::string stream = *encode(tree, {.checksum = true, .version = 1});
    Json json = to_json(tree);
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

void set_stream_bytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().stream.size()));
    state.counters["stream_bytes"] = static_cast<double>(fixture().stream.size());
}

// Times `pass` over the fixture, reported against the stream's size so the four passes compare directly.
template <class Pass> void time_over_stream(benchmark::State& state, Pass pass)
{
    for (auto _ : state) {
        auto result = pass(fixture());
        benchmark::DoNotOptimize(result);
    }
    set_stream_bytes(state);
}

void BM_decode(benchmark::State& state)
{
    time_over_stream(state, [](const Fixture& f) { return decode(f.stream); });
}

// The same stream judged without its tree, as an archive import judges a settings file.
void BM_validate(benchmark::State& state)
{
    time_over_stream(state, [](const Fixture& f) { return validate(f.stream); });
}

void BM_encode(benchmark::State& state)
{
    time_over_stream(state, [](const Fixture& f) { return encode(f.tree, {.checksum = true, .version = 1}); });
}

void BM_to_json(benchmark::State& state)
{
    time_over_stream(state, [](const Fixture& f) { return Json(to_json(f.tree)); });
}

void BM_from_json(benchmark::State& state)
{
    time_over_stream(state, [](const Fixture& f) { return from_json(f.json); });
}

// One flat dict of n keys: with a linear member search per key this would grow quadratically.
void BM_to_json_wide_dict(benchmark::State& state)
{
    Dict dict;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        dict.pairs.emplace_back(Bytes{"key" + std::to_string(i)}, i);
    }
    const MarshalValue tree{std::move(dict)};
    for (auto _ : state) {
        Json json = to_json(tree);
        benchmark::DoNotOptimize(json);
    }
    state.SetComplexityN(state.range(0));
}

void BM_from_json_wide_dict(benchmark::State& state)
{
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        members.Container::emplace_back("bytes:key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        auto value = from_json(object);
        benchmark::DoNotOptimize(value);
    }
    state.SetComplexityN(state.range(0));
}

// Decodes `stream` in every pass and reports whether the decoder refused it.
void decode_reporting_refusal(benchmark::State& state, const std::string& stream)
{
    bool refused = false;
    for (auto _ : state) {
        auto decoded = decode(stream);
        refused = !decoded;
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["refused"] = refused ? 1 : 0;
}

// Hostile input: the costliest reference bomb of N MiB, which must be refused quickly and within a bounded
// amount of memory, and a stream of N MiB whose keys are nearly all references, which must still be accepted.
void BM_decode_reference_bomb(benchmark::State& state)
{
    decode_reporting_refusal(state, testing::reference_bomb(static_cast<std::size_t>(state.range(0)) << 20));
}

void BM_decode_shared_settings(benchmark::State& state)
{
    const std::string stream = testing::shared_settings_stream(static_cast<std::size_t>(state.range(0)) << 20);
    decode_reporting_refusal(state, stream);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// The densest streams of small nodes: N MiB of empty tuples in one list, each one byte of stream and a 48-byte
// node, which the tree's budget (16 bytes per input byte and 16 MiB) must refuse quickly.
void BM_decode_empty_tuples(benchmark::State& state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0) << 20);
    std::string stream = "}\x01\x15\xFF";
    stream.append(4, '\0');
    std::memcpy(stream.data() + 4, &count, sizeof count);
    stream.append(count, '\x24');
    decode_reporting_refusal(state, stream);
}

// Heap the decoded tree keeps, per byte of input (mallinfo2, glibc only): the settings-like tree of the fixture,
// and the densest sharing that is accepted.
void BM_decode_tree_memory(benchmark::State& state)
{
    const std::string stream =
        state.range(0) == 0 ? fixture().stream : testing::shared_settings_stream(std::size_t{8} << 20);
    double per_input_byte = 0;
    for (auto _ : state) {
#if defined(__GLIBC__)
        // Blocks glibc maps on their own (hblkhd) count as much as those in its heaps.
        const auto in_use = [] {
            const auto info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        const std::size_t before = in_use();
        auto decoded = decode(stream);
        per_input_byte = static_cast<double>(in_use() - before) / static_cast<double>(stream.size());
        benchmark::DoNotOptimize(decoded);
#else
        state.SkipWithError("mallinfo2 is glibc's");
#endif
    }
    state.counters["tree_bytes_per_input_byte"] = per_input_byte;
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

BENCHMARK(BM_decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_validate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_to_json)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_from_json)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_reference_bomb)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_shared_settings)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_empty_tuples)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_tree_memory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_to_json_wide_dict)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_from_json_wide_dict)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
