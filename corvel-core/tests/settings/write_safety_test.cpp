// Game-file writes against what happens around them: Corvel killed at any step of a write, a second Corvel process
// writing the same files, and the game saving or removing a file between its read and its write.

#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/copy/copy.hpp>
#include <corvel_core/copy/selective_copy.hpp>
#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/scan.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/share/share_import.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/held_open_file.hpp"
#include "corvel-core/tests/testing/killed_child.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/write_leftovers.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;
using corvel_core::testing::copy_settings_file_count;
using corvel_core::testing::selective_copy_count;
using testing::ChildEnd;
using testing::SettingsTree;
using testing::write_leftovers;

constexpr std::int64_t start_seconds = 1'700'000'000;

Json entry(Json value)
{
    return Json{{"tuple", Json::array({"long:1", std::move(value)})}};
}

// An account tree with a section of `padding` bytes, so that its write spans many system calls.
Json account_tree(std::string_view who, std::size_t padding)
{
    return Json{
        {"bytes:ui",
         {{"bytes:market_orders", entry("utf8:" + std::string(who))}, {"bytes:x", entry("utf8:" + std::string(who))}}},
        {"bytes:audio", {{"bytes:volume", entry(3)}}},
        {"bytes:padding", "utf8:" + std::string(padding, who.front())}};
}

std::optional<std::vector<std::uint8_t>> bytes_at(const fs::path& path)
{
    auto bytes = read_file_bytes(path);
    return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
}

// One operation over a fresh settings tree: the files it writes, and the operation itself.
struct Operation {
    const char* name;
    std::function<std::vector<fs::path>(const SettingsTree& tree)> prepare;
    std::function<void(const SettingsTree& tree)> run;
};

std::vector<Operation> operations()
{
    const auto profile = [](const SettingsTree& tree) { return tree.profile("tq", "Default"); };
    return {
        {"selective copy",
         [](const SettingsTree& tree) {
             tree.add_file("tq", "Default", SettingsKind::User, "1", account_tree("source", 96 * 1024));
             return std::vector<fs::path>{
                 tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("two", 64 * 1024)),
                 tree.add_file("tq", "Default", SettingsKind::User, "3", account_tree("three", 160 * 1024), false),
                 tree.add_file("tq", "Default", SettingsKind::User, "4", account_tree("four", 8 * 1024)),
             };
         },
         [profile](const SettingsTree& tree) {
             const fs::path folder = profile(tree);
             (void)selective_copy_count((folder / "core_user_1.dat").string(),
                                        std::vector{(folder / "core_user_2.dat").string(),
                                                    (folder / "core_user_3.dat").string(),
                                                    (folder / "core_user_4.dat").string()},
                                        std::vector<std::string>{"market"}, true);
         }},
        {"share import",
         [](const SettingsTree& tree) {
             return std::vector<fs::path>{
                 tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("two", 128 * 1024))};
         },
         [profile](const SettingsTree& tree) {
             SharePack pack = SharePack::create(SettingsKind::User, std::nullopt);
             pack.groups["audio"] = Json{{"bytes:audio", {{"bytes:volume", entry(9)}}}};
             pack.groups["market"] = Json{{"bytes:market_orders", entry("utf8:shared")}};
             (void)apply_share(pack, profile(tree) / "core_user_2.dat", SettingsKind::User,
                               std::vector<std::string>{"audio", "market"}, true);
         }},
        {"restore and apply",
         [](const SettingsTree& tree) {
             const auto backup = testing::settings_bytes(account_tree("backup", 200 * 1024));
             tree.write("tq/settings_Default/backups/mine_user_2_100.bak",
                        std::string_view(reinterpret_cast<const char*>(backup.data()), backup.size()));
             return std::vector<fs::path>{
                 tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("two", 64 * 1024)),
                 tree.add_file("tq", "Default", SettingsKind::User, "3", account_tree("three", 300 * 1024)),
             };
         },
         [profile](const SettingsTree& tree) {
             const fs::path folder = profile(tree);
             const std::string backup = (folder / "backups" / "mine_user_2_100.bak").string();
             // A restore onto the backup's own file, then an apply to another one, as the two actions run it.
             (void)copy_settings_file_count(backup, std::vector{(folder / "core_user_2.dat").string()});
             (void)copy_settings_file_count(backup, std::vector{(folder / "core_user_3.dat").string()});
         }},
    };
}

// What each target of an operation holds before and after it, from a run that is not cut off.
struct TargetContents {
    std::vector<std::vector<std::uint8_t>> old_bytes;
    std::vector<std::vector<std::uint8_t>> new_bytes;
};

TargetContents contents_around(const Operation& operation)
{
    TargetContents contents;
    const SettingsTree tree;
    const auto targets = operation.prepare(tree);
    for (const fs::path& target : targets)
        contents.old_bytes.push_back(read_file_bytes(target).value());
    operation.run(tree);
    for (const fs::path& target : targets)
        contents.new_bytes.push_back(read_file_bytes(target).value());
    return contents;
}

struct KillTally {
    std::size_t trials = 0;
    std::size_t damaged = 0;
    std::size_t put_back = 0;
};

// After a kill: the scan puts back what was cut off; then every target must hold its old or its new bytes, whole,
// and no journal or lock file may be left.
void check_after_kill(const SettingsTree& tree, const std::vector<fs::path>& targets, const TargetContents& contents,
                      const std::string& when, KillTally& tally)
{
    ++tally.trials;
    const auto scan = scan_settings(tree.app_paths());
    ASSERT_TRUE(scan) << scan.error();
    for (const RecoveredWrite& write : scan->recovered_writes) {
        EXPECT_NE(write.outcome, RecoveredWrite::Outcome::failed) << write.path << ": " << write.detail;
        tally.put_back += write.outcome == RecoveredWrite::Outcome::restored ? 1 : 0;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto now = bytes_at(targets[i]);
        const bool whole = now && (*now == contents.old_bytes[i] || *now == contents.new_bytes[i]);
        if (!whole || !decode_settings_file(targets[i])) {
            ++tally.damaged;
            ADD_FAILURE() << targets[i] << " neither old nor new after a kill " << when;
        }
    }
    EXPECT_EQ(write_leftovers(targets.front().parent_path()), std::vector<std::string>()) << when;
}

TEST(KilledWrites, AtEveryStepEveryTargetHoldsItsOldOrItsNewBytesOnceTheScanRecovered)
{
    if (!testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork and kill a child process";
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const TargetContents contents = contents_around(operation);
        for (std::size_t i = 0; i < contents.old_bytes.size(); ++i)
            ASSERT_NE(contents.old_bytes[i], contents.new_bytes[i]) << "the operation must change every target";

        KillTally tally;
        for (const bool midway : {false, true}) {
            for (std::size_t kill_at = 0;; ++kill_at) {
                const SettingsTree tree;
                const auto targets = operation.prepare(tree);
                const ChildEnd end = testing::run_killed_at(kill_at, midway, [&] { operation.run(tree); });
                ASSERT_NE(end, ChildEnd::failed) << kill_at;
                if (end == ChildEnd::finished)
                    break;
                check_after_kill(tree, targets, contents,
                                 "at step " + std::to_string(kill_at) + (midway ? " (midway)" : ""), tally);
            }
        }
        EXPECT_GT(tally.put_back, 0u);
        std::printf("[ figures  ] %s, at every step: %zu kill trials, %zu targets damaged after recovery, %zu writes "
                    "put back\n",
                    operation.name, tally.trials, tally.damaged, tally.put_back);
    }
}

