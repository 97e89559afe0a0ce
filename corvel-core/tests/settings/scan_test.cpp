/*
 * Builds settings folders on disk, scans them and compares the servers, profiles, files and
 * backups that come back with what was written. SettingsTree supplies a root and the AppPaths
 * pointing at it; the two tests about unusual paths assemble their own. The local helpers shorten
 * the scan call and reduce results to plain lists of names or ids. Cases differ in which folders
 * exist, when files were last written and which folder listings are made to fail. Several scan
 * more than once, changing the disk in between, so the order of their steps matters.
 */
#include <corvel_core/copy/copy.hpp>
#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/scan.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

using namespace corvel_core;
using corvel_core::testing::copy_settings_file_count;
using corvel_core::testing::SettingsTree;

namespace {

// The file and folder names as the platform lists them, to pick which of two folders comes later.
std::vector<std::string> listing_order(const std::filesystem::path& folder)
{
    // Names are kept in the order the iterator yields them and are not sorted: that order is
    // unspecified by the standard, and it is exactly what the caller needs to learn.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Keeps the order of the files as given, so comparing the returned list checks the scan's sorting
// as well as which files it found.
std::vector<std::string> ids(const std::vector<SettingsFile>& files)
{
    std::vector<std::string> result;
    result.reserve(files.size());
    for (const auto& file : files)
        result.push_back(file.id);
    return result;
}

// Reads the disk afresh on every call, so a test can change the tree and call it again to see the
// effect.
Result<ScanResult> scan(const SettingsTree& tree)
{
    return scan_settings(tree.app_paths());
}

TEST(ScanSettings, GeneratedRootIsFoundExactlyAndSorted)
{
    // Four installs of five profiles with fifty files each, a thousand in all. Servers, profiles
    // and ids are all written out of order, so sorted output cannot come from the writing order.
    SettingsTree tree;
    // The server word may stand at the start, at the end or in the middle of a folder name, and in
    // capitals: each of these four must still be matched to its server.
    const char* installs[] = {"serenity", "c_tq_tranquility", "thunderdome_x", "Singularity"};
    for (const char* install : installs)
        for (int p = 4; p >= 0; --p)
            for (int f = 0; f < 50; ++f) {
                // 37 and 101 share no factor, so the fifty ids are distinct and no file overwrites
                // another. Odd steps give char files and even ones user files, 25 of each. The
                // char ids begin 90000037, 90000010, so they are not written in ascending order.
                const std::string name = std::string("core_") + (f % 2 ? "char" : "user") + "_" +
                                         std::to_string(90000000 + f * 37 % 101) + ".dat";
                tree.write(std::string(install) + "/settings_P" + std::to_string(p) + "/" + name, "x");
            }
    const auto result = scan(tree);
    // ASSERT leaves the test at once, which keeps the dereferences below from running on a failed
    // result; EXPECT would carry on into them.
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->servers.size(), 4u);
    for (std::size_t s = 0; s < 4; ++s) {
        const ServerInstall& server = result->servers[s];
        // Servers come in the order of ALL_GAME_SERVERS, whatever their folders are called or when
        // they were made. Serenity was written first here, yet it is not first in the result.
        EXPECT_EQ(server.server, ALL_GAME_SERVERS[s]);
        ASSERT_EQ(server.profiles.size(), 5u);
        for (std::size_t p = 0; p < 5; ++p) {
            const Profile& profile = server.profiles[p];
            // The profile name is the folder name without its prefix: settings_P0 gives P0. The
            // folders were made from P4 down to P0, so ascending names show that the scan sorts
            // them.
            EXPECT_EQ(profile.name, "P" + std::to_string(p));
            EXPECT_EQ(profile.users.size(), 25u);
            EXPECT_EQ(profile.chars.size(), 25u);
            EXPECT_TRUE(std::ranges::is_sorted(ids(profile.users)));
            EXPECT_TRUE(std::ranges::is_sorted(ids(profile.chars)));
            for (const auto& file : profile.chars) {
                EXPECT_EQ(file.kind, SettingsKind::Char);
                EXPECT_EQ(file.server, server.server);
                EXPECT_EQ(file.profile, profile.name);
                // With no alias saved and no character information applied, the id itself is what
                // gets displayed.
                EXPECT_EQ(file.display_name, file.id);
                EXPECT_EQ(file.path,
                          (std::filesystem::path(profile.path) / ("core_char_" + file.id + ".dat")).string());
                EXPECT_GT(file.modified, 1600000000u);
            }
        }
    }
    EXPECT_TRUE(result->backups.empty());
}

TEST(ScanSettings, FileNamesProfilesAndIdOrder)
{
    SettingsTree tree;
    // Only four of these ten count as settings files: +7 as a user, and 0, 100 and 99 as
    // characters. A minus sign, an empty id, a second underscore, capitals in the kind, another
    // file name and 18446744073709551616, which is one more than 64 unsigned bits can hold, each
    // rule a name out.
    for (const char* name : {"core_user_+7.dat", "core_char_0.dat", "core_user_-7.dat", "core_user_.dat",
                             "core_user_7_8.dat", "core_USER_7.dat", "core_char_100.dat", "core_char_99.dat",
                             "prefs.ini", "core_user_18446744073709551616.dat"})
        tree.write(std::string("tranquility/settings_settings_Main/") + name, "x");
    std::filesystem::create_directories(tree.root() / "tranquility/settings_settings_Main/core_user_9.dat");
    tree.profile("tranquility", ""); // "settings_" alone

    const auto result = scan(tree);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 1u);
    const auto& profiles = result->servers[0].profiles;
    ASSERT_EQ(profiles.size(), 2u);
    // The empty name sorts before Main. For the other folder the repeated prefix is removed both
    // times, so settings_settings_Main is shown as Main and not as settings_Main.
    EXPECT_EQ(profiles[0].name, "");
    EXPECT_EQ(profiles[1].name, "Main");
    // A folder under a settings file's name is no file.
    EXPECT_EQ(ids(profiles[1].users), (std::vector<std::string>{"+7"}));
    // As numbers the order would be 0, 99, 100. Compared as text, "100" precedes "99" because '1'
    // is below '9'.
    EXPECT_EQ(ids(profiles[1].chars), (std::vector<std::string>{"0", "100", "99"})); // byte order of the id text
}

