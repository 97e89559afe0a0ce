// The waits of the operations that take files' locks: one bound for a whole operation however many of its files
// another process holds, an end to every wait once Corvel quits, no backup of a file left unwritten, and every held
// or lone lock the scan meets told of.

#include "support/worker_pool.hpp"

#include <corvel_core/copy/copy.hpp>
#include <corvel_core/copy/selective_copy.hpp>
#include <corvel_core/settings/scan.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/share/share_import.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/lock_waits.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/fresh_process.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;
using testing::SettingsTree;

Json entry(Json value)
{
    return Json{{"tuple", Json::array({"long:1", std::move(value)})}};
}

Json account_tree(std::string_view who)
{
    return Json{{"bytes:ui", {{"bytes:market_orders", entry("utf8:" + std::string(who))}}},
                {"bytes:audio", {{"bytes:volume", entry(3)}}}};
}

// Every lock of `held` is held by another process for as long as anyone waits for it, and a wait for one lasts
// exactly what it was given. The library's steady clock moves only as those waits end: a wait asked for at t for w
// brings it to t + w at least. So the deadline of every wait is known, with no dependence on the machine's speed.
class StalledLocks final : public platform::FileSystemWrapper {
public:
    explicit StalledLocks(const std::vector<fs::path>& held)
    {
        for (const fs::path& file : held)
            held_.insert(platform::lock_path_of(file));
        set_steady_clock_source([this] {
            told_on_this_thread() = SteadyTime(now_.load());
            return *told_on_this_thread();
        });
    }
    ~StalledLocks() override { set_steady_clock_source({}); }
    StalledLocks(const StalledLocks&) = delete;
    StalledLocks& operator=(const StalledLocks&) = delete;

    // Called at the first wait, before it is looked at: as if Quit came while it waited.
    std::function<void()> on_first_wait;

    Result<std::optional<platform::FileLock>> lock_within(const fs::path& lock_file,
                                                          std::chrono::milliseconds wait) override
    {
        if (!held_.contains(lock_file))
            return target().lock_within(lock_file, wait);
        if (on_first_wait && !first_seen_.exchange(true))
            on_first_wait();
        // A wait computed from the clock was computed from what it last told this thread (lock_wait_left, just
        // before this call); one that never read it ends `wait` after now.
        const SteadyTime asked = told_on_this_thread().value_or(SteadyTime(now_.load()));
        told_on_this_thread().reset();
        const SteadyTime ends = asked + wait;
        {
            const std::lock_guard guard(mutex_);
            ends_.push_back(ends);
        }
        auto now = now_.load();
        while (now < ends.time_since_epoch() && !now_.compare_exchange_weak(now, ends.time_since_epoch())) {
        }
        return std::optional<platform::FileLock>();
    }

    SteadyTime start() const { return SteadyTime(start_time); }
    std::vector<SteadyTime> wait_ends() const
    {
        const std::lock_guard guard(mutex_);
        return ends_;
    }

private:
    static std::optional<SteadyTime>& told_on_this_thread()
    {
        thread_local std::optional<SteadyTime> told;
        return told;
    }
    static constexpr SteadyTime::duration start_time = std::chrono::hours(1);

    std::set<fs::path> held_;
    std::atomic<SteadyTime::duration> now_{start_time};
    std::atomic<bool> first_seen_{false};
    mutable std::mutex mutex_;
    std::vector<SteadyTime> ends_;
    platform::ScopedFileSystem scope_{*this}; // last: this object is whole before it becomes current
};

// A source and more held targets than the library has threads to wait on them side by side, so that one thread
// waits for at least two of them.
struct HeldTargets {
    HeldTargets()
        : source(platform::path_text(tree.add_file("tq", "Default", SettingsKind::User, "1", account_tree("source"))))
    {
        for (std::size_t index = 0; index < 2 * pool_workers() + 2; ++index) {
            held.push_back(
                tree.add_file("tq", "Default", SettingsKind::User, std::to_string(index + 2), account_tree("held")));
            targets.push_back(platform::path_text(held.back()));
        }
    }

