/*
 * Tests the export of settings files into a zip archive, from the choice of files to the bytes
 * written. Most tests run export_archive on a temporary folder tree, often the one ExportFixture
 * builds, and compare the returned count or error with what is left on disk. The successful export
 * is read back by a Python script, so a mistake in the writing library cannot hide itself.
 * Injected file faults drive the failure tests, which check that an earlier file at the output
 * survives and no new one appears. The last tests call collect_profile_files directly to pin down
 * how entry names are formed.
 */
#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/python_script.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvel_core::AppPaths;
using corvel_core::export_archive;
using corvel_core::testing::Fault;
using corvel_core::testing::FileCall;
using corvel_core::testing::python_path;
using corvel_core::testing::TempDir;

// Reads the archive back with Python's own zipfile, zlib, json and hashlib, independent of the library that wrote it.
// Arguments: archive, settings root, data folder, expected timestamp, whether to check the listing order (1 or 0),
// expected entry names (manifest last).
constexpr const char* CHECK_SCRIPT = R"PY(
import hashlib, json, os, struct, sys, zipfile, zlib

archive, root, data, timestamp = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
check_order = sys.argv[5] == '1'
expected = sys.argv[6:]
problems = []
def check(condition, message):
    if not condition:
        problems.append(message)

raw = open(archive, 'rb').read()
z = zipfile.ZipFile(archive)
infos = z.infolist()
names = [i.filename for i in infos]
check(sorted(names) == sorted(expected), 'names %r, expected %r' % (names, expected))
check(names[-1] == 'manifest.json', 'manifest.json is not last: %r' % names)
check(names[-2] == 'aliases.json', 'aliases.json is not right before the manifest: %r' % names)
check(z.testzip() is None, 'a CRC does not match')

# Profile files in listing order at every level, each profile's own files before its backups.
def rank(name):
    parts = name.split('/')
    install, profile = parts[0], parts[1]
    in_backups = parts[2] == 'backups'
    folder = os.path.join(root, install, profile, *(['backups'] if in_backups else []))
    return (os.listdir(root).index(install), os.listdir(os.path.join(root, install)).index(profile),
            1 if in_backups else 0, os.listdir(folder).index(parts[-1]))
if check_order:
    ranks = [rank(n) for n in names[:-2]]
    check(ranks == sorted(ranks), 'entries not in listing order: %r' % names)

for info in infos:
    n = info.filename
    check(info.date_time == (1980, 1, 1, 0, 0, 0), '%s date %r' % (n, info.date_time))
    check(info.compress_type == zipfile.ZIP_DEFLATED, '%s method %d' % (n, info.compress_type))
    check(info.external_attr == 0x81A40000, '%s external attributes %#x' % (n, info.external_attr))
    check(info.create_system == 3, '%s made on host %d' % (n, info.create_system))
    check(info.extract_version <= 20, '%s needs version %d (ZIP64?)' % (n, info.extract_version))
    non_ascii = any(ord(c) > 127 for c in n)
    check(info.flag_bits == (0x800 if non_ascii else 0), '%s flags %#x' % (n, info.flag_bits))
    check(info.extra == b'', '%s central extra field %r' % (n, info.extra))
    sig, _, flags, method, time, date, crc, csize, usize, nlen, elen = struct.unpack(
        '<IHHHHHIIIHH', raw[info.header_offset:info.header_offset + 30])
    check(sig == 0x04034b50, '%s local header signature' % n)
    check((flags, method, time, date) == (info.flag_bits, 8, 0x0000, 0x0021),
          '%s local flags/method/time/date %#x %d %#x %#x' % (n, flags, method, time, date))
    check((crc, csize, usize) == (info.CRC, info.compress_size, info.file_size),
          '%s local header lacks CRC or sizes' % n)
    check(elen == 0, '%s local extra field' % n)
    start = info.header_offset + 30 + nlen + elen
    content = z.read(n)
    deflater = zlib.compressobj(6, zlib.DEFLATED, -15, 9)
    check(raw[start:start + csize] == deflater.compress(content) + deflater.flush(),
          '%s is not DEFLATE level 6' % n)

end = raw.rfind(b'PK\x05\x06')
check(raw[end - 20:end - 16] != b'PK\x06\x07', 'ZIP64 end locator present')

