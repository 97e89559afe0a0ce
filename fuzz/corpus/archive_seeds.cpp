// Export archives for the preview and import fuzzers: archives the export writes from the fuzzers' settings root
// as it is, changed and grown, and the archive tests' hand-made archives (unsafe paths, broken manifests, missing
// entries, damaged bytes).
#include "seed_dir.hpp"

#include "../settings_root_fixture.hpp"

#include <corvel_core/archive/archive_export.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"
#include "corvel-core/tests/testing/zip_archives.hpp"

#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvel_core::testing::TempDir;
using corvel_core::testing::ZipEntry;

// The export of the fixture's folder after `change` ran on it.
template <class Change> std::string exported(Change change)
{
    // Everything happens inside one temporary folder, in a fixed order: fixture, change, export,
    // read. The change has to come before the export, because the manifest and entries are taken
    // from the folder as it stands then.
    TempDir temp;
    const fs::path folder = temp.path() / "import";
    if (!write_fixture(folder))
        throw std::runtime_error("cannot write the fixture");
    // The callback gets the folder relative to `temp`, as temp.write expects. Code that calls the
    // filesystem directly has to put temp.path() in front, or the path would resolve against the
    // working directory.
    change(temp, fs::path("import"));
    // The archive lies beside the exported folder, not in it, so the export cannot pick up its own
    // output.
    const fs::path archive = temp.path() / "export.zip";
    if (!corvel_core::export_archive(fixture_paths(folder), archive))
        throw std::runtime_error("cannot export the corpus archive");
    return corvel_core::testing::read_text(archive);
}

// An archive of the entries, with a manifest listing them unless `with_manifest` is false; the named entry's
// CRC-32 damaged when one is given.
std::string hand_made(const std::vector<ZipEntry>& entries, bool with_manifest = true,
                      const std::string& bad_crc_entry = "")
{
    TempDir temp;
    const fs::path archive = temp.path() / "export.zip";
    // Pass false when the entries already bring their own manifest.json, or when the archive
    // should have none; otherwise a generated manifest is written with them.
    if (with_manifest)
        corvel_core::testing::write_export(archive, entries);
    else
        corvel_core::testing::write_zip(archive, entries);
    // The damage is done to the finished zip, so the manifest still describes the intact entry. An
    // empty name means no damage.
    if (!bad_crc_entry.empty())
        corvel_core::testing::corrupt_crc(archive, bad_crc_entry);
    return corvel_core::testing::read_text(archive);
}