// The kills are aimed at steps spread over the writes, and land wherever the child has got to from there. A kill
// that came too late to cut a write off (the child, run on while the parent waited for the system, had written all)
// is tried again, a few times, so that the writes are cut off on a slow machine as on a fast one.
TEST(KilledWrites, AtAnyMomentEveryTargetHoldsItsOldOrItsNewBytesOnceTheScanRecovered)
{
    if (!testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork and kill a child process";
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    constexpr std::size_t moments = 40;
    constexpr int tries = 3;
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const TargetContents contents = contents_around(operation);
        std::size_t all_steps = 0;
        {
            const SettingsTree tree;
            operation.prepare(tree);
            const auto whole = testing::run_killed_during(SIZE_MAX, [&] { operation.run(tree); });
            ASSERT_EQ(whole.end, ChildEnd::finished);
            all_steps = whole.steps_begun;
        }
        ASSERT_GT(all_steps, 1u);
        KillTally tally;
        std::size_t cut_writes = 0; // kills before the last step of the writes had begun
        for (std::size_t moment = 0; moment < moments; ++moment) {
            const std::size_t step = moment * (all_steps - 1) / moments;
            for (int attempt = 0; attempt < tries; ++attempt) {
                const SettingsTree tree;
                const auto targets = operation.prepare(tree);
                const auto kill = testing::run_killed_during(step, [&] { operation.run(tree); });
                ASSERT_NE(kill.end, ChildEnd::failed) << step;
                if (kill.end == ChildEnd::finished)
                    continue;
                check_after_kill(tree, targets, contents, "from step " + std::to_string(step), tally);
                if (kill.steps_begun < all_steps) {
                    ++cut_writes;
                    break;
                }
            }
        }
        // Kills that all came after the writes would prove nothing about them.
        EXPECT_GT(cut_writes, 0u);
        std::printf("[ figures  ] %s, at moments: %zu kill trials, %zu of them during the writes, %zu targets damaged "
                    "after recovery, %zu writes put back\n",
                    operation.name, tally.trials, cut_writes, tally.damaged, tally.put_back);
    }
}

TEST(ConcurrentWrites, TwoProcessesCopyingOntoOneTargetNeverInterleave)
{
    if (!testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork a child process";
    const SettingsTree tree;
    const std::vector<Json> roots = {account_tree("long", 400 * 1024), account_tree("short", 4 * 1024)};
    const fs::path long_source = tree.add_file("tq", "Default", SettingsKind::User, "1", roots[0]);
    const fs::path short_source = tree.add_file("tq", "Default", SettingsKind::User, "2", roots[1]);
    const fs::path target = tree.add_file("tq", "Default", SettingsKind::User, "3", account_tree("target", 100));

    const bool finished = testing::run_side_by_side(2, [&](std::size_t child) {
        const fs::path& source = child == 0 ? long_source : short_source;
        for (int round = 0; round < 25; ++round)
            if (!selective_copy_count(source.string(), std::vector{target.string()}, {}, false))
                std::_Exit(1);
    });

    EXPECT_TRUE(finished);
    const auto document = decode_settings_file(target);
    ASSERT_TRUE(document) << document.error();
    EXPECT_TRUE(document->root == roots[0] || document->root == roots[1]);
    EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
}

// Cuts off a write of `bytes` over `target` so badly that only its journal can undo it: the first half of the bytes
// reached the file, and the put-back failed too.
void cut_off_write(const fs::path& target, std::span<const std::uint8_t> bytes)
{
    const auto previous = read_previous_content(target);
    ASSERT_TRUE(previous);
    corvel_core::testing::FaultyFileSystem writes({corvel_core::testing::half_written_writes(target, 2)});
    const auto written = write_settings_file(target, bytes, *previous);
    ASSERT_FALSE(written);
    ASSERT_FALSE(written.error().restored);
}

// Writes `bytes` over the file in place, keeping its identity, as an editor or a sync tool may.
void rewrite_in_place(const fs::path& file, std::span<const std::uint8_t> bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> joined(std::span<const std::uint8_t> front, std::span<const std::uint8_t> back)
{
    std::vector<std::uint8_t> bytes(front.begin(), front.end());
    bytes.insert(bytes.end(), back.begin(), back.end());
    return bytes;
}

TEST(CutOffWrites, TheScanPutsThemBackWhereverTheLibraryWritesAndNoListingTakesTheirFilesForItsOwn)
{
    const SettingsTree tree;
    const fs::path profile = tree.profile("tranquility", "Default");
    fs::create_directories(tree.data_dir());
    // A settings file, a backup and prefs.ini of a profile, and aliases.json: an archive import writes all four.
    const std::vector<std::pair<fs::path, std::string>> files = {
        {tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 10)), ""},
        {tree.write("tranquility/settings_Default/backups/mine_user_2_100.bak", "backup bytes"), "backup bytes"},
        {tree.write("tranquility/settings_Default/prefs.ini", "a=1"), "a=1"},
        {tree.data_dir() / "aliases.json", "{}"},
    };
    std::ofstream(files[3].first) << files[3].second;
    std::vector<std::string> before;
    before.reserve(files.size());
    for (const auto& [file, _] : files)
        before.push_back(testing::read_text(file));
    // Each write is cut off so badly that only its journal can put the old bytes back.
    for (const auto& [file, _] : files)
        cut_off_write(file, std::vector<std::uint8_t>(64 * 1024, 'n'));
    // And a lock file that a killed write left.
    tree.write("tranquility/settings_Default/.core_user_3.dat.corvel-lock", "");

    // Meanwhile no listing takes a journal or lock file for a settings file, a backup or a file to export.
    std::vector<ExportFile> exported;
    ASSERT_TRUE(collect_profile_files(tree.root(), profile, false, exported));
    ASSERT_TRUE(collect_profile_files(tree.root(), profile / "backups", true, exported));
    std::vector<std::string> names;
    names.reserve(exported.size());
    for (const ExportFile& file : exported)
        names.push_back(file.relative_path);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"tranquility/settings_Default/backups/mine_user_2_100.bak",
                                               "tranquility/settings_Default/core_user_2.dat",
                                               "tranquility/settings_Default/prefs.ini"}));

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    ASSERT_EQ(scan->recovered_writes.size(), files.size());
    for (const RecoveredWrite& write : scan->recovered_writes)
        EXPECT_EQ(write.outcome, RecoveredWrite::Outcome::restored) << write.path;
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(testing::read_text(files[i].first), before[i]) << files[i].first;
    ASSERT_EQ(scan->servers.size(), 1u);
    ASSERT_EQ(scan->servers[0].profiles.size(), 1u);
    EXPECT_EQ(scan->servers[0].profiles[0].users.size(), 1u);
    EXPECT_TRUE(scan->servers[0].profiles[0].chars.empty());
    EXPECT_EQ(scan->backups.size(), 1u);
    for (const fs::path& folder : {profile, profile / "backups", tree.data_dir()})
        EXPECT_EQ(write_leftovers(folder), std::vector<std::string>()) << folder;
    // Nothing is left to put back the next time.
    EXPECT_TRUE(scan_settings(tree.app_paths())->recovered_writes.empty());
}