    SettingsTree tree;
    std::string source;
    std::vector<fs::path> held;
    std::vector<std::string> targets;
};

using CopyCall = std::function<Result<CopyReport>(const HeldTargets&)>;

struct CopyCase {
    const char* name;
    CopyCall copy;
};

std::vector<CopyCase> copy_cases()
{
    return {
        {"selective copy, backing up",
         [](const HeldTargets& run) { return selective_copy(run.source, run.targets, {}, true); }},
        {"whole-file copy (a restore)",
         [](const HeldTargets& run) { return copy_settings_file(run.source, run.targets); }},
    };
}

// However many targets another process holds, the waits of one copy for their locks all end by one deadline, counted
// from the copy's start, on its worker threads as on the calling one; each held target is left with the reason, and
// none of them gets a backup.
TEST(OperationLockWait, EveryTargetOfOneCopyWaitsWithinTheCopysOneBound)
{
    for (const CopyCase& c : copy_cases()) {
        SCOPED_TRACE(c.name);
        const HeldTargets run;
        const StalledLocks locks(run.held);

        const auto report = c.copy(run);

        ASSERT_TRUE(report) << report.error();
        EXPECT_EQ(report->written, 0u);
        std::vector<SkippedTarget> skipped;
        skipped.reserve(run.targets.size());
        for (const std::string& target : run.targets)
            skipped.push_back({target, "Failed to write settings file: " + std::string(platform::lock_held_text)});
        EXPECT_EQ(report->skipped, skipped);
        const auto ends = locks.wait_ends();
        EXPECT_EQ(ends.size(), run.targets.size());
        for (const SteadyTime end : ends)
            EXPECT_LE(end, locks.start() + platform::write_lock_wait);
        EXPECT_FALSE(fs::exists(run.tree.profile("tq", "Default") / "backups"));
    }
}

// A share applied to a file another process holds leaves it with no backup of it.
TEST(OperationLockWait, AShareAppliedToAHeldFileMakesNoBackup)
{
    const HeldTargets run;
    const StalledLocks locks({run.held.front()});
    const SharePack pack = testing::pack_of(SettingsKind::User, {{"audio", Json{{"bytes:volume", entry(9)}}}});

    const auto applied =
        apply_share(pack, run.held.front(), SettingsKind::User, std::vector<std::string>{"audio"}, true);

    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error(), "Failed to write settings file: " + std::string(platform::lock_held_text));
    EXPECT_FALSE(fs::exists(run.tree.profile("tq", "Default") / "backups"));
}

// Quit during a copy's wait ends that wait and every later one at once: the targets are left, each with the reason,
// and the copy ends. (In a fresh process: the stop holds for the rest of the process.)
TEST(OperationLockWait, StoppedWaitsEndTheCopyWithEveryTargetLeft)
{
    testing::in_fresh_process([] {
        for (const CopyCase& c : copy_cases()) {
            SCOPED_TRACE(c.name);
            const HeldTargets run;
            // The first wait is the system's own, on a lock truly held, and as long as a wait can be: only the stop
            // ends it.
            const auto holder =
                platform::lock_file_within(platform::lock_path_of(run.held.front()), std::chrono::hours(0));
            ASSERT_TRUE(holder && *holder);
            StalledLocks locks(run.held);
            locks.on_first_wait = [&] {
                stop_lock_waits();
                (void)platform::system_file_system().lock_within(platform::lock_path_of(run.held.front()),
                                                                 std::chrono::hours(24));
            };

            const auto report = c.copy(run);

            ASSERT_TRUE(report) << report.error();
            EXPECT_EQ(report->written, 0u);
            ASSERT_EQ(report->skipped.size(), run.targets.size());
            for (const SkippedTarget& target : report->skipped)
                EXPECT_EQ(target.reason, "Failed to write settings file: " + std::string(lock_stopped_text));
        }
    });
}

