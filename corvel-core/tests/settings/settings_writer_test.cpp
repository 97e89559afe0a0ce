#include <corvel_core/settings/settings_writer.hpp>

#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/copy/copy.hpp>
#include <corvel_core/copy/selective_copy.hpp>
#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/share/share_import.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/killed_child.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <system_error>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using namespace corvel_core;
using corvel_core::testing::copy_settings_file_count;
using corvel_core::testing::Fault;
using corvel_core::testing::FaultyFileSystem;
using corvel_core::testing::FileCall;
using corvel_core::testing::read_text;
using corvel_core::testing::sample_settings;
using corvel_core::testing::selective_copy_count;
using corvel_core::testing::SettingsTree;
using corvel_core::testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(std::string_view text)
{
    return {text.begin(), text.end()};
}

// What the file holds now, as the writer is handed it.
PreviousContent previous_of(const fs::path& file)
{
    return read_previous_content(file).value();
}

// The names in the folder besides `keep`: a finished or refused write leaves no journal or lock file behind.
std::vector<std::string> leftovers(const fs::path& folder, const fs::path& keep)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != keep)
            names.push_back(entry.path().filename().string());
    return names;
}

bool is_journal(const std::string& content)
{
    return content.starts_with("CVJRNL0");
}

TEST(WriteSettingsFile, SucceedsOnlyOnceTheOldBytesWereJournalledAndTheNewOnesFlushedToTheDisk)
{
    // The new bytes are written over the old ones in place: a longer old content must not leave its tail behind.
    struct Case {
        std::optional<std::string> before; // absent: no file there
        std::string after;
    };
    const std::vector<Case> cases = {
        {"old bytes", "new bytes"},
        {"an old content much longer than the new", "new bytes"},
        {"old", "a new content longer than the old"},
        {"", "new bytes"},
        {"old bytes", ""},
        {std::nullopt, "new bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("(no file)") + " -> " + c.after);
        TempDir dir;
        const fs::path file = dir.path() / "core_user_1.dat";
        if (c.before)
            dir.write("core_user_1.dat", *c.before);
        const PreviousContent previous = previous_of(file);
        FaultyFileSystem files;
        files.record_flushes();

        const auto written = write_settings_file(file, bytes_of(c.after), previous);

        ASSERT_TRUE(written);
        const auto flushed = files.flushed();
        ASSERT_EQ(flushed.size(), 2u);
        EXPECT_TRUE(is_journal(flushed[0]));
        EXPECT_NE(flushed[0].find(c.before.value_or("")), std::string::npos);
        EXPECT_EQ(flushed[1], c.after);
        EXPECT_EQ(read_text(file), c.after);
        EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
    }
}

TEST(WriteSettingsFile, AFailedWriteLeavesTheFileAsItWasOrLeavesItsJournalForTheScan)
{
    const std::string io_error = corvel_core::testing::fault_text(std::errc::io_error);
    const std::string disk_full = corvel_core::testing::fault_text(std::errc::no_space_on_device);
    struct Case {
        const char* name;
        std::optional<std::string> before; // absent: no file there
        std::size_t new_size;
        std::optional<std::uint64_t> room; // the disk full past this many bytes of a file
        std::size_t passing_flushes;
        std::size_t failing_flushes;
        std::size_t failing_writes; // of the file itself, each cut off halfway
        std::string reason;
        bool restored;
    };
    const std::vector<Case> cases = {
        {"the journal's flush fails", std::string("old bytes"), 10, std::nullopt, 0, 1, 0, io_error, true},
        {"the file's flush fails", std::string("old bytes"), 10, std::nullopt, 1, 1, 0, io_error, true},
        {"the file's flush fails, no file before", std::nullopt, 10, std::nullopt, 1, 1, 0, io_error, true},
        {"every flush fails", std::string("old bytes"), 10, std::nullopt, 0, 3, 0, io_error, true},
        {"disk full midway", std::string(1024, 'o'), 64 * 1024, 16 * 1024, 0, 0, 0, disk_full, true},
        // Too large for the full disk, the journal fails before the file is touched.
        {"disk full for the journal", std::string(32 * 1024, 'o'), 1024, 16 * 1024, 0, 0, 0, disk_full, true},
        // The new bytes are cut off midway, and so are the old ones put back: only the journal holds them now.
        {"put back fails too", std::string(1024, 'o'), 64 * 1024, std::nullopt, 0, 0, 2, io_error, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "core_user_1.dat";
        if (c.before)
            dir.write("core_user_1.dat", *c.before);
        const PreviousContent previous = previous_of(file);

        std::expected<void, WriteFailure> written;
        {
            FaultyFileSystem files({
                Fault(FileCall::flush).after(c.passing_flushes).failing(c.failing_flushes),
                corvel_core::testing::half_written_writes(file, c.failing_writes),
            });
            if (c.room)
                files.add(corvel_core::testing::disk_full_past(*c.room));
            written = write_settings_file(file, std::vector<std::uint8_t>(c.new_size, 'n'), previous);
        }

        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().reason, c.reason);
        EXPECT_EQ(written.error().message(), "Failed to write settings file: " + c.reason);
        EXPECT_EQ(written.error().restored, c.restored);
        EXPECT_FALSE(written.error().changed);
        if (c.restored) {
            if (c.before)
                EXPECT_EQ(read_text(file), *c.before);
            else
                EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
            continue;
        }
        // The next scan's recovery puts the old bytes back from the journal.
        EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>{".core_user_1.dat.corvel-journal"});
        const auto recovered = recover_interrupted_writes(dir.path());
        EXPECT_EQ(recovered,
                  (std::vector<RecoveredWrite>{{platform::path_text(file), RecoveredWrite::Outcome::restored, {}}}));
        EXPECT_EQ(std::optional(read_text(file)), c.before);
        EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
    }
}

