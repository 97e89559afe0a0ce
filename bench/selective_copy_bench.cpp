// One ~1 MB account file copied selectively onto 10, 50 and 300 targets, beside a plain file copy of the same files:
// a file of large entries (7,800 ui entries) and one of many small ones (20,500).

#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/platform_memory.hpp>

#include "many_small_entries.hpp"
#include "resident_size.hpp"

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using corvel_core::Json;

// The most targets a run takes; each benchmark copies onto the first `state.range(0)` of them.
constexpr int most_targets = 300;

Json entry(Json value)
{
    return Json{{"tuple", Json::array({"long:133485408000000000", std::move(value)})}};
}

// A tree shaped like a well-used account file: a large ui section (some of it owned by copy groups) and a few
// large top-level sections. `flavour` makes targets differ from the source.
Json account_tree(const std::string& flavour)
{
    // The texts' loop-invariant heads, built once.
    const std::string setting_head = "utf8:" + flavour + " setting ";
    const std::string market_head = "utf8:" + flavour + " market ";
    Json ui = Json::object();
    for (int i = 0; i < 6000; ++i) {
        const std::string n = std::to_string(i);
        ui["bytes:setting_" + n] = entry({{"utf8:label", setting_head + n},
                                          {"bytes:size", Json::array({i, i * 2, 0.5 * i})},
                                          {"bytes:enabled", i % 2 == 0}});
        if (i % 10 == 0) {
            ui["bytes:market_filter_" + n] = entry(market_head + n);
            ui["bytes:slotOrder_" + n] = entry(Json::array({i, i + 1, i + 2}));
            ui["bytes:editHistory_" + n] = entry(Json::array({"utf8:" + flavour, "utf8:search " + n}));
        }
    }
    Json overview = Json::object();
    Json tabgroups = Json::object();
    for (int i = 0; i < 4000; ++i) {
        const std::string n = std::to_string(i);
        overview["bytes:preset_" + n] = {{"bytes:columns", Json::array({"bytes:name", "bytes:distance", i})},
                                         {"bytes:owner", "utf8:" + flavour}};
        tabgroups["int:" + n] = Json::array({"utf8:window " + n, i, 1.25 * i});
    }
    return {{"bytes:ui", ui},
            {"bytes:overview", overview},
            {"bytes:tabgroups", tabgroups},
            {"bytes:suppress", {{"bytes:suppress.dialog", entry({{"utf8:answer", 1}})}}}};
}

using TreeOf = std::function<Json(const std::string& flavour)>;

struct Files {
    corvel_core::testing::TempDir dir;
    fs::path source;
    std::vector<std::string> targets;
    std::uintmax_t source_size = 0;

    explicit Files(const TreeOf& tree)
    {
        const fs::path profile = dir.make_dir("settings_Default");
        source = profile / "core_user_1.dat";
        write(source, tree("source"), false);
        source_size = fs::file_size(source);
        const auto target_bytes = corvel_core::encode_settings_file(tree("target"), true);
        for (int i = 0; i < most_targets; ++i) {
            targets.push_back((profile / ("core_user_" + std::to_string(100 + i) + ".dat")).string());
            (void)corvel_core::write_file(targets.back(), *target_bytes);
        }
    }

    static void write(const fs::path& path, const Json& root, bool checksum)
    {
        (void)corvel_core::write_file(path, *corvel_core::encode_settings_file(root, checksum));
    }
};

// The files of large entries.
Files& files()
{
    static Files instance(account_tree);
    return instance;
}

// The files of many small entries.
Files& small_entry_files()
{
    static Files instance(corvel_bench::many_small_entries_tree);
    return instance;
}

// The groups an account copy leaves to the targets by default (switches off): slots and search history.
const std::vector<std::string> kept_groups{"slots", "search_history"};

std::vector<std::string> first_targets(const benchmark::State& state, const Files& f)
{
    const auto& all = f.targets;
    return {all.begin(), all.begin() + state.range(0)};
}

// Process CPU time (every thread, the copy's workers included) per target, beside the wall time per run.
class CpuPerTarget {
public:
    CpuPerTarget(benchmark::State& state, const Files& f) : state_(state), files_(f), started_(std::clock()) {}
    ~CpuPerTarget()
    {
        const double seconds = static_cast<double>(std::clock() - started_) / CLOCKS_PER_SEC;
        const double targets = static_cast<double>(state_.iterations() * state_.range(0));
        state_.counters["cpu_ms_per_target"] = targets > 0 ? 1000 * seconds / targets : 0;
        state_.counters["source_bytes"] = static_cast<double>(files_.source_size);
        state_.counters["targets"] = static_cast<double>(state_.range(0));
    }
    CpuPerTarget(const CpuPerTarget&) = delete;
    CpuPerTarget& operator=(const CpuPerTarget&) = delete;

private:
    benchmark::State& state_;
    const Files& files_;
    std::clock_t started_;
};

