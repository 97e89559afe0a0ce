#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/archive/archive_import.hpp>
#include <corvel_core/archive/archive_reader.hpp>
#include <corvel_core/archive/archive_target.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/sha256.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/killed_child.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/progress_record.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"
#include "corvel-core/tests/testing/write_leftovers.hpp"
#include "corvel-core/tests/testing/zip_archives.hpp"

#include "../../src/archive/import_rules.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvel_core::AppPaths;
using corvel_core::import_archive;
using corvel_core::ImportOutcome;
using corvel_core::ImportPreview;
using corvel_core::preview_import;
using corvel_core::testing::check_zip;
using corvel_core::testing::corrupt_crc;
using corvel_core::testing::manifest_text;
using corvel_core::testing::settings_text;
using corvel_core::testing::TempDir;
using corvel_core::testing::write_export;
using corvel_core::testing::write_leftovers;
using corvel_core::testing::write_zip;
using corvel_core::testing::ZipEntry;

// Every file and folder below `folder` with its content, to show that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        files[relative] = entry.is_directory() ? "<folder>" : corvel_core::testing::read_text(entry.path());
    }
    return files;
}

// A settings root and a data folder side by side, and an archive path beside them.
struct ImportFixture {
    TempDir temp;
    fs::path root = temp.make_dir("root");
    fs::path data = temp.make_dir("data");
    fs::path archive = temp.path() / "export.zip";

    AppPaths paths() const { return AppPaths{data, root}; }
    fs::path write(const std::string& relative, std::string_view content) const
    {
        return temp.write(fs::path("root") / relative, content);
    }
};

TEST(ArchiveImport, ExportThenImportIntoAnEmptyRootReproducesEveryFile)
{
    ImportFixture source;
    source.write("tranquility/settings_Default/core_user_1.dat", settings_text(std::string(70000, 'a') + "ccount"));
    source.write("tranquility/settings_Default/core_char_2.dat", settings_text(""));
    source.write("tranquility/settings_Default/prefs.ini", "bracketsAlwaysShowShipText=1\n");
    source.write("tranquility/settings_Default/backups/manual_user_1_1700000000.bak", settings_text("backup"));
    source.write("Serenity \xE4\xB8\xAD/settings_\xC3\xBC/core_char_3.dat", settings_text("non-ASCII folders"));
    source.temp.write("data/aliases.json", "{\"1\": \"Main\"}");
    corvel_core::testing::ProgressRecord exported;
    ASSERT_EQ(corvel_core::export_archive(source.paths(), source.archive, exported.progress()), 6u);
    EXPECT_EQ(exported.reports(), corvel_core::testing::ProgressRecord::counting_to(6)) << "one report per file";

    ImportFixture target;
    const auto preview = preview_import(target.paths(), source.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->new_files.size(), 6u);
    EXPECT_TRUE(preview->conflicts.empty());
    EXPECT_TRUE(preview->unchanged.empty());

    corvel_core::testing::ProgressRecord imported;
    const auto outcome = import_archive(target.paths(), source.archive, {}, imported.progress());

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(imported.reports(), corvel_core::testing::ProgressRecord::counting_to(6));
    EXPECT_EQ(outcome->imported, 6u);
    EXPECT_EQ(outcome->skipped, 0u);
    EXPECT_EQ(outcome->backed_up, 0u);
    EXPECT_EQ(snapshot(target.root), snapshot(source.root));
    EXPECT_EQ(snapshot(target.data), snapshot(source.data));
}

TEST(ArchiveImport, OverAChangedRootOverwritesOnlyChosenConflictsAfterCopyingThemAside)
{
    ImportFixture fixture;
    const std::string profile = "tq/settings_Main/";
    fixture.write(profile + "core_user_1.dat", settings_text("user_1"));
    fixture.write(profile + "core_char_2.dat", settings_text("char_2"));
    fixture.write(profile + "core_char_3.dat", settings_text("char_3"));
    fixture.write(profile + "core_user_4.dat", settings_text("user_4"));
    fixture.write(profile + "prefs.ini", "prefs");
    fixture.write(profile + "backups/x_user_1_5.bak", settings_text("backup"));
    fixture.temp.write("data/aliases.json", "{}");
    ASSERT_TRUE(corvel_core::export_archive(fixture.paths(), fixture.archive));

    fixture.write(profile + "core_user_1.dat", settings_text("user_1_changed"));
    fixture.write(profile + "core_char_2.dat", settings_text("char_2_changed"));
    fs::remove(fixture.root / profile / "core_char_3.dat");
    fixture.write(profile + "prefs.ini", "prefs changed");
    fixture.write(profile + "backups/x_user_1_5.bak", settings_text("backup_changed"));
    fixture.temp.write("data/aliases.json", "{\"1\": \"changed\"}");
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);

    const auto preview = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    // Each list keeps the manifest's order.
    const std::map<std::string, char> expected_class{{profile + "core_user_1.dat", 'c'},
                                                     {profile + "core_char_2.dat", 'c'},
                                                     {profile + "core_char_3.dat", 'n'},
                                                     {profile + "core_user_4.dat", 'u'},
                                                     {profile + "prefs.ini", 'c'},
                                                     {profile + "backups/x_user_1_5.bak", 'c'},
                                                     {"aliases.json", 'c'}};
    ImportPreview expected;
    const auto manifest = corvel_core::read_export_manifest(*corvel_core::open_archive(fixture.archive));
    ASSERT_TRUE(manifest.has_value()) << manifest.error();
    for (const auto& element : manifest->files) {
        const char kind = expected_class.at(element.relative_path);
        (kind == 'n'   ? expected.new_files
         : kind == 'c' ? expected.conflicts
                       : expected.unchanged)
            .push_back(element.relative_path);
    }
    EXPECT_EQ(preview->new_files, expected.new_files);
    EXPECT_EQ(preview->conflicts, expected.conflicts);
    EXPECT_EQ(preview->unchanged, expected.unchanged);
    EXPECT_EQ(expected.conflicts.size(), 5u);

    // Nothing chosen: only the new file is written and nothing is copied aside; the count is of writes alone.
    corvel_core::testing::ProgressRecord writes;
    const auto untouched = import_archive(fixture.paths(), fixture.archive, {}, writes.progress());
    EXPECT_EQ(writes.reports(), corvel_core::testing::ProgressRecord::counting_to(1));
    ASSERT_TRUE(untouched.has_value()) << untouched.error();
    EXPECT_EQ((std::array{untouched->imported, untouched->skipped, untouched->backed_up}),
              (std::array<std::uint64_t, 3>{1, 6, 0}));
    EXPECT_FALSE(fs::exists(fixture.root / profile / "backups/pre_import_core_user_1.dat_1700000000"));
    EXPECT_EQ(corvel_core::testing::read_text(fixture.root / profile / "core_user_1.dat"),
              settings_text("user_1_changed"));

    const auto outcome = import_archive(fixture.paths(), fixture.archive,
                                        {profile + "core_user_1.dat", profile + "prefs.ini",
                                         profile + "backups/x_user_1_5.bak", "aliases.json", "not/listed.dat"});

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->imported, 4u);
    EXPECT_EQ(outcome->skipped, 3u); // core_char_2 not chosen, core_char_3 and core_user_4 now unchanged
    EXPECT_EQ(outcome->backed_up, 4u);
    EXPECT_TRUE(outcome->not_backed_up.empty());
    EXPECT_TRUE(outcome->refused.empty());
    const fs::path folder = fixture.root / profile;
    EXPECT_EQ(corvel_core::testing::read_text(folder / "core_user_1.dat"), settings_text("user_1"));
    EXPECT_EQ(corvel_core::testing::read_text(folder / "core_char_2.dat"), settings_text("char_2_changed"));
    EXPECT_EQ(corvel_core::testing::read_text(folder / "prefs.ini"), "prefs");
    EXPECT_EQ(corvel_core::testing::read_text(folder / "backups/x_user_1_5.bak"), settings_text("backup"));
    EXPECT_EQ(corvel_core::testing::read_text(fixture.data / "aliases.json"), "{}");
    EXPECT_EQ(corvel_core::testing::read_text(folder / "backups/pre_import_core_user_1.dat_1700000000"),
              settings_text("user_1_changed"));
    EXPECT_EQ(corvel_core::testing::read_text(folder / "backups/pre_import_prefs.ini_1700000000"), "prefs changed");
    EXPECT_EQ(corvel_core::testing::read_text(folder / "backups/backups/pre_import_x_user_1_5.bak_1700000000"),
              settings_text("backup_changed"));
    // The user's aliases are kept like every other file written over.
    EXPECT_EQ(corvel_core::testing::read_text(fixture.data / "backups/pre_import_aliases.json_1700000000"),
              "{\"1\": \"changed\"}");
    EXPECT_FALSE(fs::exists(folder / "backups/pre_import_core_char_2.dat_1700000000"));
}