TEST(ScanSettings, OfTwoInstallsOfOneServerTheRecentlyWrittenOneIsKept)
{
    // Both ways round, so one of them lists the old folder after the live one, whatever the listing order.
    const struct {
        const char* old_folder;
        const char* live_folder;
    } cases[] = {{"c_ccp_eve_tq_tranquility", "c_eve_sharedcache_tq_tranquility"},
                 {"c_eve_sharedcache_tq_tranquility", "c_ccp_eve_tq_tranquility"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.live_folder);
        SettingsTree tree;
        const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::days(2284);
        // The old install gets three files against two in the live one, so choosing by the number
        // of files would pick the wrong folder.
        for (const char* id : {"1", "2", "3"}) {
            tree.write(std::string(c.old_folder) + "/settings_Default/core_user_" + id + ".dat", "x");
            // The time has to be set after the write, since writing the file stamps it with the
            // current time.
            std::filesystem::last_write_time(
                tree.root() / c.old_folder / "settings_Default" / ("core_user_" + std::string(id) + ".dat"), long_ago);
        }
        tree.write(std::string(c.live_folder) + "/settings_Default/core_user_7.dat", "x");
        tree.write(std::string(c.live_folder) + "/settings_PvP/core_char_95000001.dat", "x");
        // A folder of the server that holds no profile is no install to point at.
        std::filesystem::create_directories(tree.root() / "tranquility_empty");

        const auto result = scan(tree);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->servers.size(), 1u);
        const auto& server = result->servers[0];
        EXPECT_EQ(std::filesystem::path(server.path).filename(), c.live_folder);
        ASSERT_EQ(server.profiles.size(), 2u);
        EXPECT_EQ(server.profiles[1].name, "PvP");
        // The install that lost is still reported, by its full path. The list holds that one
        // folder only, so tranquility_empty is not counted as an older install either.
        EXPECT_EQ(server.older_installs, (std::vector<std::string>{platform::path_text(tree.root() / c.old_folder)}));
    }
}