TEST(WriteSettingsFile, AFileNoLongerTheOneReadIsLeftAsItIs)
{
    // Each change another program may make between the read and the write; the game saves by writing a new file and
    // renaming it over the old one.
    struct Case {
        const char* name;
        bool there_before;
        std::function<void(TempDir& dir, const fs::path& file)> change;
        std::string_view reason;
        std::optional<std::string> after; // absent: no file there
    };
    const std::vector<Case> cases = {
        {"renamed over", true,
         [](TempDir& dir, const fs::path& file) { fs::rename(dir.write("saving.tmp", "saved by the game"), file); },
         write_reasons::changed, "saved by the game"},
        {"written in place, same size", true,
         [](TempDir&, const fs::path& file) {
             std::ofstream(file, std::ios::binary | std::ios::in) << "OLD";
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
         },
         write_reasons::changed, "OLD bytes"},
        {"removed", true, [](TempDir&, const fs::path& file) { fs::remove(file); }, write_reasons::removed,
         std::nullopt},
        {"created where there was none", false,
         [](TempDir& dir, const fs::path&) { dir.write("core_user_1.dat", "made by the game"); },
         write_reasons::changed, "made by the game"},
        {"a folder where there was none", false, [](TempDir&, const fs::path& file) { fs::create_directory(file); },
         write_reasons::changed, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "core_user_1.dat";
        if (c.there_before)
            dir.write("core_user_1.dat", "old bytes");
        const PreviousContent previous = previous_of(file);
        c.change(dir, file);

        const auto written = write_settings_file(file, bytes_of("new"), previous);

        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().reason, c.reason);
        EXPECT_TRUE(written.error().changed);
        EXPECT_TRUE(written.error().restored);
        if (c.after)
            EXPECT_EQ(read_text(file), *c.after);
        else if (std::string(c.name).starts_with("a folder"))
            EXPECT_TRUE(fs::is_directory(file));
        else
            EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
    }
}

// The game may make the file between the writer's check that none is there and its own creation of it: the game's
// file stays, and the write says the file changed rather than that it failed.
TEST(WriteSettingsFile, AFileMadeJustBeforeTheWriterCreatesItIsLeftAsItIs)
{
    TempDir dir;
    const fs::path file = dir.path() / "core_user_1.dat";
    const PreviousContent previous = previous_of(file);
    FaultyFileSystem files;
    files.before(FileCall::open, file.generic_string(), [&] { dir.write("core_user_1.dat", "made by the game"); });

    const auto written = write_settings_file(file, bytes_of("new"), previous);

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, write_reasons::changed);
    EXPECT_TRUE(written.error().changed);
    EXPECT_TRUE(written.error().restored);
    EXPECT_EQ(read_text(file), "made by the game");
    EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
}