// Two imports over one file within the same second: the second's pre-import copy takes the next free name, so the
// first's, which holds the bytes from before both, is kept.
TEST(ArchiveImport, APreImportCopyNeverReplacesAnEarlierOne)
{
    ImportFixture fixture;
    const std::string relative = "tq/settings_a/core_user_1.dat";
    write_export(fixture.archive, {{relative, settings_text("archived")}});
    fixture.write(relative, settings_text("mine"));
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    const fs::path copies = fixture.root / "tq/settings_a/backups";

    for (const char* saved_between : {"the game's save", "the game's next save"}) {
        const auto outcome = import_archive(fixture.paths(), fixture.archive, {relative});
        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        EXPECT_EQ(outcome->backed_up, 1u);
        EXPECT_EQ(corvel_core::testing::read_text(fixture.root / relative), settings_text("archived"));
        fixture.write(relative, settings_text(saved_between));
    }

    EXPECT_EQ(corvel_core::testing::read_text(copies / "pre_import_core_user_1.dat_1700000000"), settings_text("mine"));
    EXPECT_EQ(corvel_core::testing::read_text(copies / "pre_import_core_user_1.dat_1700000000-2"),
              settings_text("the game's save"));
    EXPECT_EQ(std::distance(fs::directory_iterator(copies), fs::directory_iterator()), 2);
}

TEST(ArchiveImport, RefusesAnUnsafePathBeforeWritingAnything)
{
    for (const std::string unsafe : {"../x", "a/../../x", "/x", "C:/x", "\\\\srv\\s\\x", "..\\x", "./x"}) {
        ImportFixture fixture;
        write_export(fixture.archive, {{"tq/settings_a/core_user_1.dat", "new file"}, {unsafe, "escaped"}});
        const auto before = snapshot(fixture.temp.path());
        const auto expected = std::unexpected("Unsafe path in archive: " + unsafe);

        EXPECT_EQ(preview_import(fixture.paths(), fixture.archive).error(), expected.error()) << unsafe;
        EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}).error(), expected.error()) << unsafe;
        EXPECT_EQ(snapshot(fixture.temp.path()), before) << unsafe;
    }
}

TEST(ArchiveTargetPath, KeepsEveryDestinationInsideTheRootAndAppliesWindowsNameRules)
{
    using corvel_core::PathRules;
    const fs::path root = "/r";
    const fs::path data = "/d";
    struct Case {
        std::string relative;
        std::string portable; // destination, or "" when refused
        std::string windows;
    };
    const Case cases[] = {
        {"aliases.json", "/d/aliases.json", "/d/aliases.json"},
        {"x/aliases.json", "/r/x/aliases.json", "/r/x/aliases.json"},
        {"a/./b", "/r/a/b", "/r/a/b"},
        {"a//b/", "/r/a/b", "/r/a/b"},
        {"a\\b", "/r/a/b", "/r/a/b"},
        {"", "/r", "/r"},
#ifdef _WIN32
        {"a/b:c", "", ""}, // even by the portable rules a Windows path cannot hold it
#else
        {"a/b:c", "/r/a/b:c", ""},
#endif
        {"s/CON", "/r/s/CON", ""},
        {"s/con.txt", "/r/s/con.txt", ""},
        {"s/nul .dat", "/r/s/nul .dat", ""},
        {"s/LPT1", "/r/s/LPT1", ""},
        {"s/com9.bak", "/r/s/com9.bak", ""},
        {"s/COM\xC2\xB9", "/r/s/COM\xC2\xB9", ""},
        {"s/CONSOLE", "/r/s/CONSOLE", "/r/s/CONSOLE"},
        // Windows drops a trailing dot or space, so "a." and "a" would be one file; the others it cannot store.
        {"s/a.", "/r/s/a.", ""},
        {"s/a /b", "/r/s/a /b", ""},
        {"s/a?b", "/r/s/a?b", ""},
        {"s/a<b>", "/r/s/a<b>", ""},
        {"s/a\"b|c*", "/r/s/a\"b|c*", ""},
        {"s/tab\tname", "/r/s/tab\tname", ""},
        {"s/.hidden", "/r/s/.hidden", "/r/s/.hidden"},
        {"s/COM10", "/r/s/COM10", "/r/s/COM10"},
        {"a/..", "", ""},
        {"C:x", "", ""},
        {"c:/x", "", ""},
        {"//srv/s/x", "", ""},
        {std::string("a\0b", 3), "", ""},
    };
    for (const Case& c : cases) {
        for (const auto& [rules, expected] :
             {std::pair{PathRules::Portable, c.portable}, {PathRules::Windows, c.windows}}) {
            const auto target = corvel_core::archive_target_path(c.relative, root, data, rules);
            if (expected.empty())
                EXPECT_EQ(target, std::unexpected("Unsafe path in archive: " + c.relative)) << c.relative;
            else
                EXPECT_EQ(target, corvel_core::platform::path_from_text(expected)) << c.relative;
        }
    }
}

// An entry of `size` zero bytes, produced in chunks as the archive library asks for them.
struct Zeros {
    std::uint64_t size;
    std::uint64_t offset = 0;
    zip_error_t error{};
};

zip_int64_t zeros_source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& zeros = *static_cast<Zeros*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        zeros.offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t count = std::min<zip_uint64_t>(length, zeros.size - zeros.offset);
        std::memset(data, 0, count);
        zeros.offset += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zeros.size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&zeros.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return 0;
    }
}

// An archive whose entries are first the named zero-filled entries, then the given ones.
void write_zip_with_zeros(const fs::path& path, const std::vector<std::pair<std::string, Zeros*>>& zero_entries,
                          const std::vector<ZipEntry>& entries)
{
    zip_t* archive = corvel_core::testing::create_zip(path);
    for (auto& [name, zeros] : zero_entries) {
        zip_source_t* source = zip_source_function(archive, zeros_source, zeros);
        check_zip(zip_file_add(archive, name.c_str(), source, 0) < 0, archive);
    }
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        check_zip(zip_file_add(archive, entry.name.c_str(), source, 0) < 0, archive);
    }
    check_zip(zip_close(archive), archive);
}

long peak_resident_kib()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