TEST(GameSavesMeanwhile, AFileOpenHereCanStillBeRenamedOrRemovedByTheGame)
{
    // Windows refuses to rename or remove a file that is open without delete sharing: the game's save, which moves
    // the old file aside or removes it, would fail while Corvel reads or writes it.
    for (const char* mode : {"rb", "r+b"}) {
        SCOPED_TRACE(mode);
        const SettingsTree tree;
        const fs::path target = tree.write("tq/settings_Default/core_user_2.dat", "old");
        const fs::path aside = target.parent_path() / "core_user_2.dat.old";
        const platform::FileHandle open = platform::open_file(target, mode);
        ASSERT_TRUE(open);

        std::error_code error;
        fs::rename(target, aside, error);
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(testing::read_text(aside), "old");
        fs::remove(aside, error);
        EXPECT_FALSE(error) << error.message();
    }
}

TEST(CutOffWrites, AFileTheGameSavedSinceIsLeftAsTheGameLeftIt)
{
    const SettingsTree tree;
    const fs::path target = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 10));
    cut_off_write(target, std::vector<std::uint8_t>(64 * 1024, 'n'));
    // The game saves before Corvel starts again.
    const auto saved = testing::settings_bytes(account_tree("game", 10));
    const fs::path saving = target.parent_path() / "core_user_2.dat.tmp";
    std::ofstream(saving, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
    fs::rename(saving, target);

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    EXPECT_EQ(scan->recovered_writes,
              (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::superseded, {}}}));
    EXPECT_EQ(bytes_at(target), saved);
    EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
}

// The old bytes go back only over what the cut-off write itself can have left: the new bytes over a start of the
// old, the file cut or grown between their lengths (grown with zero bytes, after a power loss). Anything else was
// written in place since, and stays; the journal is then kept aside, not taken away.
TEST(CutOffWrites, OnlyAFileAsTheCutOffWriteLeftItGetsItsOldBytesBackAndAFileRewrittenSinceKeepsItsNewerOnes)
{
    const auto old_bytes = testing::settings_bytes(account_tree("old", 600));
    const std::vector<std::uint8_t> new_bytes(64 * 1024, 'n');
    const auto game = testing::settings_bytes(account_tree("game", 10));
    const std::size_t part = old_bytes.size() / 2;
    std::vector<std::uint8_t> one_byte_changed = old_bytes;
    one_byte_changed[part] = 'x'; // neither the old byte there (padding 'o') nor the new one
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> rewritten; // what the file holds at the scan; absent: as cut off
        bool restored;
    };
    const std::vector<Case> cases = {
        {"as the cut-off write left it", std::nullopt, true},
        {"a start of the new bytes over the old ones",
         joined(std::span(new_bytes).first(part), std::span(old_bytes).subspan(part)), true},
        {"all the new bytes", new_bytes, true},
        {"the new bytes, then zeros where the file grew",
         joined(std::span(new_bytes).first(old_bytes.size() + 10), std::vector<std::uint8_t>(100, 0)), true},
        {"the game's bytes written in place", game, false},
        {"the old bytes with one byte changed", one_byte_changed, false},
        {"the new bytes and one more", joined(new_bytes, std::vector<std::uint8_t>{'n'}), false},
        {"shorter than both", joined(std::span(old_bytes).first(part), {}), false},
    };
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsTree tree;
        const fs::path target =
            tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 600));
        ASSERT_EQ(bytes_at(target), old_bytes);
        cut_off_write(target, new_bytes);
        if (c.rewritten)
            rewrite_in_place(target, *c.rewritten);
        const auto held = bytes_at(target);

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        const fs::path aside =
            target.parent_path() / (".core_user_2.dat.corvel-journal.broken-" + std::to_string(start_seconds));
        const RecoveredWrite expected =
            c.restored ? RecoveredWrite{platform::path_text(target), RecoveredWrite::Outcome::restored, {}}
                       : RecoveredWrite{platform::path_text(target), RecoveredWrite::Outcome::set_aside,
                                        platform::path_text(aside)};
        EXPECT_EQ(scan->recovered_writes, std::vector<RecoveredWrite>{expected});
        if (c.restored)
            EXPECT_EQ(bytes_at(target), old_bytes);
        else
            EXPECT_EQ(bytes_at(target), held);
        EXPECT_EQ(fs::exists(aside), !c.restored);
        EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
        // Set aside, the journal is not taken for one again.
        EXPECT_TRUE(scan_settings(tree.app_paths())->recovered_writes.empty());
    }
}

// A journal as the writer makes it, planted beside `target` by hand: of the first kind (CVJRNL01, one set of bytes:
// the old ones, or for a file being created the new ones) when `new_bytes` is absent, else of the current kind. It
// names the file that stands at `target` now, if any.
fs::path plant_journal(const fs::path& target, bool existed, std::span<const std::uint8_t> bytes,
                       std::optional<std::span<const std::uint8_t>> new_bytes = std::nullopt)
{
    const auto stamp = platform::file_stamp(target);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): checked first, through the Result's operator*
    const platform::FileStamp identity = stamp && *stamp ? **stamp : platform::FileStamp{};
    std::vector<std::uint8_t> content{'C',
                                      'V',
                                      'J',
                                      'R',
                                      'N',
                                      'L',
                                      '0',
                                      new_bytes ? std::uint8_t{'2'} : std::uint8_t{'1'},
                                      static_cast<std::uint8_t>(existed ? 1 : 0)};
    std::vector<std::uint64_t> fields{identity.device, identity.file, static_cast<std::uint64_t>(identity.born),
                                      std::uint64_t{0}, static_cast<std::uint64_t>(bytes.size())};
    if (new_bytes)
        fields.push_back(new_bytes->size());
    for (const std::uint64_t field : fields)
        for (int shift = 0; shift < 64; shift += 8)
            content.push_back(static_cast<std::uint8_t>(field >> shift));
    content.insert(content.end(), bytes.begin(), bytes.end());
    if (new_bytes)
        content.insert(content.end(), new_bytes->begin(), new_bytes->end());
    const auto check = static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), content.data(), content.size()));
    for (int shift = 0; shift < 32; shift += 8)
        content.push_back(static_cast<std::uint8_t>(check >> shift));
    fs::path journal = target.parent_path() / ("." + target.filename().string() + ".corvel-journal");
    std::ofstream(journal, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    return journal;
}

