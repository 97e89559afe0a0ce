/*
 * Pins down how names and numbers are read before the rest of the settings code relies on them:
 * which server a folder name means, what kind and id a settings file name carries, which folders
 * are profiles, and which ids count as player characters. Most tests run a table of inputs against
 * exact results and need no disk. The profile test alone builds a real folder tree in a temporary
 * directory. Refusals are compared by their exact error text, so rewording a message breaks these
 * tests.
 */
#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvel_core;

namespace {

// The word may stand anywhere in the name and in any case. When two servers match, their position
// in the text does not decide: "singularity_tranquility_backup" gives Tranquility although
// singularity comes first.
TEST(ServerFromFolderName, FirstServerWordInServerOrderWins)
{
    const struct {
        const char* folder;
        std::optional<GameServer> server;
    } cases[] = {
        {"tq_TRANQUILITY", GameServer::Tranquility},
        {"Tranquility2", GameServer::Tranquility},
        {"singularity_tranquility_backup", GameServer::Tranquility},
        {"c_eve_sharedcache_SiNgUlArItY", GameServer::Singularity},
        {"thunderdome", GameServer::Thunderdome},
        {"x_serenity_y", GameServer::Serenity},
        {"tranquil", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server_from_folder_name(c.folder), c.server) << c.folder;
}

// The prefix, the kind and the ".dat" ending are matched by case. The kind ends at the next
// underscore and the id is all that follows, so "core_user_1_2.dat" gives "1_2". An empty id
// passes, as nothing here requires the id to be a number.
TEST(ParseSettingsFileName, KindsIdsAndRefusals)
{
    const struct {
        const char* path;
        std::optional<SettingsKind> kind;
        // Holds the expected id when kind is set, otherwise the exact error text.
        const char* id_or_error;
    } cases[] = {
        {"/a/settings_Default/core_user_123.dat", SettingsKind::User, "123"},
        {"core_char_95000001.dat", SettingsKind::Char, "95000001"},
        {"core_user_.dat", SettingsKind::User, ""},
        {"core_user_1_2.dat", SettingsKind::User, "1_2"},
        {"core_user.dat", std::nullopt, "Invalid settings file format"},
        {"core_.dat", std::nullopt, "Invalid settings file format"},
        {"core_foo_1.dat", std::nullopt, "Unknown settings type"},
        {"core_USER_7.dat", std::nullopt, "Unknown settings type"},
        {"core.dat", std::nullopt, "Invalid settings file"},
        {"prefs.ini", std::nullopt, "Invalid settings file"},
        {"core_user_1.DAT", std::nullopt, "Invalid settings file"},
        {"/a/b/", std::nullopt, "Invalid filename"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_settings_file_name(c.path);
        if (c.kind) {
            // Stops at a failure because reading the kind or id of a failed result would be
            // undefined. The error is streamed only when the assertion fails, so it is never asked
            // of a success.
            ASSERT_TRUE(parsed.has_value()) << c.path << ": " << parsed.error();
            EXPECT_EQ(parsed->kind, *c.kind) << c.path;
            EXPECT_EQ(parsed->id, c.id_or_error) << c.path;
        }
        else {
            ASSERT_FALSE(parsed.has_value()) << c.path;
            EXPECT_EQ(parsed.error(), c.id_or_error) << c.path;
        }
    }
    // Prefix and ending are right here, yet a name that cannot be turned into text is refused with
    // the same error as a path without a file name.
    const auto not_text =
        parse_settings_file_name(corvel_core::testing::name_that_is_not_text("/a/core_user_", ".dat"));
    EXPECT_EQ(not_text, std::unexpected(std::string("Invalid filename")));
}

// The prefix is compared by case and nothing has to follow it, so "settings_" itself is a profile
// while "Settings_Upper" is not.
TEST(ProfileFolders, DirectoriesStartingWithSettingsPrefixOnly)
{
    corvel_core::testing::TempDir dir;
    dir.make_dir("install/settings_Default");
    dir.make_dir("install/settings_");
    dir.make_dir("install/settings_settings_Main");
    dir.make_dir("install/Settings_Upper");
    dir.make_dir("install/settings"); // 8 bytes: too short
    dir.make_dir("install/cache");
    dir.write("install/settings_file", "not a folder");
#ifdef _WIN32
    const std::vector<std::string> linked; // the C++ library makes no links on Windows
#else
    // Wine cannot store a name with an unpaired surrogate on the disk; the name rule is tested in the test above.
    std::filesystem::create_directories(corvel_core::testing::name_that_is_not_text(
        platform::path_text(dir.path() / "install" / "settings_"), "not_text"));
    // A link is judged by what it leads to, so this one counts as a profile and the dangling one
    // below does not.
    std::filesystem::create_directory_symlink(dir.path() / "install/settings_Default",
                                              dir.path() / "install/settings_Linked");
    std::filesystem::create_directory_symlink(dir.path() / "nowhere", dir.path() / "install/settings_Dangling");
    const std::vector<std::string> linked{"settings_Linked"};
#endif

    std::vector<std::string> names;
    for (const auto& folder : profile_folders(dir.path() / "install"))
        names.push_back(platform::path_text(folder.filename()));
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::ranges::sort(names);
    std::vector<std::string> expected{"settings_", "settings_Default", "settings_settings_Main"};
    expected.insert(expected.end(), linked.begin(), linked.end());
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(profile_folders(dir.path() / "missing").empty());
}

// The threshold is inclusive: 90000000 is accepted and 89999999 is not. An id one above the
// largest signed 64-bit value gives no result instead of wrapping to a negative number.
TEST(PlayerCharacterId, CharacterFilesOfTheTwoWebServersAboveTheThreshold)
{
    const struct {
        SettingsKind kind;
        GameServer server;
        const char* id;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {SettingsKind::Char, GameServer::Singularity, "95000001", 95000001},
        {SettingsKind::Char, GameServer::Singularity, "+95000001", 95000001},
        {SettingsKind::Char, GameServer::Tranquility, "90000000", 90000000},
        {SettingsKind::Char, GameServer::Tranquility, "89999999", std::nullopt},
        {SettingsKind::Char, GameServer::Serenity, "95000001", std::nullopt},
        {SettingsKind::Char, GameServer::Thunderdome, "95000001", std::nullopt},
        {SettingsKind::User, GameServer::Tranquility, "95000001", std::nullopt},
        {SettingsKind::Char, GameServer::Tranquility, "9223372036854775808", std::nullopt},
        {SettingsKind::Char, GameServer::Tranquility, "95000001x", std::nullopt},
    };
    for (const auto& c : cases) {
        SettingsFile file;
        file.kind = c.kind;
        file.server = c.server;
        file.id = c.id;
        EXPECT_EQ(file.player_character_id(), c.expected) << c.id;
    }
}

TEST(DecimalParsers, SignsDigitsAndOverflow)
{
    EXPECT_EQ(parse_unsigned_decimal("18446744073709551615"), 18446744073709551615ULL);
    EXPECT_EQ(parse_unsigned_decimal("18446744073709551616"), std::nullopt);
    EXPECT_EQ(parse_unsigned_decimal("+7"), 7u);
    // The whole text must be digits after at most one plus: no leading space is skipped and no
    // valid beginning such as the 7 of "7a" is taken.
    for (const char* bad : {"", "+", "-7", "7a", " 7", "++7"})
        EXPECT_EQ(parse_unsigned_decimal(bad), std::nullopt) << bad;
    // The magnitude of the smallest value is one more than the largest positive one, so parsing
    // the digits as a positive signed number and negating afterwards would fail here.
    EXPECT_EQ(parse_signed_decimal("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parse_signed_decimal("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(parse_signed_decimal("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(parse_signed_decimal("-"), std::nullopt);
}

} // namespace