text = z.read('manifest.json').decode('utf-8')
manifest = json.loads(text)
check(text == json.dumps(manifest, indent=2, ensure_ascii=False), 'manifest text layout:\n' + text)
check(list(manifest) == ['app_version', 'timestamp', 'files'], 'manifest keys %r' % list(manifest))
check(manifest['app_version'] == '0.8.1', 'app_version %r' % manifest['app_version'])
check(manifest['timestamp'] == timestamp, 'timestamp %r' % manifest['timestamp'])
check([f['relative_path'] for f in manifest['files']] == names[:-1], 'manifest files not in archive order')
for f in manifest['files']:
    check(list(f) == ['relative_path', 'sha256'], 'element keys %r' % list(f))
    n = f['relative_path']
    on_disk = os.path.join(data, n) if n == 'aliases.json' else os.path.join(root, *n.split('/'))
    digest = hashlib.sha256(open(on_disk, 'rb').read()).hexdigest()
    check(f['sha256'] == digest == hashlib.sha256(z.read(n)).hexdigest(), '%s digest %s' % (n, f['sha256']))

print('\n'.join(problems) if problems else 'OK')
sys.exit(1 if problems else 0)
)PY";

// Under Wine the host's Python lists a folder in another order than Wine gives the program, so the order is
// checked only where both see one listing.
#ifdef _WIN32
constexpr const char* LISTING_ORDER_CHECKED = "0";
#else
constexpr const char* LISTING_ORDER_CHECKED = "1";
#endif

// A settings root holding what an export takes and names that come close to it without matching.
struct ExportFixture {
    // Must stay the first member: root and data are made inside it by their initializers, which
    // run in the order of declaration.
    TempDir temp;
    fs::path root = temp.make_dir("root");
    fs::path data = temp.make_dir("data");
    // Names of all the entries the archive should hold, the manifest included, so the count
    // export_archive returns is one less than its size.
    std::vector<std::string> expected;

    ExportFixture()
    {
        // The same text serves as the path on disk and as the entry name. It is UTF-8 and goes
        // through path_from_text, because a plain narrow string would be read in the local code
        // page on Windows.
        const auto take = [&](const std::string& relative, std::string_view content) {
            temp.write(fs::path("root") / corvel_core::platform::path_from_text(relative), content);
            expected.push_back(relative);
        };
        const auto leave = [&](const std::string& relative) {
            temp.write(fs::path("root") / corvel_core::platform::path_from_text(relative), "not packed");
        };
        take("tranquility/settings_Default/core_user_100.dat", "account 100");
        // The long run of one letter makes the compressed size far smaller than the file size, so
        // the script would notice the two being swapped in a header.
        take("tranquility/settings_Default/core_char_200.dat", std::string(5000, 'c') + "character 200");
        take("tranquility/settings_Default/prefs.ini", "bracketsAlwaysShowShipText=1\n");
        // Nothing stands between the prefix and the extension, and the name still counts as a
        // match.
        take("tranquility/settings_Default/core_.dat", "shortest name");
        take("tranquility/settings_Default/backups/pre-copy_user_100_1700000000.bak", "backup");
        // std::filesystem sees no extension in a name that is only ".bak", so a match built on
        // extension() would miss this file.
        take("tranquility/settings_Default/backups/.bak", "dot bak");
        take("tranquility/settings_/core_user_300.dat", "account 100"); // same bytes as core_user_100.dat
        // An empty file is packed like the others, with the digest of no bytes in the manifest.
        take("tranquility/settings_/core_char_301.dat", "");
        // The install folder may have any name, here one with a space. The two bytes of the
        // non-ASCII letter make the script expect the UTF-8 flag, 0x800, on this entry alone.
        take("any folder/settings_\xC3\xBC/core_char_600.dat", "non-ASCII profile");
        // Names are matched with regard to case, in the prefix, the extension and, further down,
        // the profile folder's own name.
        leave("tranquility/settings_Default/Core_user_101.dat");
        leave("tranquility/settings_Default/core_char_201.DAT");
        leave("tranquility/settings_Default/Prefs.ini");
        leave("tranquility/settings_Default/notes.txt");
        leave("tranquility/settings_Default/core_user_102.dat/core_user_103.dat"); // a folder named like a file
        leave("tranquility/settings_Default/backups/b.BAK");
        // Only files directly in backups are taken; the next one lies in a folder that itself has
        // a matching name.
        leave("tranquility/settings_Default/backups/nested/c.bak");
        leave("tranquility/settings_Default/backups/d.bak/e.bak");
        leave("tranquility/Settings_Upper/core_user_400.dat");
        // A matching file name is not enough: this one lies in the install folder itself instead
        // of a settings_ folder, and the next directly in the root.
        leave("tranquility/core_user_500.dat");
        leave("stray.dat");
        // The aliases come from the data folder, not the settings root, and are packed after the
        // settings files under their bare name.
        temp.write("data/aliases.json", "{\n  \"100\": \"Main\"\n}");
        expected.push_back("aliases.json");
        expected.push_back("manifest.json");
    }

