// Export, preview and import of a settings tree the size of a busy multi-account install, against Info-ZIP's own
// packing and unpacking of it. Two trees: 4 profiles of 25 settings files of about 256 KiB each (25 MiB, files that
// decode cheaply), and 3 profiles of 15 account files of many small entries and 35 files of 256 KiB (150 files,
// 60 MB), whose judging follows the node count.
#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/archive/archive_import.hpp>

#include "many_small_entries.hpp"

#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int PROFILES = 4;
constexpr int FILES_PER_PROFILE = 25;
// Entries of a file: about 256 KiB of stream.
constexpr int ENTRIES_PER_FILE = 5'200;

// A settings file as the game writes one: a ui section of (timestamp, value) entries, which the preview and the
// import decode and hash as they do a player's files (a file that does not decode is not imported).
std::string settings_file_bytes(int seed)
{
    using corvel_core::Json;
    Json ui = Json::object();
    for (int i = 0; i < ENTRIES_PER_FILE; ++i) {
        const auto n = std::to_string(i);
        ui["bytes:window_" + n] =
            Json{{"tuple", Json::array({"long:133485408000000000", Json::array({seed, i, "utf8:label " + n})})}};
    }
    const auto bytes = corvel_core::testing::settings_bytes({{"bytes:ui", ui}});
    return {bytes.begin(), bytes.end()};
}

std::string many_small_entries_bytes(int seed)
{
    const auto bytes =
        corvel_core::testing::settings_bytes(corvel_bench::many_small_entries_tree("account " + std::to_string(seed)));
    return {bytes.begin(), bytes.end()};
}

// The benchmark's argument: 0 for the tree of cheap files, 1 for the one with files of many small entries.
struct Tree {
    corvel_core::testing::TempDir temp;
    fs::path root = temp.make_dir("root");
    corvel_core::AppPaths paths{temp.make_dir("data"), root};
    fs::path archive = temp.path() / "export.zip";
    std::int64_t bytes = 0;

    explicit Tree(std::int64_t kind)
    {
        const bool small_entries = kind == 1;
        const int profiles = small_entries ? 3 : PROFILES;
        const int files = small_entries ? 50 : FILES_PER_PROFILE;
        for (int p = 0; p < profiles; ++p)
            for (int f = 0; f < files; ++f) {
                const int seed = p * 100 + f;
                const auto file = small_entries && f < 15 ? many_small_entries_bytes(seed) : settings_file_bytes(seed);
                bytes += static_cast<std::int64_t>(file.size());
                const std::string name = f < 15 && small_entries ? "/core_user_" : "/core_char_";
                temp.write("root/tranquility/settings_" + std::to_string(p) + name + std::to_string(f) + ".dat", file);
            }
        if (!corvel_core::export_archive(paths, archive))
            throw std::runtime_error("export failed");
    }
};

// Each tree is made once per process, so that repetitions interleaved with the anchors' do not make it again.
const Tree& tree_of(std::int64_t kind)
{
    static const Tree cheap(0);
    static const Tree small_entries(1);
    return kind == 1 ? small_entries : cheap;
}

// A settings root and data folder of their own to import into, emptied before each pass outside the timing.
struct EmptyRoot {
    corvel_core::testing::TempDir temp;
    fs::path root = temp.make_dir("root");
    corvel_core::AppPaths paths{temp.make_dir("data"), root};

    void empty(benchmark::State& state)
    {
        state.PauseTiming();
        fs::remove_all(root / "tranquility");
        state.ResumeTiming();
    }
};

void fail_unless(benchmark::State& state, bool done)
{
    if (!done)
        state.SkipWithError("the preview or the import failed");
}

void BM_ExportArchive(benchmark::State& state)
{
    const Tree& tree = tree_of(state.range(0));
    // Beside the tree's own archive, which the other benchmarks read.
    const fs::path archive = tree.temp.path() / "exported-again.zip";
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::export_archive(tree.paths, archive));
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_ExportArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewImportOverIdenticalRoot(benchmark::State& state)
{
    const Tree& tree = tree_of(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::preview_import(tree.paths, tree.archive));
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_PreviewImportOverIdenticalRoot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportIntoEmptyRoot(benchmark::State& state)
{
    const Tree& tree = tree_of(state.range(0));
    EmptyRoot target;
    for (auto _ : state) {
        target.empty(state);
        fail_unless(state, corvel_core::import_archive(target.paths, tree.archive, {}).has_value());
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_ImportIntoEmptyRoot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a player's import costs: the preview the review shows, then the import, which takes the preview's judgement.
void BM_PreviewThenImportIntoEmptyRoot(benchmark::State& state)
{
    const Tree& tree = tree_of(state.range(0));
    EmptyRoot target;
    for (auto _ : state) {
        target.empty(state);
        const auto preview = corvel_core::preview_import(target.paths, tree.archive);
        fail_unless(state, preview && corvel_core::import_archive(target.paths, tree.archive, {}, {}, preview->judged));
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_PreviewThenImportIntoEmptyRoot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchors: Debian's Info-ZIP packing and unpacking the same tree, as a player's own tools would.
void run_or_skip(benchmark::State& state, const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BM_InfoZipPack(benchmark::State& state)
{
    const Tree& tree = tree_of(state.range(0));
    const std::string archive = (tree.temp.path() / "info-zip.zip").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        run_or_skip(state, "cd '" + tree.root.string() + "' && zip -6 -q -r '" + archive + "' .");
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_InfoZipPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InfoZipUnpack(benchmark::State& state)
{
    const Tree& tree = tree_of(state.range(0));
    EmptyRoot target;
    for (auto _ : state) {
        target.empty(state);
        run_or_skip(state, "unzip -q -o '" + tree.archive.string() + "' -d '" + target.root.string() + "'");
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_InfoZipUnpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
