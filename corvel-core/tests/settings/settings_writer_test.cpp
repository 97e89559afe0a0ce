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

#include "platform_texts.hpp"
#include "failing_paths.hpp"
#include "file_size_limit.hpp"
#include "scoped_disk_flush.hpp"
#include "settings_tree.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

using namespace corvel_core;
using corvel_core::testing::read_text;
using corvel_core::testing::sample_settings;
using corvel_core::testing::ScopedDiskFlush;
using corvel_core::testing::SettingsTree;
using corvel_core::testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(WriteSettingsFile, SucceedsOnlyOnceTheNewBytesWereFlushedToTheDisk)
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
        const ScopedDiskFlush flush;

        const auto written = write_settings_file(file, bytes_of(c.after),
                                                 c.before ? PreviousContent(bytes_of(*c.before)) : PreviousContent());

        ASSERT_TRUE(written);
        EXPECT_EQ(flush.flushed(), std::vector<std::string>{c.after});
        EXPECT_EQ(read_text(file), c.after);
    }
}

TEST(WriteSettingsFile, AFailedWriteLeavesTheFileAsItWasOrSaysItCouldNot)
{
    struct Case {
        const char* name;
        std::optional<std::string> before; // absent: no file there
        std::size_t new_size;
        std::optional<std::uint64_t> size_cap; // the disk full past this many bytes
        std::size_t failing_flushes;
        const char* reason;
        bool restored;
    };
    const std::vector<Case> cases = {
        {"flush fails", std::string("old bytes"), 10, std::nullopt, 1, "Input/output error", true},
        {"flush fails, no file before", std::nullopt, 10, std::nullopt, 1, "Input/output error", true},
        {"disk full midway", std::string(1024, 'o'), 64 * 1024, 16 * 1024, 0, "File too large", true},
        // The new bytes cut the file short; putting the old ones back runs into the full disk.
        {"put back fails too", std::string(32 * 1024, 'o'), 1024, 16 * 1024, 1, "Input/output error", false},
        {"every flush fails", std::string("old bytes"), 10, std::nullopt, 2, "Input/output error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size_cap && !corvel_core::testing::FileSizeLimit::available())
            continue; // this system cannot make the disk full for one process
        TempDir dir;
        const fs::path file = dir.path() / "core_user_1.dat";
        if (c.before)
            dir.write("core_user_1.dat", *c.before);
        const ScopedDiskFlush flush(c.failing_flushes);
        const std::vector<std::uint8_t> previous = c.before ? bytes_of(*c.before) : std::vector<std::uint8_t>();

        std::expected<void, WriteFailure> written;
        {
            std::optional<corvel_core::testing::FileSizeLimit> limit;
            if (c.size_cap)
                limit.emplace(*c.size_cap);
            written = write_settings_file(file, std::vector<std::uint8_t>(c.new_size, 'n'),
                                          c.before ? PreviousContent(previous) : PreviousContent());
        }

        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().reason, c.reason);
        EXPECT_EQ(written.error().message(), std::string("Failed to write settings file: ") + c.reason);
        EXPECT_EQ(written.error().restored, c.restored);
        if (!c.restored)
            continue;
        if (c.before)
            EXPECT_EQ(read_text(file), *c.before);
        else
            EXPECT_FALSE(fs::exists(file));
    }
}

TEST(WriteSettingsFile, AFolderInThePlaceOfTheFileIsLeftAlone)
{
    TempDir dir;
    const fs::path blocked = corvel_core::testing::make_unwritable_file(dir.path() / "core_user_1.dat");

    const auto written = write_settings_file(blocked, bytes_of("new"), PreviousContent());

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(),
              "Failed to write settings file: " + corvel_core::testing::folder_in_place_of_file_text());
    EXPECT_TRUE(written.error().restored);
    EXPECT_TRUE(fs::is_directory(blocked));
}

TEST(ReadPreviousContent, BytesOrAbsentOrThePlatformText)
{
    TempDir dir;
    EXPECT_EQ(read_previous_content(dir.write("a.dat", "abc")).value(), PreviousContent(bytes_of("abc")));
    EXPECT_EQ(read_previous_content(dir.path() / "missing.dat").value(), PreviousContent());
    EXPECT_EQ(read_previous_content(dir.make_dir("folder.dat")).error(),
              corvel_core::testing::folder_in_place_of_file_text());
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
    const auto text_of = [](const Result<void>& result) { return result ? std::string("ok") : result.error(); };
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
                 return count_of(selective_copy(source.string(), std::vector{file.string()}, {}, false));
             });
         },
         "0"},
        {"whole-file copy (backup restore and apply)", SettingsKind::User,
         [&](const SettingsTree& tree, const fs::path& file) {
             const fs::path source = tree.add_file("tq", "Other", SettingsKind::User, "7", source_root);
             return std::function<std::string()>([&, source, file] {
                 return count_of(copy_settings_file(source.string(), std::vector{file.string()}));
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
    using Failure = std::variant<std::monostate, ScopedDiskFlush, corvel_core::testing::FileSizeLimit>;
    struct Way {
        const char* name;
        std::function<void(Failure& failure, const fs::path& file, std::size_t file_size)> arm;
        const char* reason;
        bool needs_size_cap;
    };
    const std::vector<Way> ways = {
        // The file's own flush: a copy made aside first (the archive import's) is flushed whole.
        {"the disk flush fails",
         [](Failure& failure, const fs::path& file, std::size_t) { failure.emplace<ScopedDiskFlush>(file, 1); },
         "Input/output error", false},
        {"the disk is full midway",
         [](Failure& failure, const fs::path&, std::size_t file_size) {
             failure.emplace<corvel_core::testing::FileSizeLimit>(file_size);
         },
         "File too large", true},
    };
    for (const Way& way : ways) {
        if (way.needs_size_cap && !corvel_core::testing::FileSizeLimit::available())
            continue; // this system cannot make the disk full for one process
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            const SettingsTree tree;
            const fs::path file = tree.add_file("tq", "Default", c.kind, "951", padded(sample_settings(), 32 * 1024));
            const auto run = c.prepare(tree, file);
            const std::string before = read_text(file);

            std::string result;
            {
                Failure failure;
                way.arm(failure, file, before.size());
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