void copy_selectively(benchmark::State& state, const Files& f, bool auto_backup)
{
    const std::vector<std::string> targets = first_targets(state, f);
    const fs::path backups = f.source.parent_path() / "backups";
    const CpuPerTarget cpu(state, f);
    const corvel_bench::ResidentSize memory(state);
    for (auto _ : state) {
        const auto written =
            corvel_core::testing::selective_copy_count(f.source.string(), targets, kept_groups, auto_backup);
        if (!written || *written != targets.size())
            state.SkipWithError("selective copy did not write every target");
        if (auto_backup) {
            state.PauseTiming();
            fs::remove_all(backups);
            state.ResumeTiming();
        }
    }
}

// The floor with the copies' durability: each file copied, then flushed to the disk before the next.
void copy_plainly_flushed(benchmark::State& state, const Files& f)
{
    const std::vector<std::string> targets = first_targets(state, f);
    const CpuPerTarget cpu(state, f);
    for (auto _ : state)
        for (const std::string& target : targets) {
            fs::copy_file(f.source, target, fs::copy_options::overwrite_existing);
            std::FILE* file = std::fopen(target.c_str(), "r+b");
            if (file == nullptr || fsync(fileno(file)) != 0)
                state.SkipWithError("flush failed");
            if (file != nullptr)
                std::fclose(file);
        }
}

void BM_SelectiveCopy(benchmark::State& state)
{
    copy_selectively(state, files(), false);
}
BENCHMARK(BM_SelectiveCopy)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The backups folder is emptied between passes, outside the timing.
void BM_SelectiveCopyWithBackups(benchmark::State& state)
{
    copy_selectively(state, files(), true);
}
BENCHMARK(BM_SelectiveCopyWithBackups)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The whole-file copy (restore and apply of a backup) of the source onto the same targets.
void BM_CopySettingsFile(benchmark::State& state)
{
    const Files& f = files();
    const std::vector<std::string> targets = first_targets(state, f);
    const CpuPerTarget cpu(state, f);
    for (auto _ : state) {
        const auto written = corvel_core::testing::copy_settings_file_count(f.source.string(), targets);
        if (!written || *written != targets.size())
            state.SkipWithError("the whole-file copy did not write every target");
    }
}
BENCHMARK(BM_CopySettingsFile)
    ->Arg(50)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The whole-file copy onto targets whose locks another holder keeps for the whole run (flock excludes every other
// open, in this process too): every target is left, and the copy ends within its one ten-second bound in all,
// however many targets and workers there are.
void BM_CopyOntoHeldTargets(benchmark::State& state)
{
    const Files& f = files();
    const std::vector<std::string> targets = first_targets(state, f);
    std::vector<corvel_core::platform::FileLock> held;
    held.reserve(targets.size());
    for (const std::string& target : targets) {
        auto lock = corvel_core::platform::lock_file(corvel_core::platform::lock_path_of(target));
        if (!lock) {
            state.SkipWithError("a target's lock could not be taken");
            return;
        }
        held.push_back(std::move(*lock));
    }
    for (auto _ : state) {
        const auto written = corvel_core::testing::copy_settings_file_count(f.source.string(), targets);
        if (!written || *written != 0)
            state.SkipWithError("the copy wrote a target whose lock was held");
    }
}
BENCHMARK(BM_CopyOntoHeldTargets)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PlainFileCopy(benchmark::State& state)
{
    const Files& f = files();
    const std::vector<std::string> targets = first_targets(state, f);
    const CpuPerTarget cpu(state, f);
    for (auto _ : state)
        for (const std::string& target : targets)
            fs::copy_file(f.source, target, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_PlainFileCopy)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_PlainFileCopyFlushed(benchmark::State& state)
{
    copy_plainly_flushed(state, files());
}
BENCHMARK(BM_PlainFileCopyFlushed)
    ->Arg(50)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The file of many small entries: a selective copy beside the flushed plain copy of the same bytes, interleaved by
// target count so that each pair sees the same load.
void BM_SmallEntriesSelectiveCopy(benchmark::State& state)
{
    copy_selectively(state, small_entry_files(), false);
}
void BM_SmallEntriesPlainCopyFlushed(benchmark::State& state)
{
    copy_plainly_flushed(state, small_entry_files());
}
BENCHMARK(BM_SmallEntriesSelectiveCopy)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SmallEntriesPlainCopyFlushed)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SmallEntriesSelectiveCopy)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SmallEntriesPlainCopyFlushed)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SmallEntriesSelectiveCopy)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SmallEntriesPlainCopyFlushed)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

// The heap set up as the application sets it up.
int main(int argc, char** argv)
{
    corvel_core::platform::set_up_heaps();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