TEST(ScanSettings, InstallsWrittenAtTheSameTimeAreChosenByPathNotListing)
{
    SettingsTree tree;
    // Taken once and used for both folders: reading the clock separately for each could give two
    // different times, and then there would be no tie to break.
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::days(1);
    // The folder expected to lose is created first, so simply keeping the first one made would not
    // pass.
    for (const char* folder : {"tranquility_b", "tranquility_a"}) {
        tree.write(std::string(folder) + "/settings_Default/core_user_1.dat", "x");
        std::filesystem::last_write_time(tree.root() / folder / "settings_Default/core_user_1.dat", when);
    }
    const auto result = scan(tree);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 1u);
    EXPECT_EQ(std::filesystem::path(result->servers[0].path).filename(), "tranquility_a");
    EXPECT_EQ(result->servers[0].older_installs,
              (std::vector<std::string>{platform::path_text(tree.root() / "tranquility_b")}));
}

TEST(ScanSettings, LaterInstallWithoutProfilesDoesNotHideTheLiveOne)
{
    SettingsTree tree;
    // Both folders have to exist before the listing is read, because their relative order is only
    // known once the platform lists them together.
    std::filesystem::create_directories(tree.root() / "tranquility_a");
    std::filesystem::create_directories(tree.root() / "tranquility_b");
    // The profiles go into the folder listed first, so the empty one comes later.
    const auto first = listing_order(tree.root()).front();
    tree.write(first + "/settings_Main/core_user_1.dat", "x");
    // Checks the setup, not the scan: had writing the profile changed the listing order, the empty
    // folder would no longer come later and the test would prove nothing.
    ASSERT_EQ(listing_order(tree.root()).front(), first);

    const auto result = scan(tree);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 1u);
    EXPECT_EQ(std::filesystem::path(result->servers[0].path).filename(), first);
    EXPECT_EQ(result->servers[0].profiles.size(), 1u);
}

TEST(ScanSettings, InstallWithoutProfileFoldersIsLeftOut)
{
    SettingsTree tree;
    // A well-formed settings file is not enough, because cache does not carry the profile folder
    // prefix. Serenity is therefore left without a profile and drops out of the result.
    tree.write("serenity/cache/core_user_1.dat", "x");
    tree.write("singularity/settings_Default/core_user_1.dat", "x");
    tree.write("tranquility.txt", "a file, not an install");
    const auto result = scan(tree);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 1u);
    EXPECT_EQ(result->servers[0].server, GameServer::Singularity);
}

TEST(ScanSettings, BracketFlagOfTheInstall)
{
    SettingsTree tree;
    tree.write("tranquility/settings_A/prefs.ini", "bracketsAlwaysShowShipText=0");
    tree.write("tranquility/settings_B/prefs.ini", "bracketsAlwaysShowShipText=1");
    tree.write("serenity/settings_A/prefs.ini", "bracketsAlwaysShowShipText=0");
    const auto result = scan(tree);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 2u);
    // One profile with the flag set is enough for the whole install: settings_A says 0, settings_B
    // says 1, and the result is true. Serenity's only profile says 0, so it stays false.
    EXPECT_TRUE(result->servers[0].brackets_always_show_ship_text);
    EXPECT_FALSE(result->servers[1].brackets_always_show_ship_text);
}

