// Export, preview and import of a settings tree the size of a busy multi-account install:
// 4 profiles of 25 files of 256 KiB each (25 MiB).
#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/archive/archive_import.hpp>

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
constexpr std::size_t FILE_BYTES = 256 * 1024;
constexpr std::int64_t TREE_BYTES = std::int64_t{PROFILES} * FILES_PER_PROFILE * FILE_BYTES;

// Bytes shaped like a marshal stream: tagged keys from a small vocabulary, each followed by a varying number.
std::string settings_like_bytes(std::uint32_t seed)
{
    static const char* const keys[] = {"windowPosition", "overview",   "tabgroup", "probeScanner", "droneGroup",
                                       "camera",         "audioLevel", "market",   "neocomWidth",  "chatChannel"};
    std::string bytes;
    bytes.reserve(FILE_BYTES + 64);
    std::uint32_t state = seed * 2654435761u + 1;
    while (bytes.size() < FILE_BYTES) {
        state = state * 1664525u + 1013904223u;
        bytes += '\x13';
        bytes += keys[(state >> 24) % 10];
        bytes += '\x04';
        bytes.append(reinterpret_cast<const char*>(&state), 2);
    }
    bytes.resize(FILE_BYTES);
    return bytes;
}

struct Tree {
    corvel_core::testing::TempDir temp;
    corvel_core::AppPaths paths{temp.make_dir("data"), temp.make_dir("root")};
    fs::path archive = temp.path() / "export.zip";

    Tree()
    {
        for (int p = 0; p < PROFILES; ++p)
            for (int f = 0; f < FILES_PER_PROFILE; ++f)
                temp.write("root/tranquility/settings_" + std::to_string(p) + "/core_char_" + std::to_string(f) +
                               ".dat",
                           settings_like_bytes(static_cast<std::uint32_t>(p * 100 + f)));
        if (!corvel_core::export_archive(paths, archive))
            throw std::runtime_error("export failed");
    }
};

void BM_ExportArchive(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::export_archive(tree.paths, tree.archive));
    state.SetBytesProcessed(state.iterations() * TREE_BYTES);
}
BENCHMARK(BM_ExportArchive)->Unit(benchmark::kMillisecond);

void BM_PreviewImportOverIdenticalRoot(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvel_core::preview_import(tree.paths, tree.archive));
    state.SetBytesProcessed(state.iterations() * TREE_BYTES);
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
    state.SetBytesProcessed(state.iterations() * TREE_BYTES);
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
        run_or_skip(state, "cd '" + tree.paths.eve_path->string() + "' && zip -6 -q -r '" + archive + "' .");
    }
    state.SetBytesProcessed(state.iterations() * TREE_BYTES);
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
    state.SetBytesProcessed(state.iterations() * TREE_BYTES);
}
BENCHMARK(BM_InfoZipUnpack)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
