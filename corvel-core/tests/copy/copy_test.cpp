#include <corvel_core/copy/copy.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/held_open_file.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;
using corvel_core::testing::copy_settings_file_count;
using corvel_core::testing::read_text;

constexpr std::int64_t start_seconds = 1'700'000'000;

fs::file_time_type file_time_at(std::int64_t unix_seconds)
{
    return std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds)));
}

// The same path with every '/' written as '\' and every '\' as '/': "C:\Users\..." becomes "C:/Users/...".
std::string with_other_separators(const fs::path& path)
{
    std::string text = platform::path_text(path);
    for (char& c : text)
        c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    return text;
}

// A settings file whose stream holds `text`: what a backup holds, as the copy refuses anything that does not decode.
std::string settings_stream(const std::string& text)
{
    const auto bytes = corvel_core::testing::settings_bytes(Json{{"bytes:note", "bytes:" + text}});
    return {bytes.begin(), bytes.end()};
}

const std::string backup_bytes = settings_stream("backup bytes");

class CopySettingsFile : public ::testing::Test {
protected:
    corvel_core::testing::TempDir dir;
    corvel_core::testing::ScopedClock clock = corvel_core::testing::ScopedClock::at_unix_seconds(start_seconds);
    fs::path source = dir.write("settings_Default/backups/mine_user_7_100.bak", backup_bytes);
    fs::path profile = dir.path() / "settings_Default";

    void SetUp() override { fs::last_write_time(source, file_time_at(100)); }
};

TEST_F(CopySettingsFile, ReplacesOrCreatesEveryTargetAndStampsThemWithTheStartTime)
{
    const fs::path existing = dir.write("settings_Default/core_user_7.dat", "older content, longer than the new");
    const fs::path created = profile / "core_user_8.dat";

    const auto written = copy_settings_file_count(source.string(), std::vector{existing.string(), created.string()});

    ASSERT_EQ(written, 2u);
    for (const fs::path& target : {existing, created}) {
        EXPECT_EQ(read_text(target), backup_bytes);
        EXPECT_EQ(fs::last_write_time(target), file_time_at(start_seconds)) << target;
    }
    EXPECT_EQ(fs::last_write_time(source), file_time_at(100));
}

struct CountCase {
    std::string name;
    std::vector<std::string> targets;
    std::uint64_t expected;
};

TEST_F(CopySettingsFile, SkipsTheSourceAndTargetsThatCannotBeWritten)
{
    const std::string target = (profile / "core_user_7.dat").string();
    const std::string missing_folder = (dir.path() / "settings_Gone" / "core_user_7.dat").string();
    const std::string source_text = source.string();
    const CountCase cases[] = {
        {"no targets", {}, 0},
        {"the source itself", {source_text}, 0},
        {"the source with the other separators", {with_other_separators(source)}, 0},
        {"the source with a doubled separator", {(profile / "backups" / "" / "mine_user_7_100.bak").string()}, 0},
        {"a missing folder", {missing_folder}, 0},
        {"a missing folder and a good target", {missing_folder, target}, 1},
        {"the same target twice", {target, target}, 2},
    };
    for (const auto& [name, targets, expected] : cases) {
        EXPECT_EQ(copy_settings_file_count(source_text, targets), expected) << name;
        EXPECT_EQ(read_text(source), backup_bytes) << name;
        EXPECT_EQ(fs::last_write_time(source), file_time_at(100)) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "settings_Gone")) << name;
#ifndef _WIN32
        EXPECT_FALSE(fs::exists(profile / "backups\\mine_user_7_100.bak")) << name; // '\\' is a name's byte here
#endif
    }
}

// The start time is kept to the file system's precision, not cut to whole seconds.
TEST_F(CopySettingsFile, StampsTheStartTimeWithItsFractionOfASecond)
{
    const TimePoint started = std::chrono::sys_seconds(std::chrono::seconds(start_seconds)) +
                              std::chrono::milliseconds(250) + std::chrono::microseconds(125);
    clock.set(started);
    const fs::path target = profile / "core_user_8.dat";
    ASSERT_EQ(copy_settings_file_count(platform::path_text(source), std::vector{platform::path_text(target)}), 1u);
    EXPECT_EQ(platform::last_write_time(target), started);
    EXPECT_EQ(platform::last_write_time(source), std::chrono::sys_seconds(std::chrono::seconds(100)));
}

