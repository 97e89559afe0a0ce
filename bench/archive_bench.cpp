// Export, preview and import of a settings tree the size of a busy multi-account install:
// 4 profiles of 25 settings files of about 256 KiB each (25 MiB).
#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/archive/archive_import.hpp>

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

struct Tree {
    corvel_core::testing::TempDir temp;
    corvel_core::AppPaths paths{temp.make_dir("data"), temp.make_dir("root")};
    fs::path archive = temp.path() / "export.zip";
    std::int64_t bytes = 0;

    Tree()
    {
        for (int p = 0; p < PROFILES; ++p)
            for (int f = 0; f < FILES_PER_PROFILE; ++f) {
                const auto file = settings_file_bytes(p * 100 + f);
                bytes += static_cast<std::int64_t>(file.size());
                temp.write("root/tranquility/settings_" + std::to_string(p) + "/core_char_" + std::to_string(f) +
                               ".dat",
                           file);
            }
        if (!corvel_core::export_archive(paths, archive))
            throw std::runtime_error("export failed");
    }
};

void BM_ExportArchive(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::export_archive(tree.paths, tree.archive));
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_ExportArchive)->Unit(benchmark::kMillisecond);

void BM_PreviewImportOverIdenticalRoot(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::preview_import(tree.paths, tree.archive));
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_PreviewImportOverIdenticalRoot)->Unit(benchmark::kMillisecond);

void BM_ImportIntoEmptyRoot(benchmark::State& state)
{
    Tree tree;
    corvel_core::testing::TempDir target;
    const corvel_core::AppPaths paths{target.make_dir("data"), target.make_dir("root")};
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(paths.eve_path->native() + "/tranquility");
        state.ResumeTiming();
        benchmark::DoNotOptimize(corvel_core::import_archive(paths, tree.archive, {}));
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_ImportIntoEmptyRoot)->Unit(benchmark::kMillisecond);

// The anchors: Debian's Info-ZIP packing and unpacking the same tree, as a player's own tools would.
void run_or_skip(benchmark::State& state, const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BM_InfoZipPack(benchmark::State& state)
{
    Tree tree;
    const std::string archive = (tree.temp.path() / "info-zip.zip").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        run_or_skip(state, "cd '" + (tree.temp.path() / "root").string() + "' && zip -6 -q -r '" + archive + "' .");
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_InfoZipPack)->Unit(benchmark::kMillisecond);

void BM_InfoZipUnpack(benchmark::State& state)
{
    Tree tree;
    corvel_core::testing::TempDir target;
    const fs::path folder = target.make_dir("root");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder / "tranquility");
        state.ResumeTiming();
        run_or_skip(state, "unzip -q -o '" + tree.archive.string() + "' -d '" + folder.string() + "'");
    }
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_InfoZipUnpack)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