TEST(ScanSettings, BackupsNewestFirstFromEveryFolderUnderTheRoot)
{
    SettingsTree tree;
    tree.write("tranquility/settings_Default/core_char_95000001.dat", "x");
    tree.write("tranquility/settings_Default/backups/old_char_95000001_100.bak", "x");
    tree.write("tranquility/settings_Default/backups/new_char_95000001_300.bak", "x");
    tree.write("tranquility/settings_Default/backups/notes.txt", "x");
    tree.write("no-server-word/settings_Old/backups/orphan_user_5_200.bak", "x");
    tree.write("no-server-word/settings_Old/core_user_5.dat", "x");
    const auto result = scan(tree);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->servers.size(), 1u); // the folder without a server word gives backups, never a server
    ASSERT_EQ(result->backups.size(), 3u);
    // The key joins the label and the trailing number of the file name, so
    // new_char_95000001_300.bak becomes new_300. That number also sets the order, 300 before 200
    // before 100, and notes.txt is passed over.
    EXPECT_EQ(result->backups[0].key, "new_300");
    EXPECT_EQ(result->backups[1].key, "orphan_200");
    EXPECT_EQ(result->backups[2].key, "old_100");
    // The owner is found by kind and id among the scanned files. The character file 95000001 is
    // listed, and having no alias it lends its id as the name. User 5 has a file too, but in a
    // folder that yields no server, so the orphan backup finds no owner.
    EXPECT_EQ(result->backups[0].owner_name, "95000001");
    EXPECT_FALSE(result->backups[1].owner_name); // no listed settings file of that kind and id
}

TEST(ScanSettings, AliasesThenCharacterNamesShowInFilesAndBackupOwners)
{
    SettingsTree tree;
    tree.write("tranquility/settings_Default/core_char_95000001.dat", "x");
    tree.write("tranquility/settings_Default/core_user_95000001.dat", "x");
    tree.write("serenity/settings_Default/core_char_95000001.dat", "x");
    tree.write("tranquility/settings_Default/backups/b_char_95000001_1.bak", "x");
    // Saved before the scan, because the display names below are expected to be filled in by the
    // scan itself.
    ASSERT_TRUE(save_alias(tree.app_paths(), "95000001", "Alias"));

    auto result = scan(tree);
    ASSERT_TRUE(result);
    const auto& tq = result->servers[0].profiles[0];
    EXPECT_EQ(tq.chars[0].display_name, "Alias");
    EXPECT_EQ(tq.chars[0].alias, "Alias");
    EXPECT_EQ(tq.users[0].display_name, "Alias"); // one alias for every file with the id
    EXPECT_EQ(result->backups[0].owner_name, "Alias");

    CharacterInfo info{"Pilot Name", "Corp", std::make_shared<const std::vector<std::uint8_t>>(3, 7)};
    // Updates the existing result in place, without another scan. A character name takes
    // precedence over the alias in the file's display name and in the name of the backup's owner.
    apply_character_info(*result, {{95000001, info}});
    const auto& named = result->servers[0].profiles[0];
    EXPECT_EQ(named.chars[0].display_name, "Pilot Name");
    ASSERT_TRUE(named.chars[0].character);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted above
    EXPECT_EQ(named.chars[0].character->portrait, info.portrait);             // shared, not copied
    EXPECT_EQ(named.users[0].display_name, "Alias");                          // account files keep their alias
    EXPECT_EQ(result->servers[1].profiles[0].chars[0].display_name, "Alias"); // Serenity is not asked
    EXPECT_EQ(result->backups[0].owner_name, "Pilot Name");
}