    AppPaths paths() const { return AppPaths{data, root}; }
};

TEST(ExportArchive, PacksTheSettingsFilesWithExactEntryAttributesAndAManifestThatPythonVerifies)
{
    ExportFixture fixture;
    // The manifest records the time of the export, so the clock is held at the value the script
    // gets as its fourth argument.
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000123);
    const fs::path output = fixture.temp.path() / "corvel-export.zip";

    const auto packed = export_archive(fixture.paths(), output);

    ASSERT_TRUE(packed.has_value()) << packed.error();
    // Nine settings files and aliases.json make 10; `expected` has 11 names because the manifest
    // is listed there but not counted.
    EXPECT_EQ(*packed, fixture.expected.size() - 1);
    // The script reads these five by position and takes whatever follows as expected names, so
    // their order must match its sys.argv indexes.
    std::vector<std::string> arguments{python_path(output), python_path(fixture.root), python_path(fixture.data),
                                       "1700000123", LISTING_ORDER_CHECKED};
    arguments.insert(arguments.end(), fixture.expected.begin(), fixture.expected.end());
    RUN_PYTHON_OR_SKIP(run, fixture.temp.path(), CHECK_SCRIPT, arguments);
    // The script gathers its problems instead of stopping at the first, so the output shown here
    // lists each mismatch it found.
    EXPECT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(run->output, "OK\n");
}

// A named pipe or a folder with the name of a packed file is not packed, and never waited on: the export names it,
// so the player learns what the archive lacks, and packs the rest.
TEST(ExportArchive, WhatHasAPackedNameButIsNoRegularFileIsLeftOutAndNamed)
{
    ExportFixture fixture;
    const auto prefs = fixture.root / "tranquility/settings_Default/prefs.ini";
    // The regular file has to go first, since the pipe takes over its name.
    fs::remove(prefs);
    const corvel_core::testing::NamedPipe pipe(prefs);
    // Where no pipe can be made, a folder of the same name stands in, and the expectations below
    // hold for both.
    if (pipe.absent())
        fs::create_directories(prefs);
    // Swaps the aliases file for a folder of that name with something in it, so the data folder is
    // put to the same test as the settings root.
    fs::remove(fixture.data / "aliases.json");
    fs::create_directories(fixture.data / "aliases.json" / "inside");
    std::vector<fs::path> left_out;

    const auto packed = export_archive(fixture.paths(), fixture.temp.path() / "out.zip", {}, &left_out);

    ASSERT_TRUE(packed.has_value()) << packed.error();
    // Of the 11 expected names 8 remain: the failed candidates are skipped without failing the
    // export.
    EXPECT_EQ(*packed, fixture.expected.size() - 3) << "all but the manifest, prefs.ini and aliases.json";
    // The order in which the export meets these paths depends on the file system's listing, so
    // both lists are sorted before they are compared.
    std::ranges::sort(left_out);
    // The last two are folders the fixture already has, left out because of their type although
    // their names match. Files such as notes.txt are not reported, as their names never qualified.
    std::vector<fs::path> named{fixture.data / "aliases.json", prefs,
                                fixture.root / "tranquility/settings_Default/core_user_102.dat",
                                fixture.root / "tranquility/settings_Default/backups/d.bak"};
    std::ranges::sort(named);
    EXPECT_EQ(left_out, named);
}