void write_bytes(const fs::path& file, std::span<const std::uint8_t> bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Journals of older Corvel versions hold only the old bytes, or for a file being created the new ones. Without the
// new bytes a file that no longer holds the old ones cannot be told from one rewritten since: it keeps what it holds,
// and the journal is set aside. A creation is still undone.
TEST(CutOffWrites, AJournalOfTheFirstKindIsHeldToTheSameRuleAsTheCurrentOne)
{
    const auto old_bytes = testing::settings_bytes(account_tree("old", 10));
    const auto game = testing::settings_bytes(account_tree("game", 10));
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    const SettingsTree tree;
    const fs::path overwritten = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("x", 9));
    const auto rewritten = bytes_at(overwritten);
    plant_journal(overwritten, true, old_bytes);
    // Holding the old bytes still: nothing to put back.
    const fs::path as_it_was =
        tree.add_file("tranquility", "Default", SettingsKind::User, "4", account_tree("old", 10));
    plant_journal(as_it_was, true, old_bytes);
    // Created, cut off once half of its bytes were there: it goes again.
    const fs::path created = tree.profile("tranquility", "Default") / "core_user_3.dat";
    write_bytes(created, std::span(game).first(game.size() / 2));
    plant_journal(created, false, game);

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    const fs::path aside =
        overwritten.parent_path() / (".core_user_2.dat.corvel-journal.broken-" + std::to_string(start_seconds));
    EXPECT_EQ(scan->recovered_writes,
              (std::vector<RecoveredWrite>{
                  {platform::path_text(overwritten), RecoveredWrite::Outcome::set_aside, platform::path_text(aside)},
                  {platform::path_text(created), RecoveredWrite::Outcome::restored, {}},
                  {platform::path_text(as_it_was), RecoveredWrite::Outcome::untouched, {}}}));
    EXPECT_EQ(bytes_at(overwritten), rewritten);
    EXPECT_EQ(bytes_at(as_it_was), old_bytes);
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_FALSE(fs::exists(created));
    EXPECT_EQ(write_leftovers(overwritten.parent_path()), std::vector<std::string>());
}

// Where other users may make files (a shared profile folder, a sticky one), they may plant a journal. Its bytes say
// nothing of a write of ours: it is set aside unread and the file keeps what it holds, whatever the journal says to do
// with it. One that cannot be moved stays, unread, and refuses the writes of its file rather than be taken for the
// writer's own.
TEST(CutOffWrites, AJournalAnotherUserOwnsIsSetAsideWithoutBeingActedOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "files are not told apart by owner on Windows";
#else
    constexpr uid_t someone_else = 65534;
    const auto mine = testing::settings_bytes(account_tree("mine", 10));
    const auto theirs = testing::settings_bytes(account_tree("theirs", 10));
    struct Case {
        const char* name;
        bool existed; // what the planted journal says: the file was there, or was being created
        bool movable; // whether it can be set aside
    };
    const Case cases[] = {
        {"a write over the file whose new bytes are the file's: its old ones would be put back", true, true},
        {"a creation whose new bytes are the file's: the file would be removed", false, true},
        {"a write over the file, which cannot be set aside", true, false},
    };
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsTree tree;
        const fs::path target =
            tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("mine", 10));
        const fs::path journal = c.existed ? plant_journal(target, true, theirs, std::span<const std::uint8_t>(mine))
                                           : plant_journal(target, false, std::span<const std::uint8_t>(),
                                                           std::span<const std::uint8_t>(mine));
        if (chown(journal.c_str(), someone_else, someone_else) != 0)
            GTEST_SKIP() << "only a privileged user can give a file to another user";
        std::optional<testing::FaultyFileSystem> unmovable;
        if (!c.movable)
            unmovable.emplace(std::vector{testing::Fault(testing::FileCall::move, ".corvel-journal")
                                              .failing(testing::Fault::always)
                                              .with(std::errc::operation_not_permitted)});

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        const fs::path aside =
            target.parent_path() / (".core_user_2.dat.corvel-journal.broken-" + std::to_string(start_seconds));
        const RecoveredWrite expected =
            c.movable ? RecoveredWrite{platform::path_text(target), RecoveredWrite::Outcome::foreign,
                                       platform::path_text(aside)}
                      : RecoveredWrite{platform::path_text(target), RecoveredWrite::Outcome::foreign_kept,
                                       testing::fault_text(std::errc::operation_not_permitted)};
        EXPECT_EQ(scan->recovered_writes, std::vector<RecoveredWrite>{expected});
        EXPECT_EQ(bytes_at(target), mine);
        EXPECT_EQ(fs::exists(journal), !c.movable);
        EXPECT_EQ(fs::exists(aside), c.movable);

        // Set aside, it is in no write's way; kept, it refuses the write, and the file stays as it is.
        const auto written = write_settings_file(target, theirs, *read_previous_content(target));
        if (c.movable) {
            EXPECT_TRUE(written);
            EXPECT_EQ(bytes_at(target), theirs);
        }
        else {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().reason, write_reasons::foreign_journal);
            EXPECT_TRUE(written.error().restored);
            EXPECT_EQ(bytes_at(target), mine);
        }
    }
#endif
}

// A journal whose removal fails after its write was undone must not undo anything again: the next scan would act on
// it over whatever the file holds by then, such as the same bytes made again by the game or an editor.
TEST(CutOffWrites, AJournalThatCannotBeRemovedAfterItWasActedOnIsNeverActedOnAgain)
{
    const auto old_bytes = testing::settings_bytes(account_tree("old", 600));
    const std::vector<std::uint8_t> new_bytes(64 * 1024, 'n');
    const auto created = testing::settings_bytes(account_tree("new", 10));
    enum class Write { over_the_file, creating_it };
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    for (const Write write : {Write::over_the_file, Write::creating_it}) {
        SCOPED_TRACE(write == Write::over_the_file ? "over the file" : "creating it");
        const SettingsTree tree;
        fs::path target;
        std::vector<std::uint8_t> made_again;
        if (write == Write::over_the_file) {
            target = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 600));
            cut_off_write(target, new_bytes);
            made_again = new_bytes; // as the cut-off write would have left it, whole
        }
        else {
            target = tree.profile("tranquility", "Default") / "core_user_3.dat";
            write_bytes(target, std::span(created).first(created.size() / 2));
            plant_journal(target, false, std::span<const std::uint8_t>(), std::span<const std::uint8_t>(created));
            made_again = created;
        }
        std::vector<RecoveredWrite> first;
        {
            testing::FaultyFileSystem stuck({testing::Fault(testing::FileCall::remove, ".corvel-journal")
                                                 .failing(testing::Fault::always)
                                                 .with(std::errc::operation_not_permitted)});
            const auto scan = scan_settings(tree.app_paths());
            ASSERT_TRUE(scan) << scan.error();
            first = scan->recovered_writes;
        }
        EXPECT_EQ(first,
                  (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::restored, {}}}));
        if (write == Write::over_the_file)
            EXPECT_EQ(bytes_at(target), old_bytes);
        else
            EXPECT_FALSE(fs::exists(target));

        rewrite_in_place(target, made_again);
        const auto again = scan_settings(tree.app_paths());

        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(again->recovered_writes, std::vector<RecoveredWrite>());
        EXPECT_EQ(bytes_at(target), made_again);
        // What the write replaced is still on the disk, in the journal set aside.
        EXPECT_TRUE(
            fs::exists(target.parent_path() / (".core_user_" + std::string(write == Write::over_the_file ? "2" : "3") +
                                               ".dat.corvel-journal.broken-" + std::to_string(start_seconds))));
    }
}

