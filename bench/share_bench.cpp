// Share text of a pack close to the 4 MiB limit: encoding (JSON, level-9 DEFLATE, base64), decoding (inflate,
// parse, group checks), and the preview of that pack against a settings file holding the same group.

#include <corvel_core/share/diff.hpp>
#include <corvel_core/share/share_text.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using corvel_core::Json;

Json entry(Json value)
{
    return Json{{"tuple", Json::array({"long:133485408000000000", std::move(value)})}};
}

// About 3.5 MB of compact JSON: market entries holding texts, numbers and small lists, as a busy account has them.
Json market_group(int flavour)
{
    Json group = Json::object();
    for (int i = 0; i < 24000; ++i) {
        const std::string n = std::to_string(i);
        group["bytes:market_filter_" + n] = entry({{"utf8:label", "utf8:Filter " + n + " für Märkte"},
                                                   {"bytes:range", Json::array({i, i * 2 + flavour, 0.25 * i})},
                                                   {"bytes:enabled", i % 2 == 0}});
    }
    return group;
}

corvel_core::SharePack big_pack()
{
    corvel_core::SharePack pack = corvel_core::SharePack::create(corvel_core::SettingsKind::User, "bench");
    pack.groups["market"] = market_group(0);
    return pack;
}

std::int64_t json_size(const corvel_core::SharePack& pack)
{
    return static_cast<std::int64_t>(corvel_core::share_pack_json(pack).dump().size());
}

void BM_EncodeShareText(benchmark::State& state)
{
    const auto pack = big_pack();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::encode_share_text(pack));
    state.SetBytesProcessed(state.iterations() * json_size(pack));
}
BENCHMARK(BM_EncodeShareText)->Unit(benchmark::kMillisecond);

void BM_DecodeShareText(benchmark::State& state)
{
    const auto pack = big_pack();
    const std::string text = *corvel_core::encode_share_text(pack);
    for (auto _ : state) {
        auto decoded = corvel_core::decode_share_text(text);
        if (!decoded)
            state.SkipWithError(decoded.error().c_str());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * json_size(pack));
}
BENCHMARK(BM_DecodeShareText)->Unit(benchmark::kMillisecond);

void BM_DiffAgainstFile(benchmark::State& state)
{
    const auto pack = big_pack();
    corvel_core::testing::SettingsTree tree;
    const auto file =
        tree.add_file("tq", "Default", corvel_core::SettingsKind::User, "1", Json{{"bytes:ui", market_group(1)}});
    for (auto _ : state) {
        auto diffs = corvel_core::diff_share_groups(pack, file);
        if (!diffs)
            state.SkipWithError(diffs.error().c_str());
        benchmark::DoNotOptimize(diffs);
    }
    state.SetBytesProcessed(state.iterations() * json_size(pack));
}
BENCHMARK(BM_DiffAgainstFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