TEST(ArchiveImport, RefusesAnEntryThatInflatesPastTheLimitInBoundedMemoryAndAcceptsOneAtTheLimit)
{
    constexpr std::uint64_t limit = corvel_core::MAX_ARCHIVE_ENTRY_BYTES;
    ImportFixture fixture;
    Zeros at_limit{limit};
    Zeros gigabyte{std::uint64_t{1} << 30};
    // prefs.ini is taken as it is, so zeros do.
    const std::string big = "tq/settings_b/prefs.ini";
    const std::string fits = "tq/settings_a/prefs.ini";
    // The manifest's digests are not checked against the entries, so placeholders do.
    const std::string manifest = manifest_text({{fits, "?"}, {big, "?"}});
    write_zip_with_zeros(fixture.archive, {{fits, &at_limit}, {big, &gigabyte}}, {{"manifest.json", manifest}});
    ASSERT_LT(fs::file_size(fixture.archive), std::uint64_t{4} << 20);
    const long peak_before = peak_resident_kib();

    const auto outcome = import_archive(fixture.paths(), fixture.archive, {});

    EXPECT_EQ(outcome, std::unexpected("Failed to read " + big + " from archive: entry is larger than 16 MiB"));
    EXPECT_LT(peak_resident_kib() - peak_before, 256 * 1024) << "KiB more at peak";
    EXPECT_TRUE(snapshot(fixture.root).empty());

    write_zip_with_zeros(fixture.archive, {{fits, &at_limit}}, {{"manifest.json", manifest_text({{fits, "?"}})}});
    const auto accepted = import_archive(fixture.paths(), fixture.archive, {});
    ASSERT_TRUE(accepted.has_value()) << accepted.error();
    EXPECT_EQ(fs::file_size(fixture.root / fits), limit);
}

// An archive with an entry of `size` bytes (`opening`, then zero bytes) under each of the names, deflated once and
// copied into every entry as it is (so making it costs one entry's deflating), then a manifest that lists them, and
// last, listed nowhere, `padding` zero bytes stored as they are, which make the archive that much larger.
void write_zip_of_copies(const fs::path& path, const std::vector<std::string>& names, std::uint64_t size,
                         const std::string& opening = {}, std::uint64_t padding = 0)
{
    const fs::path single = fs::path(path) += ".single";
    write_zip(single, {{"one", opening + std::string(size - opening.size(), '\0')}});
    {
        const auto source = corvel_core::open_archive(single);
        if (!source)
            throw std::runtime_error(source.error());
        zip_t* archive = corvel_core::testing::create_zip(path);
        std::vector<ZipEntry> listed;
        for (const std::string& name : names) {
            zip_source_t* copy = zip_source_zip(archive, source->handle(), 0, ZIP_FL_COMPRESSED, 0, -1);
            check_zip(copy == nullptr || zip_file_add(archive, name.c_str(), copy, 0) < 0, archive);
            listed.push_back({name, ""});
        }
        const std::string manifest = manifest_text(listed);
        check_zip(zip_file_add(archive, "manifest.json",
                               zip_source_buffer(archive, manifest.data(), manifest.size(), 0), 0) < 0,
                  archive);
        const std::string zeros(padding, '\0');
        if (padding > 0) {
            const zip_int64_t added =
                zip_file_add(archive, "padding", zip_source_buffer(archive, zeros.data(), zeros.size(), 0), 0);
            check_zip(added < 0 ||
                          zip_set_file_compression(archive, static_cast<zip_uint64_t>(added), ZIP_CM_STORE, 0) != 0,
                      archive);
        }
        check_zip(zip_close(archive), archive);
    }
    fs::remove(single);
}

// Each entry within its bound, a crafted archive of a few MB could still make the import inflate and write 1 TiB:
// the entries together are bounded too, by the sizes the archive states, before any is read; and an entry that
// inflates past its stated size is refused.
TEST(ArchiveImport, RefusesAnArchiveWhoseEntriesTogetherStateMoreThanTheTotalBound)
{
    constexpr std::uint64_t entry = corvel_core::MAX_ARCHIVE_ENTRY_BYTES;
    constexpr std::uint64_t entries = corvel_core::MAX_IMPORT_TOTAL_BYTES / entry + 1;
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < entries; ++i)
        names.push_back("tq/settings_" + std::to_string(i) + "/prefs.ini");
    ImportFixture fixture;
    write_zip_of_copies(fixture.archive, names, entry);
    ASSERT_LT(fs::file_size(fixture.archive), std::uint64_t{16} << 20);

    const auto refused = std::unexpected(std::string("Archive holds more than 4 GiB of files"));
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive), refused);
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}), refused);
    EXPECT_TRUE(fs::is_empty(fixture.root));

    // At the bound it is taken, from an archive large enough to state that much; files refused for their path,
    // which are not read, show it at no cost.
    names.pop_back();
    for (std::string& name : names)
        name.replace(name.find("prefs.ini"), 9, "notes.txt");
    write_zip_of_copies(fixture.archive, names, entry, {},
                        corvel_core::MAX_IMPORT_TOTAL_BYTES / corvel_core::MAX_IMPORT_INFLATION);
    const auto at_bound = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(at_bound.has_value()) << at_bound.error();
    EXPECT_EQ(at_bound->refused.size(), names.size());
}

TEST(ArchiveImport, RefusesAnEntryThatInflatesPastTheSizeTheArchiveStates)
{
    ImportFixture fixture;
    const std::string relative = "tq/settings_a/core_user_1.dat";
    write_export(fixture.archive, {{relative, settings_text(std::string(100000, 'x'))}});
    corvel_core::testing::understate_size(fixture.archive, relative, 1000);

    const auto expected =
        std::unexpected("Failed to read " + relative + " from archive: entry holds more than the archive states");
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive), expected);
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}), expected);
    EXPECT_TRUE(fs::is_empty(fixture.root));
}

// The manifest is held to the bounds of every JSON text Corvel reads: 16 MiB, and 512 levels of nesting anywhere in
// it, a member that is not read included, so that a few MB of brackets are refused at once instead of becoming a
// tree of gigabytes.
TEST(ArchiveImport, HoldsTheManifestToTheBoundsOfEveryJsonText)
{
    ImportFixture fixture;
    Zeros oversized{(std::uint64_t{16} << 20) + 1};
    write_zip_with_zeros(fixture.archive, {{"manifest.json", &oversized}}, {});
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive),
              std::unexpected(std::string("Failed to read manifest: entry is larger than 16 MiB")));

    // The top-level object is the first level.
    const auto nested = [](std::size_t arrays) {
        return R"({"app_version": "0.8.1", "timestamp": 1, "files": [], "extra": )" + std::string(arrays, '[') +
               std::string(arrays, ']') + "}";
    };
    write_zip(fixture.archive, {{"manifest.json", nested(511)}});
    const auto at_the_bound = preview_import(fixture.paths(), fixture.archive);
    EXPECT_TRUE(at_the_bound.has_value()) << at_the_bound.error();
    write_zip(fixture.archive, {{"manifest.json", nested(512)}});
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive),
              std::unexpected(std::string("Invalid manifest: nesting deeper than 512 levels")));
}

// A settings file begins with its header: an entry whose first bytes are none is refused from them, and the rest of
// it is not inflated (so its damaged CRC-32 is never met), by the preview and the import alike.
TEST(ArchiveImport, RefusesASettingsFileByItsFirstBytesWithoutInflatingTheRest)
{
    ImportFixture fixture;
    const std::string zeros = "tq/settings_a/core_char_1.dat";
    const std::string backup = "tq/settings_a/backups/b_char_1_1.bak";
    write_export(fixture.archive, {{zeros, std::string(std::size_t{1} << 20, '\0')}, {backup, "PK not a backup"}});
    corrupt_crc(fixture.archive, zeros);
    corrupt_crc(fixture.archive, backup);
    const std::string reason = "not a settings file: invalid marshal stream: missing marshal signature";
    const std::vector<corvel_core::RefusedFile> refused = {{zeros, reason}, {backup, reason}};

    const auto preview = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->refused, refused);
    EXPECT_TRUE(preview->new_files.empty());
    const auto outcome = import_archive(fixture.paths(), fixture.archive, {});
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->refused, refused);
    EXPECT_EQ(outcome->imported, 0U);
    EXPECT_TRUE(fs::is_empty(fixture.root));
}