// A journal of a cut-off write over `target`, moved to the name the recovery claims it by before it acts on the file,
// as a recovery killed right after that left it; the file then holds `left`.
void claimed_by_a_killed_recovery(const fs::path& target, std::span<const std::uint8_t> new_bytes,
                                  std::span<const std::uint8_t> left)
{
    cut_off_write(target, new_bytes);
    const fs::path journal = target.parent_path() / ("." + target.filename().string() + ".corvel-journal");
    fs::path claimed = journal;
    claimed += ".claimed";
    fs::rename(journal, claimed);
    rewrite_in_place(target, left);
}

std::vector<std::string> set_aside_journals(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// The scan's own put-back can be cut off too, leaving the old bytes over a start of what the write left. The journal
// it claimed is still its file's: the next scan finds the file as a cut-off write can have left it, each byte old or
// new, and puts the old bytes back whole.
TEST(CutOffWrites, APutBackKilledMidwayIsDoneAgainWholeByTheNextScan)
{
    if (!testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork and kill a child process";
    const auto old_bytes = testing::settings_bytes(account_tree("old", 600));
    const std::vector<std::uint8_t> new_bytes(64 * 1024, 'n');
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    std::size_t half_put_back = 0; // kills that left the file neither as the write left it nor put back
    for (std::size_t step = 0;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        const SettingsTree tree;
        const fs::path target =
            tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 600));
        cut_off_write(target, new_bytes);
        // All the new bytes reached the file, so that a half put-back shows.
        rewrite_in_place(target, new_bytes);
        const ChildEnd end = testing::run_killed_at(step, true, [&] { (void)scan_settings(tree.app_paths()); });
        ASSERT_NE(end, ChildEnd::failed);
        if (end == ChildEnd::finished)
            break;
        const auto left = bytes_at(target);
        half_put_back += left != new_bytes && left != old_bytes ? 1 : 0;

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        for (const RecoveredWrite& write : scan->recovered_writes)
            EXPECT_TRUE(write.outcome == RecoveredWrite::Outcome::restored ||
                        write.outcome == RecoveredWrite::Outcome::untouched)
                << write.detail;
        EXPECT_EQ(bytes_at(target), old_bytes);
        EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
        EXPECT_EQ(set_aside_journals(target.parent_path()), std::vector<std::string>());
    }
    EXPECT_GT(half_put_back, 0u) << "no kill cut the put-back off";
}

// A journal that a killed recovery claimed is acted on as an unclaimed one is, by the rule for what the cut-off write
// can have left, and is then taken away; one set aside keeps the journal's own name for it.
TEST(CutOffWrites, AJournalClaimedByAKilledRecoveryIsActedOnByTheNextScan)
{
    const auto old_bytes = testing::settings_bytes(account_tree("old", 600));
    const std::vector<std::uint8_t> new_bytes(64 * 1024, 'n');
    const auto game = testing::settings_bytes(account_tree("game", 10));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> left; // what the file holds when the recovery is killed
        RecoveredWrite::Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"put back halfway",
         joined(std::span(old_bytes).first(old_bytes.size() / 2), std::span(new_bytes).subspan(old_bytes.size() / 2)),
         RecoveredWrite::Outcome::restored},
        {"put back whole", old_bytes, RecoveredWrite::Outcome::untouched},
        {"rewritten in place by the game since", game, RecoveredWrite::Outcome::set_aside},
    };
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsTree tree;
        const fs::path target =
            tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 600));
        claimed_by_a_killed_recovery(target, new_bytes, c.left);

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        const bool kept = c.outcome == RecoveredWrite::Outcome::set_aside;
        const fs::path aside =
            target.parent_path() / (".core_user_2.dat.corvel-journal.broken-" + std::to_string(start_seconds));
        EXPECT_EQ(scan->recovered_writes,
                  (std::vector<RecoveredWrite>{
                      {platform::path_text(target), c.outcome, kept ? platform::path_text(aside) : std::string()}}));
        EXPECT_EQ(bytes_at(target), kept ? game : old_bytes);
        EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
        EXPECT_EQ(fs::exists(aside), kept);
        EXPECT_TRUE(scan_settings(tree.app_paths())->recovered_writes.empty());
    }
}

// The writer recovers its file before it writes: over a put-back cut off midway, it first puts the old bytes back
// whole, and then finds the file no longer the one read.
TEST(CutOffWrites, AWriteOverAPutBackCutOffMidwayFirstFinishesIt)
{
    const auto old_bytes = testing::settings_bytes(account_tree("old", 600));
    const std::vector<std::uint8_t> new_bytes(64 * 1024, 'n');
    const SettingsTree tree;
    const fs::path target = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 600));
    const auto half = old_bytes.size() / 2;
    claimed_by_a_killed_recovery(target, new_bytes,
                                 joined(std::span(old_bytes).first(half), std::span(new_bytes).subspan(half)));
    const auto previous = read_previous_content(target);
    ASSERT_TRUE(previous);

    const auto written = write_settings_file(target, testing::settings_bytes(account_tree("copied", 10)), *previous);

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, write_reasons::changed);
    EXPECT_EQ(bytes_at(target), old_bytes);
    EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
}

// A journal is acted on only once it is claimed; one whose claim fails stays as it is, its file untouched. One that
// could be claimed, but after acting neither removed nor set aside, stays claimed for the next try, and the file's
// writes fail until then.
TEST(CutOffWrites, AJournalThatCannotBeClaimedOrLetGoOfStaysAndRefusesTheWritesOfItsFile)
{
    const auto old_bytes = testing::settings_bytes(account_tree("old", 600));
    const std::vector<std::uint8_t> new_bytes(64 * 1024, 'n');
    using testing::Fault;
    using testing::FileCall;
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        bool put_back;     // whether the first scan put the old bytes back
        const char* stays; // the journal's name that remains
    };
    const auto denied = [](FileCall call, const char* name) {
        return Fault(call, name).failing(Fault::always).with(std::errc::operation_not_permitted);
    };
    const std::vector<Case> cases = {
        {"not claimed", {denied(FileCall::move, ".corvel-journal")}, false, ".core_user_2.dat.corvel-journal"},
        {"claimed, then neither removed nor set aside",
         {denied(FileCall::remove, ".corvel-journal"), denied(FileCall::move, ".corvel-journal").after(1)},
         true,
         ".core_user_2.dat.corvel-journal.claimed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsTree tree;
        const fs::path target =
            tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 600));
        cut_off_write(target, new_bytes);
        const auto as_cut_off = bytes_at(target);
        {
            testing::FaultyFileSystem stuck(c.faults);

            const auto scan = scan_settings(tree.app_paths());

            ASSERT_TRUE(scan) << scan.error();
            EXPECT_EQ(scan->recovered_writes,
                      (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::failed,
                                                    testing::fault_text(std::errc::operation_not_permitted)}}));
            EXPECT_EQ(bytes_at(target), c.put_back ? old_bytes : as_cut_off);
            EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>{c.stays});
            const auto written = write_settings_file(target, new_bytes, *read_previous_content(target));
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().reason, testing::fault_text(std::errc::operation_not_permitted));
        }

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        EXPECT_EQ(scan->recovered_writes.size(), 1u);
        EXPECT_EQ(bytes_at(target), old_bytes);
        EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
    }
}