TEST(PlayerCharacterIds, SortedWithoutRepeats)
{
    SettingsTree tree;
    // Character 95000001 appears in two profiles and must be returned once.
    tree.write("tranquility/settings_A/core_char_95000001.dat", "x");
    tree.write("tranquility/settings_B/core_char_95000001.dat", "x");
    tree.write("tranquility/settings_B/core_char_92000000.dat", "x");
    tree.write("singularity/settings_A/core_char_+93000000.dat", "x");
    tree.write("singularity/settings_A/core_char_89999999.dat", "x");
    tree.write("serenity/settings_A/core_char_94000000.dat", "x");
    tree.write("tranquility/settings_A/core_user_96000000.dat", "x");
    const auto result = scan(tree);
    ASSERT_TRUE(result);
    // The plus sign is dropped when +93000000 becomes a number. Left out are 89999999, the
    // character on Serenity and the id that belongs to a user file. Singularity's characters are
    // included alongside Tranquility's.
    EXPECT_EQ(player_character_ids(*result), (std::vector<std::int64_t>{92000000, 93000000, 95000001}));
}

// A player whose user name is not ASCII keeps the game's settings below a folder named after it: every path the
// library takes or gives there names that folder exactly, whatever the system's code page.
TEST(ScanSettings, FindsBackUpsAndCopiesSettingsUnderAUserNameThatIsNotAscii)
{
    corvel_core::testing::TempDir dir;
    // Assembled as UTF-8 text and turned into a path by path_from_text. Building a
    // std::filesystem::path straight from a narrow string would, on Windows, read the bytes in the
    // system's code page and name another folder.
    const std::string root_text =
        platform::path_text(dir.path()) + "/Users/J\xC3\xB6rg \xE7\x8E\xA9\xE5\xAE\xB6/AppData/Local/CCP/EVE";
    const auto profile = platform::path_from_text(root_text) / "c_tq_tranquility" / "settings_Default";
    std::filesystem::create_directories(profile);
    const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
    for (const char* name : {"core_user_1.dat", "core_char_95000001.dat"})
        ASSERT_EQ(write_file(profile / name, bytes), Result<void>());

    const auto found = scan_settings(AppPaths{dir.path() / "data", platform::path_from_text(root_text)});
    ASSERT_TRUE(found) << found.error();
    ASSERT_EQ(found->servers.size(), 1u);
    ASSERT_EQ(found->servers[0].profiles.size(), 1u);
    const Profile& scanned = found->servers[0].profiles[0];
    // Compared as paths and not as strings, since on Windows the two may differ in their
    // separators and still name the same folder.
    EXPECT_EQ(platform::path_from_text(scanned.path), profile);
    ASSERT_EQ(scanned.users.size(), 1u);
    const std::string user_file = scanned.users[0].path;
    EXPECT_EQ(platform::path_from_text(user_file), profile / "core_user_1.dat");

    // The path goes back in exactly as the scan returned it, so this checks that the library's own
    // text leads to the same file again.
    const auto backup = create_backup(platform::path_from_text(user_file), "before");
    ASSERT_TRUE(backup) << backup.error().reason;
    // The backup lands in a backups folder beside the file, its name made of the label, kind, id
    // and creation time, the same pattern that the scan reads.
    EXPECT_EQ(platform::path_from_text(backup->path),
              profile / "backups" / ("before_user_1_" + std::to_string(backup->created) + ".bak"));
    const std::string copy_text = platform::path_text(profile / "core_user_2.dat");
    EXPECT_EQ(copy_settings_file_count(user_file, std::vector{copy_text}), 1u);
    EXPECT_EQ(read_file_bytes(platform::path_from_text(copy_text)), bytes);
}