// A settings file's root is a dict, as every writer of the library requires: an entry whose root is something else
// (a lone None followed by a megabyte of zeros decodes) is refused from its first bytes, past the header and any check
// block in front of the root, and the rest of it is not inflated (so its damaged CRC-32 is never met), by the preview
// and the import alike; the file beside it is imported.
TEST(ArchiveImport, RefusesASettingsFileWhoseRootIsNoDictByItsFirstBytes)
{
    ImportFixture fixture;
    const std::string zeros(std::size_t{1} << 20, '\0');
    const std::string none = "tq/settings_a/core_char_1.dat";
    const std::string tuple = "tq/settings_a/core_user_2.dat";
    const std::string checked_list = "tq/settings_a/backups/b_char_1_1.bak";
    const std::string beside = "tq/settings_a/core_char_3.dat";
    write_export(fixture.archive, {{none, std::string("}\x01\x01", 3) + zeros},
                                   {tuple, std::string("~\0\0\0\0\x14\0", 7) + zeros},
                                   {checked_list, std::string("}\x01\x1c\0\0\0\0\x15\0", 9) + zeros},
                                   {beside, settings_text("beside")}});
    for (const std::string& crafted : {none, tuple, checked_list})
        corrupt_crc(fixture.archive, crafted);
    const std::string reason = "Settings file has an unexpected structure";
    const std::vector<corvel_core::RefusedFile> refused = {{none, reason}, {tuple, reason}, {checked_list, reason}};

    const auto preview = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->refused, refused);
    EXPECT_EQ(preview->new_files, std::vector<std::string>{beside});
    const auto outcome = import_archive(fixture.paths(), fixture.archive, {});
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->refused, refused);
    EXPECT_EQ(outcome->imported, 1U);
    EXPECT_EQ(snapshot(fixture.root),
              (std::map<std::string, std::string>{
                  {"tq", "<folder>"}, {"tq/settings_a", "<folder>"}, {beside, settings_text("beside")}}));
}

// Judged whole, an entry's root must be a dict too; judged by its opening, it is refused only when the whole would be.
TEST(ArchiveImportRules, ASettingsFileWhoseRootIsNoDictIsRefusedAsTheWritersRefuseIt)
{
    const std::string path = "tq/settings_a/core_user_1.dat";
    const struct {
        std::string bytes;
        std::optional<std::string> refusal;
    } cases[] = {
        {std::string("}\x01\x16\0", 4), std::nullopt},
        {std::string("}\x01\x56\0", 4), std::nullopt}, // a dict stored for later references
        {std::string("}\x01\x01", 3), "Settings file has an unexpected structure"},
        {std::string("}\x01\x24", 3), "Settings file has an unexpected structure"},
        {std::string("~\0\0\0\0\x26", 6), "Settings file has an unexpected structure"},
        {std::string("}\x01\x1c\0\0\0\0\x09", 8), "not a settings file: adler32 checksum mismatch"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(corvel_core::content_refusal(path, c.bytes), c.refusal) << c.bytes.size();
        const auto opening = corvel_core::opening_refusal(path, c.bytes);
        EXPECT_TRUE(!opening || c.refusal) << *opening;
    }
    EXPECT_EQ(corvel_core::content_refusal("tq/settings_a/prefs.ini", "}\x01\x01"), std::nullopt);
}

// Every entry that passes its first bytes is inflated whole before it is judged, so a crafted archive of a few
// hundred KB whose settings files decode (an empty dict, then bytes the decoder does not look at) could still take
// seconds: what the entries state together is bounded by the archive's own size too, above a floor.
TEST(ArchiveImport, RefusesAnArchiveWhoseEntriesStateFarMoreThanItsOwnSize)
{
    constexpr std::uint64_t entry = corvel_core::MAX_ARCHIVE_ENTRY_BYTES;
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i <= corvel_core::IMPORT_INFLATION_FLOOR / entry; ++i)
        names.push_back("tq/settings_a/core_char_" + std::to_string(i) + ".dat");
    ImportFixture fixture;
    const std::string decodes("}\x01\x16\0", 4);
    write_zip_of_copies(fixture.archive, names, entry, decodes);
    ASSERT_LT(fs::file_size(fixture.archive) * corvel_core::MAX_IMPORT_INFLATION, corvel_core::IMPORT_INFLATION_FLOOR);

    const auto refused = std::unexpected(std::string("Archive's files would take more than 100 times its own size"));
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive), refused);
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}), refused);
    EXPECT_TRUE(fs::is_empty(fixture.root));

    // Within the floor it is taken; files refused for their path, which are not read, show it at no cost.
    names.pop_back();
    for (std::string& name : names)
        name.replace(name.find(".dat"), 4, ".txt");
    write_zip_of_copies(fixture.archive, names, entry, decodes);
    const auto within = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(within.has_value()) << within.error();
    EXPECT_EQ(within->refused.size(), names.size());
}

// A named pipe nobody writes to would hold the open for good.
TEST(ArchiveImport, RefusesWhatIsNotARegularFileBeforeReadingIt)
{
    ImportFixture fixture;
    const corvel_core::testing::NamedPipe pipe(fixture.archive);
    if (pipe.absent())
        GTEST_SKIP() << "no named pipes here";
    EXPECT_EQ(preview_import(fixture.paths(), pipe.path()),
              std::unexpected(std::string("Failed to open zip: not a regular file")));
}

// What the archive at `path` states of the named entry, read with the archive library directly.
corvel_core::EntryStamp stated_stamp(const fs::path& path, const std::string& name)
{
    int error = 0;
    zip* archive = zip_open(path.string().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot open " + path.string());
    zip_stat_t stat;
    zip_stat_init(&stat);
    check_zip(zip_stat(archive, name.c_str(), 0, &stat), archive);
    zip_discard(archive);
    return {stat.crc, stat.size};
}

// The entries are judged side by side, but the outcome is the one a pass in manifest order gives: the first damaged
// entry in manifest order ends both calls, and the refusals and files come in manifest order.
TEST(ArchiveImport, EntriesJudgedSideBySideComeOutInManifestOrder)
{
    ImportFixture fixture;
    std::vector<corvel_core::testing::ZipEntry> entries;
    std::vector<std::string> sound;
    std::vector<corvel_core::RefusedFile> refused;
    const std::string truncated = settings_text("cut short").substr(0, 20);
    const std::string truncated_reason =
        corvel_core::content_refusal("tq/settings_a/core_char_3.dat", truncated).value_or("");
    ASSERT_FALSE(truncated_reason.empty());
    for (int i = 0; i < 40; ++i) {
        const std::string name = "tq/settings_a/core_char_" + std::to_string(i) + ".dat";
        if (i % 7 == 3) {
            entries.push_back({name, truncated});
            refused.push_back({name, truncated_reason});
        }
        else {
            entries.push_back({name, settings_text(std::string(static_cast<std::size_t>(i) * 3000, 'x'))});
            sound.push_back(name);
        }
    }
    write_export(fixture.archive, entries);
    corrupt_crc(fixture.archive, sound[30]);
    corrupt_crc(fixture.archive, sound[11]);
    const auto damaged = std::unexpected("Failed to read " + sound[11] + " from archive: CRC error");
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive), damaged);
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}), damaged);
    EXPECT_TRUE(fs::is_empty(fixture.root));

    write_export(fixture.archive, entries);
    const auto preview = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->new_files, sound);
    EXPECT_EQ(preview->refused, refused);
    const auto outcome = import_archive(fixture.paths(), fixture.archive, {});
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->refused, refused);
    EXPECT_EQ(outcome->imported, sound.size());
}