// A killed backup, import or save of Corvel's own files leaves its staged file: the scan removes those in the profile
// and backups folders and in the application's folder, and the pre-import copies a killed import staged (of
// aliases.json in the application folder's backups, of a backup in the backups folder's own), but not one whose
// write still runs (it waits for that write to let go of it), nor files that only look alike.
TEST(CutOffWrites, TheScanRemovesTheStagedFilesThatNoRunningWriteHolds)
{
    const SettingsTree tree;
    const fs::path profile = tree.profile("tranquility", "Default");
    fs::create_directories(tree.data_dir() / "backups");
    const fs::path dead_alias_save = tree.data_dir() / ".aliases.json.0123456789ab.tmp";
    std::ofstream(dead_alias_save) << "{}";
    const fs::path dead_alias_copy =
        tree.data_dir() / "backups" / ".pre_import_aliases.json_1700000000.0123456789ab.tmp";
    std::ofstream(dead_alias_copy) << "{}";
    const fs::path dead_in_profile = tree.write("tranquility/settings_Default/.core_user_2.dat.0123456789ab.tmp", "x");
    const fs::path dead_in_backups = tree.write("tranquility/settings_Default/backups/.backup.0123456789ab.tmp", "y");
    const fs::path dead_backup_copy = tree.write(
        "tranquility/settings_Default/backups/backups/.pre_import_mine_user_2_90.bak_1700000000.0123456789ab.tmp", "c");
    const fs::path running = tree.write("tranquility/settings_Default/backups/.backup.fedcba987654.tmp", "z");
    std::vector<fs::path> alike;
    std::vector<const char*> alike_names{".notes.tmp", "backup.0123456789ab.tmp", ".backup.0123456789a.tmp",
                                         ".0123456789ab.tmp", ".backup.0123456789ab.tmp.old"};
#ifndef _WIN32
    // Windows' file names ignore case: there this name is the staged file itself.
    alike_names.push_back(".backup.0123456789AB.tmp");
#endif
    alike.reserve(alike_names.size());
    for (const char* name : alike_names)
        alike.push_back(tree.write(fs::path("tranquility/settings_Default/backups") / name, "kept"));
    const fs::path finished = profile / "backups" / "mine_user_2_100.bak";

    // A write still running when the sweep comes to its staged file: it holds the file's lock until it gave the file
    // its name, so the sweep, which takes that lock, finds the file gone.
    corvel_core::testing::FaultyFileSystem files;
    files.before(corvel_core::testing::FileCall::lock, platform::lock_path_of(running).filename().string(), [&] {
        const auto lock = platform::lock_file(platform::lock_path_of(running));
        ASSERT_TRUE(lock);
        fs::rename(running, finished);
    });

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    const std::vector<fs::path> dead{dead_alias_save, dead_alias_copy, dead_in_profile, dead_in_backups,
                                     dead_backup_copy};
    std::vector<std::string> dead_texts;
    dead_texts.reserve(dead.size());
    for (const fs::path& file : dead)
        dead_texts.push_back(platform::path_text(fs::path(file).make_preferred()));
    EXPECT_EQ(scan->swept_staged_files, dead_texts);
    EXPECT_EQ(scan->busy_staged_files, std::vector<std::string>());
    for (const fs::path& file : dead)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(testing::read_text(finished), "z");
    for (const fs::path& file : alike)
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(write_leftovers(profile), std::vector<std::string>());
}

// A backup's staged file is held, under its lock, until it takes its name: the sweep of a scan beside it waits.
TEST(CutOffWrites, AStagedFileIsLockedUntilItTakesItsName)
{
    const SettingsTree tree;
    const fs::path target = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 10));
    const fs::path backups = target.parent_path() / "backups";
    corvel_core::testing::FaultyFileSystem files;
    std::vector<std::string> beside_the_move;
    files.before(corvel_core::testing::FileCall::move, ".tmp", [&] {
        for (const auto& entry : fs::directory_iterator(backups))
            beside_the_move.push_back(entry.path().filename().string());
    });

    ASSERT_TRUE(create_backup(target, "mine"));

    ASSERT_EQ(beside_the_move.size(), 2u);
    std::ranges::sort(beside_the_move);
    EXPECT_EQ(beside_the_move[0], "." + beside_the_move[1] + ".corvel-lock");
    EXPECT_EQ(write_leftovers(backups), std::vector<std::string>());
}

// A write that was to create a file, killed once the file was made: the scan takes away only what that write left.
// A file the game made at that name before Corvel started again is the game's, and stays.
TEST(CutOffWrites, ACutOffCreationIsUndoneButAFileTheGameMadeSinceStays)
{
    if (!testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork and kill a child process";
    const auto created = testing::settings_bytes(account_tree("new", 10));
    const auto game = testing::settings_bytes(account_tree("game", 10));
    for (const bool game_saves : {false, true}) {
        const SettingsTree tree;
        const fs::path target = tree.profile("tranquility", "Default") / "core_user_3.dat";
        // The first step at which the file exists beside its journal.
        bool cut = false;
        for (std::size_t step = 0; step < 8 && !cut; ++step) {
            const ChildEnd end = testing::run_killed_at(step, true, [&] {
                if (!write_settings_file(target, created, PreviousContent()))
                    std::_Exit(1);
            });
            ASSERT_NE(end, ChildEnd::failed) << step;
            cut = end == ChildEnd::killed && fs::exists(target);
            if (!cut) {
                (void)scan_settings(tree.app_paths());
                fs::remove(target);
            }
        }
        ASSERT_TRUE(cut) << "no step left the file made and its write cut off";
        if (game_saves)
            std::ofstream(target, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(game.data()), static_cast<std::streamsize>(game.size()));

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        const auto outcome = game_saves ? RecoveredWrite::Outcome::superseded : RecoveredWrite::Outcome::restored;
        EXPECT_EQ(scan->recovered_writes, (std::vector<RecoveredWrite>{{platform::path_text(target), outcome, {}}}))
            << game_saves;
        EXPECT_EQ(bytes_at(target), game_saves ? std::optional(game) : std::nullopt) << game_saves;
        EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>()) << game_saves;
    }
}

// Holds the lock of a game file the way a second Corvel process writing it would.
std::optional<platform::FileLock> hold_lock(const fs::path& file)
{
    auto lock = platform::lock_file(file.parent_path() / ("." + file.filename().string() + ".corvel-lock"));
    return lock ? std::optional(std::move(*lock)) : std::nullopt;
}

// Tells when an operation first asks for the lock of `file`: it has read the file and is about to write it.
class LockAsked final : public platform::FileSystemWrapper {
public:
    explicit LockAsked(const fs::path& file) : lock_(platform::lock_path_of(file)) {}
    Result<std::optional<platform::FileLock>> lock_within(const fs::path& lock_file,
                                                          std::chrono::milliseconds wait) override
    {
        if (lock_file == lock_ && !told_.exchange(true))
            asked_.set_value();
        return target().lock_within(lock_file, wait);
    }
    void wait() { asked_.get_future().wait(); }

private:
    fs::path lock_;
    std::atomic<bool> told_{false};
    std::promise<void> asked_;
    platform::ScopedFileSystem scope_{*this}; // last: this object is whole before it becomes current
};