// Every lock the scan finds held, with or without a journal beside it (another program may hold it: a backup, sync or
// antivirus tool), is told of; an empty lock file left by a staged write that was killed is removed wherever the scan
// sweeps staged files.
TEST(OperationLockWait, TheScanTellsOfEveryHeldLockAndRemovesLoneStagedLocks)
{
    const SettingsTree tree;
    const fs::path target = tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("old"));
    auto holder = platform::lock_file_within(platform::lock_path_of(target), std::chrono::milliseconds(0));
    ASSERT_TRUE(holder && *holder);
    const std::vector<fs::path> lone{
        tree.write("tq/settings_Default/..core_user_2.dat.0123456789ab.tmp.corvel-lock", ""),
        tree.write("tq/settings_Default/backups/..b_user_2_1.bak.0123456789ab.tmp.corvel-lock", ""),
        tree.write("tq/settings_Default/backups/backups/..pre_import_b.bak_1.0123456789ab.tmp.corvel-lock", ""),
        fs::path(tree.data_dir()) / "backups" / "..pre_import_aliases.json_1.0123456789ab.tmp.corvel-lock",
    };
    fs::create_directories(lone.back().parent_path());
    (void)platform::create_new_file(lone.back());
    testing::FaultyFileSystem files;
    files.cap_lock_waits(std::chrono::milliseconds(0));

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    EXPECT_EQ(scan->recovered_writes,
              (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::busy, {}}}));
    for (const fs::path& lock : lone) {
        SCOPED_TRACE(lock.string());
        EXPECT_FALSE(fs::exists(lock));
    }
    // Where no journal is looked for, the sweep names what it removed.
    for (const fs::path& lock : {lone[2], lone[3]})
        EXPECT_TRUE(std::ranges::count(scan->swept_staged_files, platform::path_text(fs::path(lock).make_preferred())))
            << lock;
}

// A staged write under way holds its lock while its staged file is already moved into place: the scan waits for it,
// and the write removes its lock as it lets go. The lock the sweep then makes to take it is no leftover, and the log
// must not call it one; a lone lock that was left standing is still named.
class WriteEndsWhileTheSweepWaits final : public platform::FileSystemWrapper {
public:
    WriteEndsWhileTheSweepWaits(fs::path lock, platform::FileLock holder)
        : lock_(std::move(lock)), holder_(std::move(holder))
    {
    }
    Result<std::optional<platform::FileLock>> lock_within(const fs::path& lock_file,
                                                          std::chrono::milliseconds wait) override
    {
        if (fs::path(lock_file).make_preferred() == fs::path(lock_).make_preferred())
            holder_.reset();
        return target().lock_within(lock_file, wait);
    }

private:
    fs::path lock_;
    std::optional<platform::FileLock> holder_;
    platform::ScopedFileSystem scope_{*this}; // last: this object is whole before it becomes current
};

TEST(OperationLockWait, ALockItsWriteLetGoOfWhileTheScanWaitedIsNoLeftoverOfACutOffWrite)
{
    const SettingsTree tree;
    (void)tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("old"));
    const fs::path live =
        tree.write("tq/settings_Default/backups/backups/..pre_import_b.bak_1.0123456789ab.tmp.corvel-lock", "");
    const fs::path left =
        tree.write("tq/settings_Default/backups/backups/..pre_import_c.bak_1.ba9876543210.tmp.corvel-lock", "");
    auto holder = platform::lock_file_within(live, std::chrono::milliseconds(0));
    ASSERT_TRUE(holder && *holder);
    const WriteEndsWhileTheSweepWaits ending(live, std::move(**holder));

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    EXPECT_FALSE(fs::exists(live));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(scan->swept_staged_files, std::vector<std::string>{platform::path_text(fs::path(left).make_preferred())});
    EXPECT_EQ(scan->busy_staged_files, std::vector<std::string>());
}

} // namespace
} // namespace corvel_core