// The import that follows a preview takes the content of an entry the preview judged fit as judged, only while it is
// the same archive and the archive states the same of that entry; otherwise the entry is judged again, and what the
// archive now holds instead is refused as it would be without the preview.
TEST(ArchiveImport, AnImportAfterItsPreviewTakesItsJudgementOnlyOfTheSameEntries)
{
    ImportFixture fixture;
    const std::string kept = "tq/settings_a/core_user_1.dat";
    const std::string changed = "tq/settings_a/core_char_2.dat";
    const std::string broken = settings_text("broken later").substr(0, 24);
    const auto reason = corvel_core::content_refusal(changed, broken);
    ASSERT_TRUE(reason.has_value());

    write_export(fixture.archive, {{kept, settings_text("kept")}, {changed, settings_text("changed")}});
    const auto preview = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->judged.archive, fixture.archive);
    EXPECT_EQ(preview->judged.sound.size(), 2U);

    // The archive replaced after its preview: the entry that changed is judged again and refused.
    write_export(fixture.archive, {{kept, settings_text("kept")}, {changed, broken}});
    const auto outcome = import_archive(fixture.paths(), fixture.archive, {}, {}, preview->judged);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->refused, (std::vector<corvel_core::RefusedFile>{{changed, *reason}}));
    EXPECT_EQ(outcome->imported, 1U);
    EXPECT_FALSE(fs::exists(fixture.root / changed));

    // A judgement that states the entry as it is now is taken as it stands, for that archive only.
    const corvel_core::JudgedEntries taken{fixture.archive, {{changed, stated_stamp(fixture.archive, changed)}}};
    const fs::path other = fixture.temp.path() / "other.zip";
    fs::copy_file(fixture.archive, other);
    corvel_core::JudgedEntries elsewhere = taken;
    elsewhere.archive = other;
    corvel_core::JudgedEntries resized = taken;
    resized.sound.at(changed).size += 1;
    struct Case {
        const char* what;
        const corvel_core::JudgedEntries& judged;
        bool written;
    };
    for (const Case& c :
         {Case{"another archive's judgement", elsewhere, false}, Case{"a judgement of another size", resized, false},
          Case{"the judgement of the entry as it is", taken, true}}) {
        fs::remove_all(fixture.root / "tq");
        const auto imported = import_archive(fixture.paths(), fixture.archive, {}, {}, c.judged);
        ASSERT_TRUE(imported.has_value()) << c.what << ": " << imported.error();
        EXPECT_EQ(fs::exists(fixture.root / changed), c.written) << c.what;
        EXPECT_EQ(imported->refused.empty(), c.written) << c.what;
    }
}

TEST(ArchiveImport, AnEntryFailingItsCrcCheckEndsTheImportBeforeAnyWrite)
{
    ImportFixture fixture;
    const std::string last = "tq/settings_a/core_char_2.dat";
    write_export(fixture.archive,
                 {{"tq/settings_a/core_user_1.dat", settings_text("first")}, {last, settings_text("second")}});
    corrupt_crc(fixture.archive, last);

    const auto expected = std::unexpected("Failed to read " + last + " from archive: CRC error");
    EXPECT_EQ(preview_import(fixture.paths(), fixture.archive), expected) << "the preview reads what it would write";
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}), expected);
    EXPECT_TRUE(snapshot(fixture.root).empty());
}

TEST(ArchiveImport, RefusesWhatIsNotAReadableExportWithThePartsTexts)
{
    ImportFixture fixture;
    const fs::path no_manifest = fixture.temp.path() / "partial.zip";
    write_zip(no_manifest, {{"tq/settings_a/core_user_1.dat", "x"}});
    const fs::path text = fixture.temp.write("text.zip", "not a zip archive at all, just some text bytes");
    struct Case {
        fs::path archive;
        std::string error;
    };
    const Case cases[] = {
        {no_manifest, "No manifest.json found in archive - not a valid Corvel export"},
        {text, "Invalid zip file: Not a zip archive"},
        {fixture.temp.path() / "missing.zip", "Failed to open zip: " + corvel_core::testing::missing_file_text()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview_import(fixture.paths(), c.archive), std::unexpected(c.error));
        EXPECT_EQ(import_archive(fixture.paths(), c.archive, {}), std::unexpected(c.error));
    }
}

// A manifest listing `count` distinct files.
std::string many_files_manifest(std::size_t count)
{
    std::string text = R"({"app_version": "0.8.1", "timestamp": 1, "files": [)";
    for (std::size_t i = 0; i < count; ++i)
        text +=
            (i == 0 ? "" : ",") + std::string(R"({"relative_path": "f)") + std::to_string(i) + R"(", "sha256": "0"})";
    return text + "]}";
}

TEST(ReadExportManifest, EnforcesTheManifestRules)
{
    ImportFixture fixture;
    const std::string files = R"("files": [{"relative_path": "a", "sha256": "b", "extra": 1}])";
    struct Case {
        std::string manifest;
        std::string error; // "" when it is accepted
    };
    const Case cases[] = {
        {R"({"other": [], )" + files + R"(, "timestamp": 0, "app_version": "9"}  )", ""},
        {"{\"app_version\": \"0.8.1\", \"timestamp\": 18446744073709551615, \"files\": []}", ""},
        {R"({"app_version": "0.8.1", "timestamp": 1, "timestamp": 2, "files": []})",
         "Invalid manifest: duplicate field \"timestamp\""},
        {R"({"app_version": "0.8.1", "timestamp": 1})", "Invalid manifest: missing field \"files\""},
        {R"({"app_version": "0.8.1", "timestamp": -1, "files": []})",
         "Invalid manifest: invalid type for \"timestamp\": expected a non-negative integer"},
        {R"({"app_version": "0.8.1", "timestamp": 1.5, "files": []})",
         "Invalid manifest: invalid type for \"timestamp\": expected a non-negative integer"},
        {R"({"app_version": 8, "timestamp": 1, "files": []})",
         "Invalid manifest: invalid type for \"app_version\": expected a string"},
        {R"({"app_version": "0.8.1", "timestamp": 1, "files": [{"relative_path": "a"}]})",
         "Invalid manifest: missing field \"sha256\""},
        {R"([])", "Invalid manifest: invalid type: expected an object"},
        {"{\"app_version\": \"\xFF\", \"timestamp\": 1, \"files\": []}",
         "Failed to read manifest: stream did not contain valid UTF-8"},
        // Listed twice, one file would be hashed and written twice; the crafted archive lists it 440,000 times.
        {R"({"app_version": "0.8.1", "timestamp": 1, "files": [{"relative_path": "a", "sha256": "1"},)"
         R"( {"relative_path": "b", "sha256": "2"}, {"relative_path": "a", "sha256": "3"}]})",
         "Archive lists a file more than once: a"},
        // Only aliases.json itself goes to the data folder; "aliases.json/" is a file of the root.
        {R"({"app_version": "0.8.1", "timestamp": 1, "files": [{"relative_path": "aliases.json", "sha256": "1"},)"
         R"( {"relative_path": "aliases.json/", "sha256": "2"}]})",
         ""},
        {many_files_manifest(corvel_core::MAX_MANIFEST_FILES), ""},
        {many_files_manifest(corvel_core::MAX_MANIFEST_FILES + 1),
         "Archive lists too many files: 65535 (at most 65534)"},
    };
    for (const Case& c : cases) {
        write_zip(fixture.archive, {{"manifest.json", c.manifest}});
        const auto archive = corvel_core::open_archive(fixture.archive);
        ASSERT_TRUE(archive.has_value()) << archive.error();
        const auto manifest = corvel_core::read_export_manifest(*archive);
        const std::string shown = c.manifest.substr(0, 200);
        if (c.error.empty())
            EXPECT_TRUE(manifest.has_value()) << shown << ": " << manifest.error();
        else
            EXPECT_EQ(manifest, std::unexpected(c.error)) << shown;
    }
    write_zip(fixture.archive, {{"manifest.json", R"({"app_version": "0.8.1", "timestamp": 1, "files": [] } x)"}});
    const auto trailing = corvel_core::read_export_manifest(*corvel_core::open_archive(fixture.archive));
    ASSERT_FALSE(trailing.has_value());
    EXPECT_TRUE(trailing.error().starts_with("Invalid manifest: [json.exception.parse_error")) << trailing.error();
}

TEST(ArchiveImport, LeavesAChosenConflictAloneWhenItsPreImportCopyCannotBeMade)
{
    ImportFixture fixture;
    const std::string blocked = "tq/settings_a/core_user_1.dat";
    const std::string copied = "tq/settings_b/core_user_2.dat";
    write_export(fixture.archive, {{blocked, settings_text("archived_1")}, {copied, settings_text("archived_2")}});
    fixture.write(blocked, "mine 1");
    fixture.write(copied, "mine 2");
    corvel_core::testing::make_unwritable_folder(fixture.root / "tq/settings_a/backups");

    const auto outcome = import_archive(fixture.paths(), fixture.archive, {blocked, copied});

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->imported, 1u);
    EXPECT_EQ(outcome->skipped, 1u);
    EXPECT_EQ(outcome->backed_up, 1u);
    EXPECT_EQ(outcome->not_backed_up, std::vector<std::string>{blocked});
    EXPECT_EQ(corvel_core::testing::read_text(fixture.root / blocked), "mine 1");
    EXPECT_EQ(corvel_core::testing::read_text(fixture.root / copied), settings_text("archived_2"));
}