TEST(GameSavesMeanwhile, ATargetReplacedOrRemovedBetweenItsReadAndItsWriteIsNeverOverwrittenWithTheOlderMerge)
{
    // The game saves by writing a new file and renaming it over the old one.
    enum class Change { saved, removed };
    enum class Writer { selective_copy, share_import };
    struct Case {
        const char* name;
        Writer writer;
        Change change;
        std::string expected; // the operation's result as text
    };
    const std::vector<Case> cases = {
        {"selective copy, saved: merged again", Writer::selective_copy, Change::saved, "1"},
        {"selective copy, removed: not created again", Writer::selective_copy, Change::removed, "0"},
        {"share import, saved: refused", Writer::share_import, Change::saved,
         "Failed to write settings file: " + std::string(write_reasons::changed)},
        {"share import, removed: refused", Writer::share_import, Change::removed,
         "Failed to write settings file: " + std::string(write_reasons::removed)},
    };
    const auto clock = testing::ScopedClock::at_unix_seconds(start_seconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsTree tree;
        const fs::path source = tree.add_file("tq", "Default", SettingsKind::User, "1", account_tree("source", 10));
        const fs::path target = tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("old", 10));
        const Json saved_root = account_tree("game", 10);
        auto lock = hold_lock(target);
        ASSERT_TRUE(lock);
        LockAsked asked(target);

        auto running = std::async(std::launch::async, [&]() -> std::string {
            if (c.writer == Writer::selective_copy) {
                const auto copied = selective_copy_count(source.string(), std::vector{target.string()},
                                                         std::vector<std::string>{"market"}, true);
                return copied ? std::to_string(*copied) : copied.error();
            }
            SharePack pack = SharePack::create(SettingsKind::User, std::nullopt);
            pack.groups["audio"] = Json{{"bytes:audio", {{"bytes:volume", entry(9)}}}};
            const auto applied = apply_share(pack, target, SettingsKind::User, std::vector<std::string>{"audio"}, true);
            return applied ? std::string("ok") : applied.error();
        });
        // The write waits for the lock, after the read.
        asked.wait();
        if (c.change == Change::saved) {
            const fs::path saving = target.parent_path() / "core_user_2.dat.tmp";
            const auto bytes = testing::settings_bytes(saved_root);
            std::ofstream(saving, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            fs::rename(saving, target);
        }
        else {
            fs::remove(target);
        }
        lock.reset();

        EXPECT_EQ(running.get(), c.expected);
        if (c.change == Change::removed) {
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        const auto document = decode_settings_file(target);
        ASSERT_TRUE(document) << document.error();
        if (c.writer == Writer::selective_copy) {
            // The source's settings with the market entries of the game's save, not of the file it replaced.
            Json expected = account_tree("source", 10);
            expected["bytes:ui"].erase("bytes:market_orders");
            expected["bytes:ui"]["bytes:market_orders"] = entry("utf8:game");
            EXPECT_EQ(document->root, expected);
        }
        else {
            EXPECT_EQ(document->root, saved_root);
        }
        EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
    }
}

// A write held up inside a flush, or a Corvel that hangs, holds a file's lock without end: the scan waits a while for
// it, then leaves that file, its journal and a staged file it holds for the next scan, and says so.
TEST(CutOffWrites, AFileWhoseLockAStalledWriteHoldsIsLeftForTheNextScan)
{
    const SettingsTree tree;
    const fs::path target = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 10));
    const auto old_bytes = bytes_at(target);
    cut_off_write(target, std::vector<std::uint8_t>(64 * 1024, 'n'));
    const auto cut = bytes_at(target);
    const fs::path staged = tree.write("tranquility/settings_Default/backups/.backup.0123456789ab.tmp", "x");
    auto stalled = hold_lock(target);
    ASSERT_TRUE(stalled);
    auto stalled_staging = platform::lock_file(platform::lock_path_of(staged));
    ASSERT_TRUE(stalled_staging);
    {
        // However long the scan would wait, the lock stays held: the wait is cut to nothing.
        testing::FaultyFileSystem files;
        files.cap_lock_waits(std::chrono::milliseconds(0));

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        EXPECT_EQ(scan->recovered_writes,
                  (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::busy, {}}}));
        EXPECT_EQ(scan->swept_staged_files, std::vector<std::string>());
        EXPECT_EQ(scan->busy_staged_files,
                  std::vector<std::string>{platform::path_text(fs::path(staged).make_preferred())});
        EXPECT_EQ(bytes_at(target), cut);
        EXPECT_TRUE(fs::exists(staged));
    }
    stalled.reset();
    stalled_staging = std::unexpected(std::string());

    const auto scan = scan_settings(tree.app_paths());

    ASSERT_TRUE(scan) << scan.error();
    EXPECT_EQ(scan->recovered_writes,
              (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::restored, {}}}));
    EXPECT_EQ(scan->swept_staged_files,
              std::vector<std::string>{platform::path_text(fs::path(staged).make_preferred())});
    EXPECT_EQ(bytes_at(target), old_bytes);
    EXPECT_EQ(write_leftovers(target.parent_path()), std::vector<std::string>());
}

// Adds up how long the waits for locks that were found held were asked to last: each such wait lasted at least that.
class HeldLockWaits final : public platform::FileSystemWrapper {
public:
    Result<std::optional<platform::FileLock>> lock_within(const fs::path& lock_file,
                                                          std::chrono::milliseconds wait) override
    {
        auto locked = target().lock_within(lock_file, wait);
        if (locked && !*locked) {
            const std::lock_guard guard(mutex_);
            waited_ += wait;
            ++held_;
        }
        return locked;
    }
    std::chrono::milliseconds waited() const
    {
        const std::lock_guard guard(mutex_);
        return waited_;
    }
    int held() const
    {
        const std::lock_guard guard(mutex_);
        return held_;
    }

private:
    mutable std::mutex mutex_;
    std::chrono::milliseconds waited_{0};
    int held_ = 0;
    platform::ScopedFileSystem scope_{*this}; // last: this object is whole before it becomes current
};