// Windows' file calls stop at MAX_PATH (260) unless the program asks for more: a root of 238 characters, whose
// install and profile folders and files all lie beyond that, is scanned, backed up into and written like any other.
TEST(ScanSettings, ARootWhoseFilesLieBeyondTheOldWindowsPathLimitIsScannedBackedUpAndWritten)
{
    corvel_core::testing::TempDir dir;
    auto root = dir.path() / "Users" / platform::path_from_text("J\xC3\xB6rg \xE7\x8E\xA9\xE5\xAE\xB6");
    // Each round adds 41 characters, a separator and 40 letters, so the loop ends with 190 to 230.
    // The last folder then fills up to 238 with its own separator: from 60 the sizes run 101, 142,
    // 183, 224, and 13 more letters make 224 + 1 + 13 = 238. The starting path must not be longer
    // than 237, or the subtraction would wrap around.
    while (root.native().size() < 190)
        root /= std::string(40, 'd');
    root /= std::string(237 - root.native().size(), 'e');
    const auto profile = root / "c_ccp_eve_tq_tranquility" / "settings_Default";
    std::filesystem::create_directories(profile);
    const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
    for (const char* name : {"core_user_1.dat", "core_char_95000001.dat"})
        ASSERT_EQ(write_file(profile / name, bytes), Result<void>());
    // Guards the setup: 238 for the root, 25 for the install, 17 for the profile and 16 for the
    // file make 296. If shorter names were ever used here, the test would no longer reach past the
    // limit.
    ASSERT_GT((profile / "core_user_1.dat").native().size(), 260u);

    const AppPaths paths{dir.path() / "data", root};
    const auto found = scan_settings(paths);
    ASSERT_TRUE(found) << found.error();
    ASSERT_EQ(found->servers.size(), 1u) << (found->empty_reason ? found->empty_reason->path : "");
    ASSERT_EQ(found->servers[0].profiles.size(), 1u);
    const Profile& scanned = found->servers[0].profiles[0];
    ASSERT_EQ(ids(scanned.users), (std::vector<std::string>{"1"}));
    ASSERT_EQ(ids(scanned.chars), (std::vector<std::string>{"95000001"}));
    EXPECT_EQ(platform::path_from_text(scanned.users[0].path), profile / "core_user_1.dat");

    const auto backup = create_backup(profile / "core_user_1.dat", "deep");
    ASSERT_TRUE(backup) << backup.error().reason;
    const std::string copy_text = platform::path_text(profile / "core_user_2.dat");
    EXPECT_EQ(copy_settings_file_count(scanned.users[0].path, std::vector{copy_text}), 1u);
    EXPECT_EQ(read_file_bytes(platform::path_from_text(copy_text)), bytes);

    // The second scan must find what was written in between, the copied user file and the backup,
    // so reading beyond the limit is checked on the library's own output too.
    const auto again = scan_settings(paths);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(ids(again->servers[0].profiles[0].users), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(again->backups.size(), 1u);
    EXPECT_EQ(again->backups[0].path, backup->path);
    // Nothing of the writes is left beside the files: no journal, lock or staged copy.
    const auto left = platform::list_folder(profile);
    ASSERT_TRUE(left) << left.error();
    EXPECT_EQ(left->size(), 4u); // the two files, the copy and the backups folder
}

// A root that exists but shows no server says why: what it lacks, or the folder that could not be read.
TEST(ScanSettings, ARootThatGivesNoServerSaysWhy)
{
    using Kind = EmptyRootReason::Kind;
    SettingsTree tree;
    std::filesystem::create_directories(tree.root());
    const auto root_text = platform::path_text(tree.root());
    // Uses EXPECT because ASSERT contains a plain return, which does not compile in a lambda that
    // returns a value. A failed scan therefore gives nullopt, which matches none of the expected
    // reasons.
    const auto reason = [&] {
        const auto scanned = scan(tree);
        EXPECT_TRUE(scanned && scanned->servers.empty());
        return scanned ? scanned->empty_reason : std::nullopt;
    };

    EXPECT_EQ(reason(), (EmptyRootReason{Kind::no_install_folder, root_text, {}}));
    tree.write("no-server-word/settings_Default/core_user_1.dat", "x");
    // A folder without a server word changes nothing, even with a proper profile inside: the
    // reason still names the root.
    EXPECT_EQ(reason(), (EmptyRootReason{Kind::no_install_folder, root_text, {}}));

    tree.write("tranquility/cache/core_user_1.dat", "x");
    const auto install = platform::path_text(tree.root() / "tranquility");
    // Once a folder matches a server, the reason names that install instead of the root, as this
    // is where something is lacking.
    EXPECT_EQ(reason(), (EmptyRootReason{Kind::no_profile_folder, install, {}}));

    {
        // Only the install's listing fails, while the root can still be read. The scan therefore
        // succeeds and reports the platform's text in its reason, unlike a failed listing of the
        // root, which is an error. The fault ends with the block, so the later scan reads the
        // folder normally.
        corvel_core::testing::FaultyFileSystem files(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::list,
                                         (tree.root() / "tranquility").generic_string())
                 .failing(corvel_core::testing::Fault::always)});
        EXPECT_EQ(reason(), (EmptyRootReason{Kind::unreadable_folder, install,
                                             corvel_core::testing::fault_text(std::errc::io_error)}));
    }

    tree.write("tranquility/settings_Default/core_user_1.dat", "x");
    const auto served = scan(tree);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->servers.size(), 1u);
    // The reason is present only while there is no server to show; the other folder without a
    // server word does not bring it back.
    EXPECT_FALSE(served->empty_reason);
}