TEST(ArchiveImport, ADestinationThatExistsButCannotBeReadEndsBothCallsBeforeAnyWrite)
{
    const std::string first = "tq/settings_a/core_user_1.dat";
    struct Case {
        std::string relative;
        std::string reason;
        void (*arrange)(const ImportFixture&);
    };
    const Case cases[] = {
        {"tq/settings_a/core_user_2.dat", "not a regular file",
         [](const ImportFixture& f) { f.temp.make_dir("root/tq/settings_a/core_user_2.dat"); }},
        {"tq/settings_b/core_user_3.dat", "Not a directory",
         [](const ImportFixture& f) { f.write("tq/settings_b", "a file where a profile folder would be"); }},
    };
    for (const Case& c : cases) {
        ImportFixture fixture;
        write_export(fixture.archive, {{first, "new"}, {c.relative, "x"}});
        c.arrange(fixture);
        const auto before = snapshot(fixture.temp.path());
        const std::string error =
            "Failed to read " + (fixture.root / fs::path(c.relative).make_preferred()).string() + ": " + c.reason;

        const auto preview = preview_import(fixture.paths(), fixture.archive);
        ASSERT_FALSE(preview);
        EXPECT_EQ(preview.error(), error);
        const auto outcome = import_archive(fixture.paths(), fixture.archive, {c.relative});
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), error);
        EXPECT_EQ(snapshot(fixture.temp.path()), before);
    }
}

// The files before the failing one stay written; the error says how far the import got.
TEST(ArchiveImport, AWriteThatFailsEndsTheImportWithTheRelativePathAndHowManyFilesWereWritten)
{
    ImportFixture fixture;
    const std::string relative = "tq/settings_a/core_user_1.dat";
    write_export(fixture.archive, {{"tq/settings_a/core_user_2.dat", settings_text("small")},
                                   {"tq/settings_a/prefs.ini", "small too"},
                                   {relative, settings_text(std::string(4096, 'x'))}});

    corvel_core::testing::FaultyFileSystem limit({corvel_core::testing::disk_full_past(1024)});
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}),
              std::unexpected("Failed to write " + relative + ": " +
                              corvel_core::testing::fault_text(std::errc::no_space_on_device) +
                              " (2 of 3 files imported)"));
    EXPECT_EQ(corvel_core::testing::read_text(fixture.root / "tq/settings_a/prefs.ini"), "small too");
}

// On a full disk the pre-import copy fails midway: no part of it is left in the backups folder, and the conflict it
// guarded is neither copied nor overwritten.
TEST(ArchiveImport, APreImportCopyCutShortLeavesNothingAndKeepsTheConflict)
{
    ImportFixture fixture;
    const std::string relative = "tq/settings_a/core_user_1.dat";
    write_export(fixture.archive, {{relative, settings_text("archived")}});
    fixture.write(relative, std::string(4096, 'm'));

    corvel_core::Result<ImportOutcome> outcome;
    {
        corvel_core::testing::FaultyFileSystem limit({corvel_core::testing::disk_full_past(1024)});
        outcome = import_archive(fixture.paths(), fixture.archive, {relative});
    }

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->imported, 0u);
    EXPECT_EQ(outcome->backed_up, 0u);
    EXPECT_EQ(outcome->not_backed_up, std::vector<std::string>{relative});
    EXPECT_EQ(corvel_core::testing::read_text(fixture.root / relative), std::string(4096, 'm'));
    EXPECT_TRUE(fs::is_empty(fixture.root / "tq/settings_a/backups"));
}

// Every scan reads aliases.json whole: an archive may bring one in up to the bound of Corvel's own files, no more.
TEST(ArchiveImport, RefusesAnAliasesFileAboveItsBoundBeforeWritingAnything)
{
    const std::string at_bound = "{\"1\": \"" + std::string(corvel_core::MAX_ARCHIVE_ENTRY_BYTES - 9, 'a') + "\"}";
    ASSERT_EQ(at_bound.size(), corvel_core::MAX_ARCHIVE_ENTRY_BYTES);
    {
        ImportFixture fixture;
        write_export(fixture.archive, {{"aliases.json", at_bound}});
        const auto outcome = import_archive(fixture.paths(), fixture.archive, {});
        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        EXPECT_EQ(outcome->imported, 1u);
    }
    ImportFixture fixture;
    write_export(fixture.archive,
                 {{"tq/settings_a/core_user_1.dat", settings_text("x")}, {"aliases.json", at_bound + " "}});
    EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {}),
              std::unexpected(std::string("Failed to read aliases.json from archive: entry is larger than 16 MiB")));
    EXPECT_TRUE(fs::is_empty(fixture.root));
    EXPECT_TRUE(fs::is_empty(fixture.data));
}

TEST(ArchiveImport, AListedFileWithoutEntryIsPreviewedFromDiskAndSkipped)
{
    ImportFixture fixture;
    const std::string absent = "tq/settings_a/core_user_1.dat";
    write_zip(fixture.archive, {{"manifest.json", manifest_text({{absent, "x"}})}});

    const auto preview = preview_import(fixture.paths(), fixture.archive);
    ASSERT_TRUE(preview.has_value()) << preview.error();
    EXPECT_EQ(preview->new_files, std::vector<std::string>{absent});
    const auto outcome = import_archive(fixture.paths(), fixture.archive, {});
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->imported, 0u);
    EXPECT_EQ(outcome->skipped, 1u);
    EXPECT_FALSE(fs::exists(fixture.root / absent));
}

// Two elements for one file would write it twice, the second write over the first one's pre-import copy, which
// then no longer holds the user's file: paths are compared as their destinations are made of them.
TEST(ArchiveImport, TwoElementsForOneFileAreRefusedBeforeAnythingIsWritten)
{
    const std::string first = "tq/settings_a/core_user_1.dat";
    for (const std::string second :
         {"tq//settings_a/./core_user_1.dat", "tq\\settings_a\\core_user_1.dat", "tq/settings_a/core_user_1.dat/"}) {
        ImportFixture fixture;
        write_export(fixture.archive, {{first, settings_text("first")}, {second, settings_text("second")}});
        fixture.write(first, "original");
        const auto before = snapshot(fixture.temp.path());
        const auto expected = std::unexpected("Archive lists a file more than once: " + second);

        EXPECT_EQ(preview_import(fixture.paths(), fixture.archive), expected) << second;
        EXPECT_EQ(import_archive(fixture.paths(), fixture.archive, {first, second}), expected) << second;
        EXPECT_EQ(snapshot(fixture.temp.path()), before) << second;
    }
}