std::vector<std::string> archives()
{
    // The trailing slash is needed, because entry names below are made by plain string
    // concatenation. On disk the profile sits under "eve/", but the hand-made entry names start at
    // the server folder.
    const std::string profile = "tranquility/settings_Default/";
    std::vector<std::string> list;
    list.push_back(exported([](const TempDir&, const fs::path&) {}));
    // Rewrites files of both kinds, empties prefs.ini and adds a file in a folder with a non-ASCII
    // name. The character file gets filler exactly as long as the encoded sample settings, so a
    // comparison by size alone could not tell those two apart.
    list.push_back(exported([&](const TempDir& temp, const fs::path& folder) {
        temp.write(folder / "eve" / profile / "core_user_1001.dat", "account 1001, changed");
        temp.write(folder / "eve" / profile / "prefs.ini", "");
        temp.write(folder / "eve" / profile / "backups/manual_user_1001_1700000000.bak", "changed backup");
        temp.write(folder / "data/aliases.json", "{\n  \"1001\": \"Renamed\"\n}");
        temp.write(
            folder / "eve" / profile / "core_char_90000002.dat",
            std::string(corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings()).size(), '\x7e'));
        temp.write(folder / "eve/singularity/settings_Test \xE4\xB8\xAD/core_char_90000003.dat", "non-ASCII folder");
    }));
    // The removal comes first, so the tranquility files are gone from the export and the serenity
    // files are added to what is left.
    list.push_back(exported([&](const TempDir& temp, const fs::path& folder) {
        fs::remove_all(temp.path() / folder / "eve/tranquility");
        temp.write(folder / "eve/serenity/settings_Other/core_user_2002.dat", "only new files");
        temp.write(folder / "eve/serenity/settings_Other/backups/pre-copy_user_2002_1700000001.bak", "new backup");
    }));
    // Here the aliases file is absent, and the account file holds real encoded settings instead of
    // plain text.
    list.push_back(exported([&](const TempDir& temp, const fs::path& folder) {
        fs::remove(temp.path() / folder / "data/aliases.json");
        const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
        temp.write(folder / "eve" / profile / "core_user_1001.dat", std::string(bytes.begin(), bytes.end()));
    }));

    const ZipEntry user{profile + "core_user_1001.dat", "account 1001 from the archive"};
    const ZipEntry aliases{"aliases.json", "{\"1001\": \"Imported\"}"};
    // Each unsafe name gets an archive of its own next to an ordinary entry, so one manifest mixes
    // both. "tranquility/../../up.dat" goes down one folder and up two, ending one level above the
    // root.
    for (const char* unsafe : {"../outside.dat", "/absolute.dat", "\\\\server\\share\\x.dat", "C:evil.dat",
                               "./lead.dat", "tranquility/../../up.dat", "tranquility\\..\\..\\up.dat"})
        list.push_back(hand_made({user, {unsafe, "escape"}}));
    list.push_back(hand_made({{"tranquility//settings_Default/./core_char_1.dat", "doubled separators"}, aliases}));
    // The manifest lists the same file twice while the zip holds it once. It is passed as an
    // entry, hence the false.
    list.push_back(hand_made({user, {"manifest.json", corvel_core::testing::manifest_text({user, user})}}, false));
    list.push_back(hand_made({{"tranquility", "a file where a folder is"}}));
    // "new/a" is both a file and the parent folder of "new/a/b", so the two cannot both exist on
    // disk.
    list.push_back(hand_made({{"new/a", "file"}, {"new/a/b", "below a file"}}));
    list.push_back(hand_made({{"", "the root itself"}}));
    list.push_back(hand_made({user, aliases}, false));
    list.push_back(hand_made({user, {"manifest.json", "{\"app_version\": \"0.8.1\", \"timestamp\": 1}"}}, false));
    list.push_back(
        hand_made({{"manifest.json", R"({"app_version":"0.8.1","timestamp":1,"timestamp":2,"files":[]})"}}, false));
    list.push_back(hand_made({{"manifest.json", R"({"app_version":"0.8.1","timestamp":-1,"files":[]})"}}, false));
    list.push_back(hand_made({{"manifest.json", "{\"app_version\":\"\xFF\",\"timestamp\":1,\"files\":[]}"}}, false));
    // The manifest names a file the zip does not hold, with a hash of two digits where a SHA-256
    // has 64.
    list.push_back(hand_made(
        {{"manifest.json",
          R"({"app_version":"0.8.1","timestamp":1,"files":[{"relative_path":"missing.dat","sha256":"00"}]})"}},
        false));
    // The last argument must equal the entry's full name, profile included.
    list.push_back(
        hand_made({user, {profile + "core_char_5.dat", "fails its check"}}, true, profile + "core_char_5.dat"));
    return list;
}

} // namespace

void write_archive_seeds(const std::filesystem::path& corpus)
{
    SeedDir preview(corpus, "corvel_archive_preview");
    SeedDir import(corpus, "corvel_archive_import");
    // Both folders get the same archives in the same order, so archive-n has the same bytes in
    // each.
    for (const std::string& archive : archives()) {
        preview.add("archive", archive);
        import.add("archive", archive);
    }
    // The counter runs on across kinds, so these two take the number after the last archive. The
    // bytes start with the zip end-of-directory signature but lack the rest of that record.
    preview.add("not-a-zip", "PK\x05\x06 not a zip");
    import.add("empty", "");
}