TEST(ExportArchive, AnEmptyRootGivesOnlyTheManifestWithAnEmptyFileList)
{
    TempDir temp;
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(42);
    const fs::path output = temp.path() / "out.zip";

    const auto packed = export_archive(AppPaths{temp.make_dir("data"), temp.make_dir("root")}, output);

    ASSERT_TRUE(packed.has_value()) << packed.error();
    // The data folder has no aliases.json here, and its absence is neither an error nor a counted
    // file.
    EXPECT_EQ(*packed, 0u);
    RUN_PYTHON_OR_SKIP(run, temp.path(),
                       "import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "print(z.namelist(), repr(z.read('manifest.json').decode()))\n",
                       {python_path(output)});
    // The script prints the text with repr, so line breaks show up as \n and the layout is
    // compared exactly: an indent of two spaces, no newline at the end and an empty list written
    // as [].
    EXPECT_EQ(run->output,
              "['manifest.json'] '{\\n  \"app_version\": \"0.8.1\",\\n  \"timestamp\": 42,\\n  \"files\": []\\n}'\n");
}

TEST(ExportArchive, RefusesARootThatIsMissingOrCannotBeListedBeforeCreatingTheOutput)
{
    TempDir temp;
    const fs::path output = temp.path() / "out.zip";
    const fs::path root = temp.make_dir("root");
    const AppPaths paths{temp.make_dir("data"), root};

    // The root exists, and only listing it fails, so the export has to pass on the error of the
    // listing instead of taking the root for an empty one.
    corvel_core::testing::FaultyFileSystem files({corvel_core::testing::Fault(FileCall::list, root.generic_string())});
    EXPECT_EQ(export_archive(paths, output), std::unexpected(corvel_core::testing::fault_text(std::errc::io_error)));
    // No file at all may appear, not even an empty archive, when the root cannot be read.
    EXPECT_FALSE(fs::exists(output));
}

// Where no settings folder is given, the default one under the local application data folder; on Windows that is
// the shell's known folder, which a test cannot point elsewhere.
TEST(ExportArchive, RefusesADefaultRootThatIsMissingOrNotAFolderOrNotKnown)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows answers from the shell's known folders";
#else
    corvel_core::testing::ScopedEnvironment environment;
    TempDir temp;
    const fs::path output = temp.path() / "out.zip";
    const fs::path default_root = environment.local() / "CCP/EVE";
    // Without a settings root the export has to work out the default one itself, which the three
    // steps below make fail in different ways.
    const AppPaths paths{temp.make_dir("data"), std::nullopt};

    // Nothing has created the default folder yet, so this is the case of a known place that is
    // missing.
    EXPECT_EQ(export_archive(paths, output), std::unexpected(std::string("EVE settings directory does not exist")));

    // The write helper takes a path relative to the temporary folder, so the default root is
    // expressed from there.
    temp.write(fs::relative(default_root, temp.path()).string(), "a file where the root should be");
    EXPECT_EQ(export_archive(paths, output), std::unexpected(corvel_core::testing::file_in_place_of_folder_text()));

    // Both must go: by the XDG convention the data folder falls back to a place under HOME when
    // XDG_DATA_HOME is not set. With neither there is no path to check, hence "not found" instead
    // of "does not exist".
    environment.unset("XDG_DATA_HOME");
    environment.unset("HOME");
    EXPECT_EQ(export_archive(paths, output), std::unexpected(std::string("EVE settings directory not found")));
    EXPECT_FALSE(fs::exists(output));
#endif
}

TEST(ExportArchive, ReportsAnOutputThatCannotBeCreatedAndAFileThatCannotBeRead)
{
    ExportFixture fixture;
    // The export does not create the output's parent folder but reports it as missing.
    const auto packed = export_archive(fixture.paths(), fixture.temp.path() / "missing-folder" / "out.zip");
    EXPECT_EQ(packed, std::unexpected("Failed to create zip: " + corvel_core::testing::missing_folder_text()));

    const fs::path unreadable = fixture.root / "tranquility" / "settings_Default" / "core_user_100.dat";
    // The message carries the full path of the file, so the user can tell which one stopped the
    // export.
    const std::string read_error = "Failed to read " + corvel_core::platform::path_text(unreadable) + ": " +
                                   corvel_core::testing::fault_text(std::errc::io_error);
    const fs::path output = fixture.temp.path() / "out.zip";
    {
        // The fault has to last through both exports in this block and ends with it, so the export
        // after the block can read the file again.
        corvel_core::testing::FaultyFileSystem files(
            {corvel_core::testing::Fault(FileCall::read, unreadable.generic_string()).failing(Fault::always)});
        EXPECT_EQ(export_archive(fixture.paths(), output), std::unexpected(read_error));
        EXPECT_FALSE(fs::exists(output)) << "a failed export left a file behind";

        // A file the user already had at the output path survives a failed export untouched.
        fixture.temp.write("out.zip", "an earlier archive");
        EXPECT_EQ(export_archive(fixture.paths(), output), std::unexpected(read_error));
        EXPECT_EQ(corvel_core::testing::read_text(output), "an earlier archive");
    }

    // With the fault gone the same call succeeds and replaces the earlier file, which shows that
    // the refusals above came from the read alone.
    ASSERT_TRUE(export_archive(fixture.paths(), output).has_value());
    // These four bytes are the signature of a zip entry's local header, so the old text is gone
    // from the start of the file.
    EXPECT_EQ(corvel_core::testing::read_text(output).substr(0, 4), "PK\x03\x04");
}