TEST(WriteSettingsFile, WaitsForTheLockAnotherWriterHolds)
{
    TempDir dir;
    const fs::path file = dir.write("core_user_1.dat", "old bytes");
    const PreviousContent previous = previous_of(file);
    auto acquired = platform::lock_file(dir.path() / ".core_user_1.dat.corvel-lock");
    ASSERT_TRUE(acquired);
    std::optional<platform::FileLock> held(std::move(*acquired));

    auto writing = std::async(std::launch::async, [&] { return write_settings_file(file, bytes_of("new"), previous); });
    // However long it waits, the write cannot start while the lock is held.
    EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(read_text(file), "old bytes");
    held.reset();

    EXPECT_TRUE(writing.get());
    EXPECT_EQ(read_text(file), "new");
    EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
}

TEST(WriteSettingsFile, RefusesTheNamesOfItsJournalAndLockFiles)
{
    // An imported archive could otherwise plant a journal that the next scan would "put back" over a settings file.
    for (const char* name : {".core_user_1.dat.corvel-journal", ".core_user_1.dat.corvel-lock"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path file = dir.path() / name;

        const auto written = write_settings_file(file, bytes_of("planted"), previous_of(file));

        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().reason, write_reasons::reserved);
        EXPECT_FALSE(fs::exists(file));
    }
}

// A link planted at the name of the lock file or the journal must not make a file where it points.
TEST(WriteSettingsFile, FollowsNoLinkPlantedAtItsLockOrJournalName)
{
#ifdef _WIN32
    GTEST_SKIP() << "making a symbolic link needs a privilege on Windows";
#else
    // A lock that cannot be taken refuses the write; a journal that is no plain file is none this writer made.
    const std::vector<std::pair<const char*, std::string>> cases = {{".core_user_1.dat.corvel-lock", "old bytes"},
                                                                    {".core_user_1.dat.corvel-journal", "new"}};
    for (const auto& [planted, expected] : cases) {
        SCOPED_TRACE(planted);
        TempDir dir;
        const fs::path file = dir.write("core_user_1.dat", "old bytes");
        const fs::path elsewhere = dir.make_dir("elsewhere") / "made-through-the-link";
        fs::create_symlink(elsewhere, dir.path() / planted);

        const auto written = write_settings_file(file, bytes_of("new"), previous_of(file));
        (void)recover_interrupted_writes(dir.path());

        EXPECT_EQ(written.has_value(), expected == "new");
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
        EXPECT_EQ(read_text(file), expected);
    }
#endif
}

// A link or a folder planted at the lock's name refuses every write of the file: the scan removes it (the link, never
// what it points to) and says so, and the writes go through again. A folder with something in it stays, and is told.
TEST(RecoverInterruptedWrites, RemovesWhatWasPlantedAtALocksNameAndIsNoFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "making a symbolic link needs a privilege on Windows";
#else
    enum class Planted { link_to_nowhere, link_to_a_file, empty_folder, full_folder };
    const Planted cases[] = {Planted::link_to_nowhere, Planted::link_to_a_file, Planted::empty_folder,
                             Planted::full_folder};
    for (const Planted planted : cases) {
        SCOPED_TRACE(static_cast<int>(planted));
        TempDir dir;
        const fs::path file = dir.write("core_user_1.dat", "old bytes");
        const fs::path lock = dir.path() / ".core_user_1.dat.corvel-lock";
        const fs::path elsewhere = dir.make_dir("elsewhere") / "pointed-at";
        switch (planted) {
        case Planted::link_to_nowhere:
            fs::create_symlink(elsewhere, lock);
            break;
        case Planted::link_to_a_file:
            dir.write("elsewhere/pointed-at", "someone's file");
            fs::create_symlink(elsewhere, lock);
            break;
        case Planted::empty_folder:
            fs::create_directory(lock);
            break;
        case Planted::full_folder:
            fs::create_directory(lock);
            dir.write(".core_user_1.dat.corvel-lock/inside", "x");
            break;
        }
        ASSERT_FALSE(write_settings_file(file, bytes_of("refused"), previous_of(file)));

        const auto recovered = recover_interrupted_writes(dir.path());

        const bool removable = planted != Planted::full_folder;
        const RecoveredWrite expected =
            removable ? RecoveredWrite{platform::path_text(file), RecoveredWrite::Outcome::lock_cleared,
                                       platform::path_text(lock)}
                      : RecoveredWrite{platform::path_text(file), RecoveredWrite::Outcome::lock_kept,
                                       platform::error_text(std::make_error_code(std::errc::directory_not_empty))};
        EXPECT_EQ(recovered, std::vector<RecoveredWrite>{expected});
        EXPECT_EQ(fs::exists(fs::symlink_status(lock)), !removable);
        if (planted == Planted::link_to_a_file)
            EXPECT_EQ(read_text(elsewhere), "someone's file");
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
        EXPECT_EQ(write_settings_file(file, bytes_of("new"), previous_of(file)).has_value(), removable);
        EXPECT_EQ(read_text(file), removable ? "new" : "old bytes");
    }
#endif
}