// An export writes the settings files, prefs.ini and backups of each profile folder, and aliases.json: nothing else
// is imported, nor a settings file or backup that does not decode, nor an aliases.json that is not one object of
// texts. Each such file is refused with its reason, alike in the preview and the import, and the files beside it
// are imported; a refused conflict keeps the user's file as it is, without a pre-import copy.
TEST(ArchiveImport, TakesOnlyWhatAnExportWritesAndRefusesTheRestWithItsReason)
{
    const std::string not_exported = "not a file an export writes";
    const std::string not_aliases = "not an object of aliases";
    const std::string truncated = "not a settings file: unexpected end of stream";
    const std::string valid = settings_text("archived");
    struct Case {
        std::string relative;
        std::string bytes;
        std::string reason;                  // empty: imported
        std::optional<std::string> existing; // the file there before, a conflict chosen for overwrite
    };
    const Case cases[] = {
        {"evil/.bashrc", "rm -rf ~", not_exported, std::nullopt},
        {"settings_Default/notes.txt", "notes", not_exported, std::nullopt},
        {"tq/settings_a/notes.txt", "notes", not_exported, std::nullopt},
        {"tq/settings_a/Core_user_1.dat", valid, not_exported, std::nullopt},
        {"tq/profile/core_user_1.dat", valid, not_exported, std::nullopt},
        {"core_user_1.dat", valid, not_exported, std::nullopt},
        {"tq/settings_a/backups/core_user_1.dat", valid, not_exported, std::nullopt},
        {"tq/settings_a/backups/old/x_user_1_5.bak", valid, not_exported, std::nullopt},
        {"tq/settings_a/sub/x_user_1_5.bak", valid, not_exported, std::nullopt},
        {"x/aliases.json", "{}", not_exported, std::nullopt},
        {"tq/settings_a/core_user_1.dat", "", truncated, std::nullopt},
        {"tq/settings_a/core_user_1.dat", valid.substr(0, valid.size() - 1), truncated, std::nullopt},
        {"tq/settings_a/backups/x_user_1_5.bak", valid.substr(0, 8), truncated, std::nullopt},
        {"tq/settings_a/core_user_1.dat", "", truncated, valid},
        {"aliases.json", "{\"1\": \"Main\"", not_aliases, std::nullopt},
        {"aliases.json", "[\"Main\"]", not_aliases, std::nullopt},
        {"aliases.json", "{\"1\": \"Main\", \"2\": 2}", not_aliases, std::nullopt},
        {"aliases.json", "{\"1\": \"Main\"", not_aliases, "{\"1\": \"mine\"}"},
        {"aliases.json", "{\"1\": \"Main\"}", "", std::nullopt},
        {"tq\\settings_a\\core_user_1.dat", valid, "", std::nullopt},
        {"tq//settings_a/./backups/x_user_1_5.bak", valid, "", std::nullopt},
        {"tq/settings_/prefs.ini", "not a stream, and taken as it is", "", std::nullopt},
        {"tq/settings_a/core_user_1.dat", valid, "", settings_text("mine")},
    };
    const std::string beside = "tq/settings_z/core_char_9.dat";
    for (const Case& c : cases) {
        const std::string what = c.relative + (c.existing ? " over a file" : "") + " (" + c.bytes.substr(0, 20) + ")";
        ImportFixture fixture;
        const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(9);
        write_export(fixture.archive, {{beside, valid}, {c.relative, c.bytes}});
        const auto destination = *corvel_core::archive_target_path(c.relative, fixture.root, fixture.data);
        if (c.existing)
            fixture.temp.write(fs::relative(destination, fixture.temp.path()), *c.existing);

        const auto preview = preview_import(fixture.paths(), fixture.archive);
        ASSERT_TRUE(preview.has_value()) << what << ": " << preview.error();
        const auto outcome = import_archive(fixture.paths(), fixture.archive, {c.relative});
        ASSERT_TRUE(outcome.has_value()) << what << ": " << outcome.error();

        EXPECT_EQ(corvel_core::testing::read_text(fixture.root / beside), valid) << what;
        if (c.reason.empty()) {
            if (c.existing)
                EXPECT_EQ(preview->conflicts, std::vector<std::string>{c.relative}) << what;
            else
                EXPECT_EQ(preview->new_files, (std::vector<std::string>{beside, c.relative})) << what;
            EXPECT_TRUE(preview->refused.empty()) << what;
            EXPECT_TRUE(outcome->refused.empty()) << what;
            EXPECT_EQ(outcome->imported, 2u) << what;
            EXPECT_EQ(corvel_core::testing::read_text(destination), c.bytes) << what;
            continue;
        }
        const std::vector<corvel_core::RefusedFile> refused{{c.relative, c.reason}};
        EXPECT_EQ(preview->refused, refused) << what;
        EXPECT_EQ(preview->new_files, std::vector<std::string>{beside}) << what;
        EXPECT_TRUE(preview->conflicts.empty()) << what;
        EXPECT_EQ(outcome->refused, refused) << what;
        EXPECT_EQ((std::array{outcome->imported, outcome->skipped, outcome->backed_up}),
                  (std::array<std::uint64_t, 3>{1, 1, 0}))
            << what;
        if (c.existing)
            EXPECT_EQ(corvel_core::testing::read_text(destination), *c.existing) << what;
        else
            EXPECT_FALSE(fs::exists(destination)) << what;
        const auto written = snapshot(fixture.temp.path());
        EXPECT_EQ(std::ranges::count_if(written, [](const auto& file) { return file.second != "<folder>"; }),
                  (c.existing ? 3 : 2))
            << what << ": the archive, the file beside and the user's file alone";
    }
}

namespace faults {

using corvel_core::testing::Fault;
using corvel_core::testing::FaultyFileSystem;
using corvel_core::testing::FileCall;
using std::chrono::milliseconds;

// How often the folder itself, not one below it, was flushed.
std::size_t folder_flushes(const FaultyFileSystem& files, const fs::path& folder)
{
    const std::string name = folder.generic_string();
    return files.calls(FileCall::flush_folder, name) - files.calls(FileCall::flush_folder, name + "/");
}

// Files are read and written side by side; the one whose write fails stops the import there: every file before it is
// written, nothing of it is left, and no file after it was touched, even those the other threads had ready (a later
// new folder, a later conflict's pre-import copy).
TEST(ArchiveImportFaults, AFileFailingAmongFilesWrittenSideBySideStopsThereAndLeavesNothingOfItOrOfLaterFiles)
{
    const std::string failing = "tq/settings_a/core_user_4.dat";
    const std::string conflict = "tq/settings_c/core_user_8.dat";
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 10; ++i) {
        const std::string relative = i == 8  ? conflict
                                     : i < 6 ? "tq/settings_a/core_user_" + std::to_string(i) + ".dat"
                                             : "tq/settings_z/core_char_" + std::to_string(i) + ".dat";
        entries.push_back({relative, settings_text(std::string(20000 + i, static_cast<char>('a' + i)))});
    }
    struct Case {
        std::string what;
        Fault fault;
    };
    const Case cases[] = {
        {"write cut short", Fault(FileCall::write, "core_user_4").cut_halfway().pausing(milliseconds(100))},
        {"flush", Fault(FileCall::flush, "core_user_4").pausing(milliseconds(100))},
        {"create", Fault(FileCall::create_new, "core_user_4").pausing(milliseconds(100))},
        {"rename", Fault(FileCall::move, "core_user_4")},
    };
    for (const Case& c : cases) {
        ImportFixture fixture;
        write_export(fixture.archive, entries);
        fixture.write(conflict, "mine");
        auto expected = snapshot(fixture.root);
        expected["tq/settings_a"] = "<folder>";
        for (int i = 0; i < 4; ++i)
            expected[entries[i].name] = entries[i].bytes;

        corvel_core::Result<ImportOutcome> outcome;
        {
            FaultyFileSystem files({c.fault});
            outcome = import_archive(fixture.paths(), fixture.archive, {conflict});
        }

        EXPECT_EQ(outcome,
                  std::unexpected("Failed to write " + failing + ": " +
                                  corvel_core::testing::fault_text(std::errc::io_error) + " (4 of 10 files imported)"))
            << c.what;
        EXPECT_EQ(snapshot(fixture.root), expected) << c.what;
    }
}