// Several stalled writes, in one folder and in several, and a stalled staged write beside them: the scan waits for
// them all together no longer than its one bound, and leaves each for the next scan, saying so.
TEST(CutOffWrites, HeldLocksShareTheScansOneWait)
{
    const SettingsTree tree;
    std::vector<fs::path> targets;
    for (const char* profile : {"Default", "Default", "Other"})
        targets.push_back(tree.add_file("tranquility", profile, SettingsKind::User, std::to_string(targets.size() + 2),
                                        account_tree("old", 10)));
    std::vector<platform::FileLock> stalled;
    for (const fs::path& target : targets) {
        cut_off_write(target, std::vector<std::uint8_t>(1024, 'n'));
        auto lock = hold_lock(target);
        ASSERT_TRUE(lock);
        stalled.push_back(std::move(*lock));
    }
    const fs::path staged = tree.write("tranquility/settings_Other/backups/.backup.0123456789ab.tmp", "x");
    auto staging = platform::lock_file_within(platform::lock_path_of(staged), std::chrono::milliseconds(0));
    ASSERT_TRUE(staging && *staging);
    constexpr std::chrono::milliseconds bound{150};
    HeldLockWaits waits;

    const auto scan = scan_settings(tree.app_paths(), bound);

    ASSERT_TRUE(scan) << scan.error();
    std::vector<RecoveredWrite> busy;
    busy.reserve(targets.size());
    for (const fs::path& target : targets)
        busy.push_back({platform::path_text(target), RecoveredWrite::Outcome::busy, {}});
    std::ranges::sort(busy, {}, &RecoveredWrite::path);
    auto found = scan->recovered_writes;
    std::ranges::sort(found, {}, &RecoveredWrite::path);
    EXPECT_EQ(found, busy);
    EXPECT_EQ(scan->busy_staged_files,
              std::vector<std::string>{platform::path_text(fs::path(staged).make_preferred())});
    EXPECT_GE(waits.held(), 4);
    EXPECT_LE(waits.waited(), bound);
}

// A write never waits for good on a lock another process holds (a hung Corvel, another user's planted lock): once
// the write's wait is over, that target is not written, with the reason, and the other targets are.
TEST(HeldLock, AWriteGivesUpOnAHeldLockAndTheOtherTargetsGoOn)
{
    const SettingsTree tree;
    const fs::path source = tree.add_file("tq", "Default", SettingsKind::User, "1", account_tree("source", 10));
    const fs::path held = tree.add_file("tq", "Default", SettingsKind::User, "2", account_tree("held", 10));
    const fs::path free = tree.add_file("tq", "Default", SettingsKind::User, "3", account_tree("free", 10));
    const auto held_bytes = bytes_at(held);
    auto holder = hold_lock(held);
    ASSERT_TRUE(holder);
    fs::create_directories(tree.data_dir());
    auto aliases_holder =
        platform::lock_file_within(platform::lock_path_of(aliases_path(tree.data_dir())), std::chrono::milliseconds(0));
    ASSERT_TRUE(aliases_holder && *aliases_holder);
    // However long a write would wait, the lock stays held: the wait is cut to nothing.
    testing::FaultyFileSystem files;
    files.cap_lock_waits(std::chrono::milliseconds(0));
    const std::string reason = "Failed to write settings file: " + std::string(platform::lock_held_text);

    const std::vector<std::string> targets{platform::path_text(held), platform::path_text(free)};
    const auto whole = copy_settings_file(platform::path_text(source), targets);
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(whole->written, 1u);
    EXPECT_EQ(whole->skipped, (std::vector<SkippedTarget>{{targets[0], reason}}));
    EXPECT_EQ(bytes_at(held), held_bytes);
    EXPECT_EQ(bytes_at(free), bytes_at(source));

    const auto selective = selective_copy(platform::path_text(source), targets, {}, false);
    ASSERT_TRUE(selective) << selective.error();
    EXPECT_EQ(selective->written, 1u);
    EXPECT_EQ(selective->skipped, (std::vector<SkippedTarget>{{targets[0], reason}}));
    EXPECT_EQ(bytes_at(held), held_bytes);

    const auto alias = save_alias(tree.app_paths(), "2", "Main");
    EXPECT_EQ(alias, std::unexpected(std::string(platform::lock_held_text)));
}

// On Windows another program can hold a lock file open without sharing it, as backup, sync and antivirus tools do: the
// scan waits for it no longer than for a stalled write, and leaves the file for the next scan.
TEST(CutOffWrites, ALockFileAnotherProgramHoldsOpenLeavesTheFileForTheNextScan)
{
    const SettingsTree tree;
    const fs::path target = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree("old", 10));
    cut_off_write(target, std::vector<std::uint8_t>(1024, 'n'));
    const fs::path lock = tree.write(fs::relative(platform::lock_path_of(target), tree.root()), "");
    const testing::HeldOpenFile holder(lock);
    if (!holder.held())
        GTEST_SKIP() << "only Windows lets a program keep others from opening a file it holds open";

    const auto scan = scan_settings(tree.app_paths(), std::chrono::milliseconds(50));

    ASSERT_TRUE(scan) << scan.error();
    EXPECT_EQ(scan->recovered_writes,
              (std::vector<RecoveredWrite>{{platform::path_text(target), RecoveredWrite::Outcome::busy, {}}}));
}

// A named pipe, a device or a folder where a settings file or a backup should be is refused at once, as not a regular
// file, by every read and write, and the scan lists it neither as a file nor as a backup: opening a pipe would wait
// for its writer for good, and every write queued behind it with it.
TEST(NotAFile, APipeOrFolderInPlaceOfAGameFileOrBackupIsRefusedAtOnce)
{
    const SettingsTree tree;
    const fs::path source =
        tree.add_file("tranquility", "Default", SettingsKind::Char, "90000001", account_tree("source", 10));
    const fs::path kept =
        tree.add_file("tranquility", "Default", SettingsKind::Char, "90000002", account_tree("kept", 10));
    const fs::path backups = tree.profile("tranquility", "Default") / "backups";
    std::vector<fs::path> others{
        tree.write("tranquility/settings_Default/core_char_90000003.dat/inside", "x").parent_path(),
        tree.write("tranquility/settings_Default/backups/folder_char_90000001_1700000100.bak/inside", "x")
            .parent_path()};
#ifndef _WIN32
    const testing::NamedPipe file_pipe(tree.profile("tranquility", "Default") / "core_char_90000004.dat");
    const testing::NamedPipe backup_pipe(backups / "fifo_char_90000001_1700000100.bak");
    ASSERT_FALSE(file_pipe.absent());
    ASSERT_FALSE(backup_pipe.absent());
    others.push_back(file_pipe.path());
    others.push_back(backup_pipe.path());
#endif
    const std::string refused = "Failed to read file: not a regular file";
    for (const fs::path& other : others) {
        SCOPED_TRACE(other.string());
        EXPECT_EQ(decode_settings_file(other).error(), refused);
        const std::vector<std::string> targets{platform::path_text(kept)};
        EXPECT_EQ(copy_settings_file(platform::path_text(other), targets).error(), refused);
        const std::vector<std::string> onto{platform::path_text(other), platform::path_text(kept)};
        const auto copied = copy_settings_file(platform::path_text(source), onto);
        ASSERT_TRUE(copied) << copied.error();
        EXPECT_EQ(copied->skipped, (std::vector<SkippedTarget>{{onto[0], refused}}));
        EXPECT_EQ(copied->written, 1u);
    }

    const auto scan = scan_settings(tree.app_paths());
    ASSERT_TRUE(scan) << scan.error();
    ASSERT_EQ(scan->servers.size(), 1u);
    ASSERT_EQ(scan->servers[0].profiles.size(), 1u);
    std::vector<std::string> listed;
    for (const auto& file : scan->servers[0].profiles[0].chars)
        listed.push_back(file.id);
    EXPECT_EQ(listed, (std::vector<std::string>{"90000001", "90000002"}));
    EXPECT_TRUE(scan->backups.empty());
}

} // namespace
} // namespace corvel_core