// The game saves a target (a new file renamed over it) or removes it while the copy waits for that file's lock: the
// target is left as the game left it and reported, as no backup of the game's save would be left once it was
// overwritten; a removed one is not created again. The other targets are written.
TEST_F(CopySettingsFile, ATargetTheGameSavesOrRemovesWhileTheCopyWaitsIsLeftAsTheGameLeftIt)
{
    const std::string game_save = settings_stream("the game's save");
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "saved");
        const fs::path target = dir.write("settings_Default/core_user_7.dat", settings_stream("before"));
        const fs::path other = dir.write("settings_Default/core_user_8.dat", settings_stream("other"));
        corvel_core::testing::FaultyFileSystem files;
        files.before(corvel_core::testing::FileCall::lock, ".core_user_7.dat.corvel-lock", [&] {
            if (removed) {
                fs::remove(target);
                return;
            }
            const fs::path saving = dir.write("settings_Default/core_user_7.dat.tmp", game_save);
            fs::rename(saving, target);
        });

        const auto report = copy_settings_file(source.string(), std::vector{target.string(), other.string()});

        ASSERT_TRUE(report) << report.error();
        EXPECT_EQ(report->written, 1u);
        ASSERT_EQ(report->skipped.size(), 1u);
        EXPECT_EQ(report->skipped[0].target, target.string());
        EXPECT_EQ(report->skipped[0].reason,
                  "Failed to write settings file: " +
                      std::string(removed ? write_reasons::removed : write_reasons::changed));
        if (removed)
            EXPECT_FALSE(fs::exists(target));
        else
            EXPECT_EQ(read_text(target), game_save);
        EXPECT_EQ(read_text(other), backup_bytes);
    }
}

// A target another program holds open without sharing writes is skipped whole: not counted, its bytes kept; the
// write says why with the system's text.
TEST_F(CopySettingsFile, ATargetHeldOpenByAnotherProgramIsSkippedAndKept)
{
    const fs::path held = dir.write("settings_Default/core_user_7.dat", "held content");
    const fs::path free = profile / "core_user_8.dat";
    const corvel_core::testing::HeldOpenFile holder(held);
    if (!holder.held())
        GTEST_SKIP() << "only Windows lets a program keep others from writing a file it holds open";

    const auto written = copy_settings_file_count(platform::path_text(source),
                                                  std::vector{platform::path_text(held), platform::path_text(free)});
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(read_text(held), "held content");
    EXPECT_EQ(read_text(free), backup_bytes);
    EXPECT_EQ(write_file(held, std::string_view("new")), std::unexpected(corvel_core::testing::file_in_use_text()));
    EXPECT_EQ(read_text(held), "held content");
}

// A backup that is missing, empty or cut short (a full disk, a killed copy) must never be copied over a settings
// file: that would destroy it while reporting a restore.
TEST_F(CopySettingsFile, ASourceThatIsMissingOrDoesNotDecodeFailsWithoutTouchingTargets)
{
    const fs::path target = dir.write("settings_Default/core_user_7.dat", "the player's file");
    const fs::path missing = dir.write("settings_Default/core_user_8.dat", "x");
    fs::remove(missing);
    const std::string empty = dir.write("settings_Default/backups/empty_user_7_1.bak", "").string();
    const std::string cut =
        dir.write("settings_Default/backups/cut_user_7_2.bak", backup_bytes.substr(0, backup_bytes.size() / 2))
            .string();
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {(profile / "nothing.bak").string(), "Source file not found"},
        {empty, "Backup file is damaged: unexpected end of stream"},
        {cut, "Backup file is damaged: unexpected end of stream"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copy_settings_file_count(c.source, std::vector{target.string(), missing.string()}),
                  std::unexpected(c.error))
            << c.source;
        EXPECT_EQ(read_text(target), "the player's file") << c.source;
        EXPECT_FALSE(fs::exists(missing)) << c.source;
    }
}