TEST(ScanSettings, RootConditions)
{
    SettingsTree tree;
    tree.write("tranquility/settings_Default/core_user_1.dat", "x");
    AppPaths paths = tree.app_paths();

    // A root that exists but cannot be listed fails with the platform's text and the folder.
    {
        // The fault lasts until the closing brace, and the same paths are used again after it, so
        // the second scan shows that a failed listing is not remembered.
        corvel_core::testing::FaultyFileSystem files(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::list, tree.root().generic_string())
                 .failing(corvel_core::testing::Fault::always)});
        const auto unlisted = scan_settings(paths);
        ASSERT_FALSE(unlisted);
        EXPECT_EQ(unlisted.error(), "Failed to read folder: " + corvel_core::testing::fault_text(std::errc::io_error) +
                                        " (" + platform::path_text(tree.root()) + ")");
    }
    // Listed the next time, it is scanned again.
    const auto listed = scan_settings(paths);
    ASSERT_TRUE(listed) << listed.error();
    EXPECT_EQ(listed->servers.size(), 1u);
}

// Where no settings folder is given, the default one under the local application data folder; on Windows that is
// the shell's known folder, which a test cannot point elsewhere.
TEST(ScanSettings, DefaultRootConditions)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows answers from the shell's known folders";
#else
    corvel_core::testing::ScopedEnvironment env;
    SettingsTree tree;
    AppPaths paths = tree.app_paths();

    // A missing default root is an empty result, not an error.
    paths.eve_path = tree.root() / "missing";
    // Neither the given root nor the default one exists at this point, and both lists come back
    // empty.
    const auto empty = scan_settings(paths);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->servers.empty() && empty->backups.empty());

    std::filesystem::create_directories(env.local() / "CCP");
    // The temporary stream is closed at the end of this statement, so the file is already on disk
    // when the scan starts.
    std::ofstream(env.local() / "CCP/EVE") << "a file";
    // The given path is still the missing one, yet the error names the default folder: a root that
    // does not exist makes the scan fall back to the default. There a file stands in the folder's
    // place, and that is an error, not an empty result.
    const auto unlisted = scan_settings(paths);
    ASSERT_FALSE(unlisted);
    EXPECT_EQ(unlisted.error(), "Failed to read folder: " + corvel_core::testing::file_in_place_of_folder_text() +
                                    " (" + platform::path_text(env.local() / "CCP/EVE") + ")");

    // Both have to go, since by the XDG convention an unset XDG_DATA_HOME falls back to a folder
    // under HOME. With neither, no default root can be formed, and that is reported as an error,
    // unlike a default root that is merely missing.
    env.unset("XDG_DATA_HOME");
    env.unset("HOME");
    EXPECT_EQ(scan_settings(paths).error(), "EVE settings directory not found");
#endif
}

} // namespace