// A new file's name is on the disk only once its folder is flushed, and a folder the import made only once the
// folder holding it is: until both are, the import counts no file there as imported.
TEST(ArchiveImportFaults, CountsANewFileImportedOnlyOnceItsFolderAndTheFoldersMadeForItAreFlushed)
{
    ImportFixture fixture;
    const std::vector<ZipEntry> entries{{"tq/settings_a/core_user_0.dat", settings_text("0")},
                                        {"tq/settings_a/core_user_1.dat", settings_text("1")},
                                        {"tq/settings_b/core_user_2.dat", settings_text("2")},
                                        {"tq/settings_b/core_user_3.dat", settings_text("3")}};
    write_export(fixture.archive, entries);
    {
        FaultyFileSystem files;
        std::vector<bool> present_at_flush;
        files.before(FileCall::flush_folder, "settings_a", [&] {
            for (const ZipEntry& entry : entries)
                present_at_flush.push_back(fs::exists(fixture.root / entry.name));
        });

        const auto outcome = import_archive(fixture.paths(), fixture.archive, {});

        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        EXPECT_EQ(outcome->imported, 4u);
        EXPECT_EQ(present_at_flush, std::vector<bool>(4, true)) << "the folders are flushed after every file is named";
        for (const fs::path& folder :
             {fixture.root / "tq/settings_a", fixture.root / "tq/settings_b", fixture.root / "tq", fixture.root})
            EXPECT_GE(folder_flushes(files, folder), 1u) << folder;
    }

    ImportFixture unflushed;
    write_export(unflushed.archive, entries);
    FaultyFileSystem files({Fault(FileCall::flush_folder, "settings_b")});
    EXPECT_EQ(import_archive(unflushed.paths(), unflushed.archive, {}),
              std::unexpected("Failed to write tq/settings_b/core_user_2.dat: " +
                              corvel_core::testing::fault_text(std::errc::io_error) + " (2 of 4 files imported)"));
}

// The pre-import copy is the user's file once the overwrite is through: its name reaches the disk before the
// overwrite begins.
TEST(ArchiveImportFaults, APreImportCopyIsOnTheDiskForGoodBeforeItsFileIsWrittenOver)
{
    ImportFixture fixture;
    const std::string relative = "tq/settings_a/core_user_1.dat";
    write_export(fixture.archive, {{relative, settings_text("archived")}});
    fixture.write(relative, "mine");
    FaultyFileSystem files;
    std::optional<std::size_t> backups_flushed;
    files.before(FileCall::create_new, ".core_user_1.dat.corvel-journal",
                 [&] { backups_flushed = folder_flushes(files, fixture.root / "tq/settings_a/backups"); });

    const auto outcome = import_archive(fixture.paths(), fixture.archive, {relative});

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->backed_up, 1u);
    EXPECT_EQ(backups_flushed, 1u) << "when the overwrite began";
    EXPECT_EQ(corvel_core::testing::read_text(fixture.root / relative), settings_text("archived"));
}

// Killed at any step, then recovered as the next scan does: every new file is absent or whole, and the conflict
// holds the user's bytes or the archive's, with the user's then kept whole in its pre-import copy.
TEST(KilledImport, AtEveryStepNoFileIsLeftPartWrittenAndTheUsersBytesAreKept)
{
    if (!corvel_core::testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork and kill a child process";
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    const std::string conflict = "tq/settings_a/core_user_1.dat";
    const std::vector<ZipEntry> entries{{conflict, settings_text(std::string(100000, 'n'))},
                                        {"tq/settings_a/core_user_2.dat", settings_text(std::string(90000, 'b'))},
                                        {"tq/settings_b/core_char_3.dat", settings_text(std::string(80000, 'c'))},
                                        {"aliases.json", "{\"2\": \"two\"}"}};
    const std::string mine(120000, 'm');
    std::size_t kills = 0;
    for (const bool midway : {false, true}) {
        for (std::size_t kill_at = 0;; ++kill_at) {
            const std::string when = "killed at step " + std::to_string(kill_at) + (midway ? " (midway)" : "");
            ImportFixture fixture;
            write_export(fixture.archive, entries);
            fixture.write(conflict, mine);
            const auto end = corvel_core::testing::run_killed_at(kill_at, midway, [&] {
                if (!import_archive(fixture.paths(), fixture.archive, {conflict}))
                    std::_Exit(1);
            });
            ASSERT_NE(end, corvel_core::testing::ChildEnd::failed) << when;
            if (end == corvel_core::testing::ChildEnd::finished)
                break;
            ++kills;
            // As the scan does, in the backups folder too, where the pre-import copy is staged under its lock.
            for (const fs::path& folder : {fixture.root / "tq/settings_a", fixture.root / "tq/settings_a/backups",
                                           fixture.root / "tq/settings_b", fixture.data})
                for (const auto& recovered : corvel_core::recover_interrupted_writes(folder))
                    EXPECT_NE(recovered.outcome, corvel_core::RecoveredWrite::Outcome::failed) << when;

            const std::string now = corvel_core::testing::read_text(fixture.root / conflict);
            const fs::path copy = fixture.root / "tq/settings_a/backups/pre_import_core_user_1.dat_1700000000";
            EXPECT_TRUE(now == mine ||
                        (now == entries[0].bytes && fs::exists(copy) && corvel_core::testing::read_text(copy) == mine))
                << when;
            for (std::size_t i = 1; i < entries.size(); ++i) {
                const fs::path path =
                    entries[i].name == "aliases.json" ? fixture.data / "aliases.json" : fixture.root / entries[i].name;
                if (fs::exists(path)) {
                    EXPECT_EQ(corvel_core::testing::read_text(path), entries[i].bytes)
                        << entries[i].name << ", " << when;
                }
            }
            EXPECT_EQ(write_leftovers(fixture.temp.path()), std::vector<std::string>()) << when;
        }
    }
    EXPECT_GT(kills, 8u);
}

// A create cut off before its file was made leaves only its journal, holding the bytes it was to write; the import
// of the same file must not be taken for that write and undone by the next scan.
TEST(KilledImport, ANewFileBesideTheJournalOfACreateCutOffSurvivesTheNextScan)
{
    if (!corvel_core::testing::can_kill_children())
        GTEST_SKIP() << "this system cannot fork and kill a child process";
    ImportFixture fixture;
    const std::string relative = "tq/settings_a/core_user_1.dat";
    const std::string bytes = settings_text(std::string(50000, 'x'));
    write_export(fixture.archive, {{relative, bytes}});
    const fs::path target = fixture.root / relative;
    fixture.temp.make_dir("root/tq/settings_a");
    const fs::path journal = fixture.root / "tq/settings_a/.core_user_1.dat.corvel-journal";
    bool cut = false;
    for (std::size_t step = 0; step < 8 && !cut; ++step) {
        const auto end = corvel_core::testing::run_killed_at(step, false, [&] {
            const auto content = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            if (!corvel_core::write_settings_file(target, content, corvel_core::PreviousContent()))
                std::_Exit(1);
        });
        ASSERT_NE(end, corvel_core::testing::ChildEnd::failed) << step;
        // Only a whole journal is taken for a write cut off.
        cut = end == corvel_core::testing::ChildEnd::killed && fs::exists(journal) &&
              fs::file_size(journal) > bytes.size() && !fs::exists(target);
    }
    ASSERT_TRUE(cut) << "no step left the whole journal without its file";

    const auto outcome = import_archive(fixture.paths(), fixture.archive, {});
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->imported, 1u);
    (void)corvel_core::recover_interrupted_writes(target.parent_path());

    EXPECT_EQ(corvel_core::testing::read_text(target), bytes);
    EXPECT_EQ(write_leftovers(fixture.root), std::vector<std::string>());
}

} // namespace faults

} // namespace