// Under a file-size limit a write fails with its reason, and the file keeps its bytes; the process goes on.
TEST(WriteSettingsFile, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess)
{
    if (!corvel_core::testing::can_kill_children())
        GTEST_SKIP() << "no file-size limit on this system";
#ifndef _WIN32
    TempDir dir;
    const fs::path file = dir.write("core_user_1.dat", "old bytes");
    const bool failed_with_its_reason = corvel_core::testing::run_side_by_side(1, [&](std::size_t) {
        platform::fail_writes_past_the_file_size_limit();
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(2);
        const auto written = write_settings_file(file, std::vector<std::uint8_t>(64 * 1024, 'n'), previous_of(file));
        std::_Exit(!written && written.error().reason ==
                                   platform::error_text(std::make_error_code(std::errc::file_too_large))
                       ? 0
                       : 1);
    });

    EXPECT_TRUE(failed_with_its_reason);
    EXPECT_EQ(read_text(file), "old bytes");
    EXPECT_EQ(leftovers(dir.path(), file), std::vector<std::string>());
#endif
}

TEST(ReadPreviousContent, BytesOrAbsentOrThePlatformText)
{
    TempDir dir;
    EXPECT_EQ(read_previous_content(dir.write("a.dat", "abc")).value().bytes, bytes_of("abc"));
    EXPECT_EQ(read_previous_content(dir.path() / "missing.dat").value().bytes, std::nullopt);
    EXPECT_EQ(read_previous_content(dir.make_dir("folder.dat")).error(), "not a regular file");
}

// A settings tree padded to about `size` bytes, so that a write of it runs well past the C library's buffer.
Json padded(Json root, std::size_t size)
{
    root["bytes:padding"] = "utf8:" + std::string(size, 'p');
    return root;
}

