// The settings-folder scan over a root of 1,000 settings files (4 servers x 5 profiles x 50 files), beside a plain
// recursive directory walk that stats every entry of the same tree: the walk is the floor any scan pays.
#include <corvel_core/settings/scan.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <string>

namespace {

// Both benchmarks share this one tree, so they cover the same files, and repeated calls by the
// benchmark library don't rebuild it.
const corvel_core::testing::SettingsTree& thousand_file_tree()
{
    static const corvel_core::testing::SettingsTree tree;
    // A static initialiser runs once, on the first call, after `tree` exists. The flag's value is
    // unused; it only triggers the filling.
    [[maybe_unused]] static const bool filled = [] {
        const corvel_core::testing::SettingsTree& built = tree;
        for (const char* install : {"tranquility", "singularity", "thunderdome", "serenity"})
            for (int profile = 0; profile < 5; ++profile) {
                const std::string folder = std::string(install) + "/settings_P" + std::to_string(profile) + "/";
                // Even numbers become user files and odd ones character files, 25 of each per
                // profile: 0 gives core_user_90000000.dat, 1 gives core_char_90000001.dat.
                for (int file = 0; file < 50; ++file)
                    built.write(folder + (file % 2 ? "core_char_" : "core_user_") + std::to_string(90000000 + file) +
                                    ".dat",
                                std::string(2048, 'x'));
                // One backup per profile adds 20 files to the 1,000, in a subfolder that the
                // recursive walk also enters.
                built.write(folder + "backups/pre-selective-copy_user_90000000_" + std::to_string(profile) + ".bak",
                            "x");
            }
        return true;
    }();
    return tree;
}

void BM_ScanSettings(benchmark::State& state)
{
    // Fetched before the loop, so filling the tree on first use stays out of the timing.
    const auto paths = thousand_file_tree().app_paths();
    for (auto _ : state) {
        auto result = corvel_core::scan_settings(paths);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ScanSettings)->Unit(benchmark::kMillisecond);

void BM_PlainWalkWithStat(benchmark::State& state)
{
    const auto root = thousand_file_tree().root();
    for (auto _ : state) {
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            struct stat info {};
            // Calls stat explicitly for each entry, folders included, rather than relying on what
            // the iterator may have cached. Counting the successes gives the loop a result to
            // keep.
            entries += ::stat(entry.path().c_str(), &info) == 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_PlainWalkWithStat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