// The archive is written whole beside the output and renamed over it: a write that fails midway, or a rename that
// fails, leaves an earlier file at the output as it was and nothing beside it.
TEST(ExportArchive, AnArchiveWriteThatFailsLeavesTheEarlierFileAndNoTemporaryOne)
{
    ExportFixture fixture;
    const fs::path output = fixture.temp.path() / "out.zip";
    fixture.temp.write("out.zip", "an earlier archive");
    const std::string disk_full = corvel_core::testing::fault_text(std::errc::no_space_on_device);
    // One fault for each stage of saving: writing the content, flushing it and moving it over the
    // output. Each is paired with the system error text that should reach the caller.
    const std::vector<std::pair<Fault, std::string>> faults = {
        {corvel_core::testing::disk_full_past(64), disk_full},
        {Fault(FileCall::flush, "out.zip"), corvel_core::testing::fault_text(std::errc::io_error)},
        {Fault(FileCall::replace, "out.zip").with(std::errc::permission_denied),
         corvel_core::testing::fault_text(std::errc::permission_denied)},
    };
    // The rounds share one fixture and one output, so each relies on the round before having left
    // both as they were.
    for (const auto& [fault, text] : faults) {
        SCOPED_TRACE(text);
        // Made anew in each round, so a fault is in force for its own round only.
        corvel_core::testing::FaultyFileSystem files({fault});
        EXPECT_EQ(export_archive(fixture.paths(), output), std::unexpected("Failed to finalize zip: " + text));
        EXPECT_EQ(corvel_core::testing::read_text(output), "an earlier archive");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fixture.temp.path()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        // The fixture's two folders and the earlier archive; a temporary file left beside the
        // output would appear as a fourth name.
        EXPECT_EQ(names, (std::vector<std::string>{"data", "out.zip", "root"}));
    }
}

TEST(CollectProfileFiles, AMissingFolderAddsNothingAndAFileOutsideTheRootIsRefused)
{
    TempDir temp;
    temp.write("elsewhere/settings_a/core_user_1.dat", "x");
    std::vector<corvel_core::ExportFile> files;

    // A profile without backups is normal, so a folder that is not there counts as success with
    // nothing added.
    EXPECT_TRUE(corvel_core::collect_profile_files(temp.path() / "root", temp.path() / "root/nothing", true, files));
    EXPECT_TRUE(files.empty());
    // The file has a name that would be packed, so it is reached and then refused, because no
    // entry name relative to the root can be made for it.
    EXPECT_EQ(
        corvel_core::collect_profile_files(temp.path() / "root", temp.path() / "elsewhere/settings_a", false, files),
        std::unexpected(std::string("prefix not found")));
}

TEST(CollectProfileFiles, NamesEntriesRelativeToTheRootWithForwardSlashesWhateverTheRootsTrailingSeparator)
{
    TempDir temp;
    const fs::path file = temp.write("root/inst/settings_a/backups/x.bak", "x");
    // The second root ends in a separator. Cutting the root off by its length alone could then
    // lose a letter of the entry name or leave a slash in front of it.
    for (const fs::path& root : {temp.path() / "root", fs::path((temp.path() / "root").string() + "/")}) {
        std::vector<corvel_core::ExportFile> files;
        ASSERT_TRUE(corvel_core::collect_profile_files(root, root / "inst/settings_a/backups", true, files));
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].relative_path, "inst/settings_a/backups/x.bak");
        // Normalised before comparing, so a difference in redundant separators does not count,
        // only which file is meant.
        EXPECT_EQ(fs::path(files[0].source).lexically_normal(), file);
    }
}

} // namespace