// Every operation that writes a game settings file, made to fail in each way a write fails: at the disk flush after
// the whole file was written, and midway through it (the disk full). The file must be byte-identical afterwards,
// and the operation must say so in its own way.
TEST(GameFileWriters, AWriteThatFailsLeavesTheFileByteIdentical)
{
    // Sets up what the operation needs around `file` and returns the operation itself, which gives its result as
    // text ("ok", a count, or the error).
    using Prepare = std::function<std::function<std::string()>(const SettingsTree& tree, const fs::path& file)>;
    struct Case {
        const char* name;
        SettingsKind kind;
        Prepare prepare;
        std::string expected; // "{}": the failure's reason
    };
    const auto text_of = [](const auto& result) { return result ? std::string("ok") : result.error(); };
    const auto count_of = [](const Result<std::uint64_t>& result) {
        return result ? std::to_string(*result) : result.error();
    };
    const std::string write_failed = "Failed to write settings file: {}";
    // Larger than any target, so a copy of it fails midway.
    const Json source_root = padded(Json{{"bytes:ui", {{"bytes:y", 2}}}}, 96 * 1024);
    const std::vector<Case> cases = {
        {"window layout", SettingsKind::Char,
         [&](const SettingsTree&, const fs::path& file) {
             return std::function<std::string()>([&, file] {
                 WindowEntry entry;
                 entry.has_geometry = true;
                 entry.width = 300;
                 entry.height = 200;
                 entry.id = "bytes:inventory";
                 entry.open = true;
                 return text_of(write_window_layout(file, {entry}, false));
             });
         },
         write_failed},
        {"formations", SettingsKind::User,
         [&](const SettingsTree&, const fs::path& file) {
             return std::function<std::string()>([&, file] {
                 return text_of(save_formations(file, {StoredFormation{"Pinpoint", {Probe{1, 2, 3, 4}}, 1}}, false));
             });
         },
         write_failed},
        {"drone groups", SettingsKind::User,
         [&](const SettingsTree&, const fs::path& file) {
             return std::function<std::string()>(
                 [&, file] { return text_of(write_drone_groups(file, {"hobgoblin"}, DEFAULT_NAME_PATTERN, false)); });
         },
         write_failed},
        {"confirmations", SettingsKind::User,
         [&](const SettingsTree&, const fs::path& file) {
             return std::function<std::string()>(
                 [&, file] { return text_of(write_confirmations(file, {"AskQuitGame"}, false)); });
         },
         write_failed},
        {"share apply", SettingsKind::User,
         [&](const SettingsTree&, const fs::path& file) {
             return std::function<std::string()>([&, file] {
                 SharePack pack = SharePack::create(SettingsKind::User, std::nullopt);
                 pack.groups["audio"] = Json{{"bytes:audio", {{"bytes:volume", 5}}}};
                 return text_of(apply_share(pack, file, SettingsKind::User, std::vector<std::string>{"audio"}, false));
             });
         },
         write_failed},
        {"selective copy", SettingsKind::User,
         [&](const SettingsTree& tree, const fs::path& file) {
             const fs::path source = tree.add_file("tq", "Other", SettingsKind::User, "7", source_root);
             return std::function<std::string()>([&, source, file] {
                 return count_of(selective_copy_count(source.string(), std::vector{file.string()}, {}, false));
             });
         },
         "0"},
        {"whole-file copy (backup restore and apply)", SettingsKind::User,
         [&](const SettingsTree& tree, const fs::path& file) {
             const fs::path source = tree.add_file("tq", "Other", SettingsKind::User, "7", source_root);
             return std::function<std::string()>([&, source, file] {
                 return count_of(copy_settings_file_count(source.string(), std::vector{file.string()}));
             });
         },
         "0"},
        {"archive import of a conflict", SettingsKind::User,
         [&](const SettingsTree& tree, const fs::path& file) {
             // The archive holds a larger version of the file; the disk then moves back, so importing it is a
             // conflict that overwrites the file.
             const fs::path archive = tree.data_dir() / "export.zip";
             fs::create_directories(tree.data_dir());
             const auto current = read_text(file);
             tree.add_file("tq", "Default", SettingsKind::User, "951", source_root);
             const auto exported = export_archive(tree.app_paths(), archive);
             tree.write(fs::relative(file, tree.root()), current);
             return std::function<std::string()>([&tree, archive, exported] {
                 if (!exported)
                     return exported.error();
                 const auto preview = preview_import(tree.app_paths(), archive);
                 if (!preview || preview->conflicts.size() != 1)
                     return std::string("no conflict");
                 const auto outcome = import_archive(tree.app_paths(), archive, preview->conflicts);
                 return outcome ? std::string("ok") : outcome.error();
             });
         },
         "Failed to write tq/settings_Default/core_user_951.dat: {} (0 of 1 files imported)"},
    };
    // Each way to fail, armed around the operation alone, and the reason it gives.
    struct Way {
        const char* name;
        std::function<Fault(const fs::path& file, std::size_t file_size)> fault;
        std::string reason;
    };
    const std::vector<Way> ways = {
        // The file's own flush: a copy made aside first (the archive import's) is flushed whole.
        {"the disk flush fails",
         [](const fs::path& file, std::size_t) { return Fault(FileCall::flush, file.generic_string()); },
         corvel_core::testing::fault_text(std::errc::io_error)},
        {"the disk is full midway",
         [](const fs::path&, std::size_t file_size) { return corvel_core::testing::disk_full_past(file_size); },
         corvel_core::testing::fault_text(std::errc::no_space_on_device)},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            const SettingsTree tree;
            const fs::path file = tree.add_file("tq", "Default", c.kind, "951", padded(sample_settings(), 32 * 1024));
            const auto run = c.prepare(tree, file);
            const std::string before = read_text(file);

            std::string result;
            {
                FaultyFileSystem files({way.fault(file, before.size())});
                result = run();
            }

            std::string expected = c.expected;
            if (const auto at = expected.find("{}"); at != std::string::npos)
                expected.replace(at, 2, way.reason);
            EXPECT_EQ(result, expected);
            EXPECT_EQ(read_text(file), before);
        }
    }
}

} // namespace