TEST_F(CopySettingsFile, TargetWhoseWriteFailsMidwayIsPutBackAndNotCounted)
{
    const std::string big = settings_stream(std::string(64 * 1024, 'n'));
    dir.write("settings_Default/backups/mine_user_7_100.bak", big);
    const fs::path existing = dir.write("settings_Default/core_user_7.dat", "old content");
    const fs::path created = profile / "core_user_8.dat";

    std::expected<std::uint64_t, std::string> written;
    {
        corvel_core::testing::FaultyFileSystem limit({corvel_core::testing::disk_full_past(16 * 1024)});
        written = copy_settings_file_count(source.string(), std::vector{existing.string(), created.string()});
    }

    EXPECT_EQ(written, 0u);
    EXPECT_EQ(read_text(existing), "old content");
    EXPECT_FALSE(fs::exists(created));
}

TEST_F(CopySettingsFile, TargetThatCannotBePutBackIsReportedAndLaterTargetsAreLeftAlone)
{
    // The long new bytes are cut off midway, and so are the short old ones put back over them.
    dir.write("settings_Default/backups/mine_user_7_100.bak", settings_stream(std::string(64 * 1024, 'n')));
    const fs::path damaged = dir.write("settings_Default/core_user_7.dat", std::string(1024, 'o'));
    const fs::path later = dir.write("settings_Default/core_user_8.dat", "later");

    std::expected<std::uint64_t, std::string> written;
    {
        corvel_core::testing::FaultyFileSystem writes({corvel_core::testing::half_written_writes(damaged, 2)});
        written = copy_settings_file_count(source.string(), std::vector{damaged.string(), later.string()});
    }

    EXPECT_EQ(written, std::unexpected("Failed to write settings file: " +
                                       platform::error_text(std::make_error_code(std::errc::io_error))));
    EXPECT_EQ(read_text(later), "later");
    // Its journal stays, and the next scan puts the old bytes back.
    EXPECT_EQ(recover_interrupted_writes(damaged.parent_path()).size(), 1u);
    EXPECT_EQ(read_text(damaged), std::string(1024, 'o'));
}

// ---- many targets at once: read ahead side by side, written and stamped in list order ----

TEST_F(CopySettingsFile, ManyTargetsEachEndAsARunOfTheirOwnWouldLeaveThem)
{
    // More targets than cores, so that their content is read ahead side by side.
    std::vector<std::string> targets;
    std::vector<fs::path> written_ones;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "core_user_" + std::to_string(10 + i) + ".dat";
        if (i % 4 == 3) {
            targets.push_back((dir.path() / "settings_Gone" / name).string());
            continue;
        }
        written_ones.push_back(i % 4 == 2 ? profile / name : dir.write("settings_Default/" + name, "old " + name));
        targets.push_back(written_ones.back().string());
    }

    EXPECT_EQ(copy_settings_file_count(source.string(), targets), written_ones.size());

    for (const fs::path& target : written_ones) {
        EXPECT_EQ(read_text(target), backup_bytes) << target;
        EXPECT_EQ(fs::last_write_time(target), file_time_at(start_seconds)) << target;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "settings_Gone"));
}

TEST_F(CopySettingsFile, ATargetListedAgainIsPutBackToWhatItsEarlierWritesLeftWhenALaterOneFails)
{
    // One file under two or three spellings, read ahead side by side with its earlier writes: the first seven writes
    // pass, the last one's flush fails and the undo's passes. The file must hold what the earlier writes left,
    // not the bytes it had before the run.
    const fs::path target = dir.write("settings_Default/core_user_7.dat", "old content");
    std::vector<std::string> spellings{target.string(), (profile / "." / "core_user_7.dat").string()};
    // A folder link is the third spelling where the system can make one (Wine cannot).
    std::error_code linked;
    fs::create_directory_symlink(profile, dir.path() / "settings_Link", linked);
    if (!linked)
        spellings.push_back((dir.path() / "settings_Link" / "core_user_7.dat").string());
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < 8; ++i)
        targets.push_back(spellings[i % spellings.size()]);

    std::expected<std::uint64_t, std::string> written;
    {
        corvel_core::testing::FaultyFileSystem flush(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::flush).after(7).failing(1)});
        written = copy_settings_file_count(source.string(), targets);
    }

    EXPECT_EQ(written, 7u);
    EXPECT_EQ(read_text(target), backup_bytes);
}

} // namespace
} // namespace corvel_core
