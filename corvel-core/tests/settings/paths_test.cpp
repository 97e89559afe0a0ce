#include <corvel_core/settings/paths.hpp>
#include <corvel_core/settings/scan.hpp>
#include <corvel_core/support/platform.hpp>

#include "../../src/support/steam_libraries.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace corvel_core;
using corvel_core::testing::ScopedEnvironment;

namespace {

#ifdef _WIN32
// A folder as Windows gives it to every process in its environment when the user logs on.
std::filesystem::path logon_folder(const wchar_t* variable)
{
    const wchar_t* value = _wgetenv(variable);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}
#endif

TEST(Platform, KnownFoldersFollowTheEnvironment)
{
    ScopedEnvironment env;
    EXPECT_EQ(platform::roaming_app_data_dir(), env.roaming());
    EXPECT_EQ(platform::local_app_data_dir(), env.local());
    EXPECT_EQ(platform::downloads_dir(), env.downloads());
    EXPECT_EQ(platform::user_profile_dir(), env.home());
    EXPECT_EQ(platform::temp_dir(), env.temp());

    env.unset("XDG_CONFIG_HOME");
    env.set("XDG_DATA_HOME", "relative/path"); // XDG ignores relative values
    env.unset("XDG_DOWNLOAD_DIR");
    EXPECT_EQ(platform::roaming_app_data_dir(), env.home() / ".config");
    EXPECT_EQ(platform::local_app_data_dir(), env.home() / ".local/share");
    EXPECT_EQ(platform::downloads_dir(), env.home() / "Downloads");

    env.unset("HOME");
    EXPECT_EQ(platform::roaming_app_data_dir(), std::nullopt);
    EXPECT_EQ(platform::local_app_data_dir(), std::nullopt);
    EXPECT_EQ(platform::user_profile_dir(), std::nullopt);
}

TEST(Platform, KnownFoldersAreTheShellsOwn)
{
#ifndef _WIN32
    GTEST_SKIP() << "only Windows has the shell's known folders";
#else
    ScopedEnvironment env;
    env.unset("CORVEL_KNOWN_FOLDERS");
    const auto profile = logon_folder(L"USERPROFILE");
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(platform::roaming_app_data_dir(), logon_folder(L"APPDATA"));
    EXPECT_EQ(platform::local_app_data_dir(), logon_folder(L"LOCALAPPDATA"));
    EXPECT_EQ(platform::user_profile_dir(), profile);
    const auto downloads = platform::downloads_dir();
    ASSERT_TRUE(downloads);
    EXPECT_TRUE(std::filesystem::is_directory(*downloads)) << *downloads;
    EXPECT_NE(*downloads, profile);
    // The temporary folder follows TMP as the system's own call does, without a trailing separator.
    EXPECT_EQ(platform::temp_dir(), env.temp());
#endif
}

// The game runs on Linux only inside a Windows prefix: the first prefix holding the game's folder answers.
TEST(Platform, LocalFolderIsTheFirstWinePrefixHoldingTheGame)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows itself searches no Windows prefix";
#else
    ScopedEnvironment env;
    const auto steam = env.home() / ".steam/steam/steamapps/compatdata/8500/pfx";
    const auto second_steam = env.home() / ".local/share/Steam/steamapps/compatdata/8500/pfx";
    const auto selected = env.home() / "games/eve-prefix";
    const auto wine = env.home() / ".wine";
    const auto game_in = [](const std::filesystem::path& prefix, const char* user) {
        auto local = prefix / "drive_c/users" / user / "AppData/Local";
        std::filesystem::create_directories(local / "CCP/EVE");
        return local;
    };
    env.set("WINEPREFIX", selected.string());
    EXPECT_EQ(platform::local_app_data_dir(), env.local()) << "no prefix holds the game yet";

    // A prefix without the game's folder, or with only a part of the way, does not count.
    std::filesystem::create_directories(steam / "drive_c/users/steamuser/AppData/Local/CCP");
    EXPECT_EQ(platform::local_app_data_dir(), env.local());

    const auto in_wine = game_in(wine, "pilot");
    EXPECT_EQ(platform::local_app_data_dir(), in_wine);
    const auto in_selected = game_in(selected, "pilot");
    EXPECT_EQ(platform::local_app_data_dir(), in_selected);
    const auto in_second_steam = game_in(second_steam, "steamuser");
    EXPECT_EQ(platform::local_app_data_dir(), in_second_steam);
    const auto in_steam = game_in(steam, "steamuser");
    EXPECT_EQ(platform::local_app_data_dir(), in_steam);

    // Two users of one prefix: the first by name, whatever order the folder lists them in.
    const auto first_user = game_in(steam, "alpha");
    EXPECT_EQ(platform::local_app_data_dir(), first_user);

    // A relative WINEPREFIX is ignored like a relative XDG variable.
    std::filesystem::remove_all(env.home() / ".steam");
    std::filesystem::remove_all(env.home() / ".local/share/Steam");
    env.set("WINEPREFIX", "games/eve-prefix");
    EXPECT_EQ(platform::local_app_data_dir(), in_wine);
    EXPECT_EQ(game_settings_root(AppPaths{env.roaming(), std::nullopt}), in_wine / "CCP/EVE");
#endif
}

#ifndef _WIN32
void write_text(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Steam's libraryfolders.vdf listing `libraries` in the form Steam writes today.
void list_steam_libraries(const std::filesystem::path& steam, const std::vector<std::filesystem::path>& libraries)
{
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i)
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i].string() +
                "\"\n\t\t\"label\"\t\t\"\"\n\t}\n";
    write_text(steam / "steamapps/libraryfolders.vdf", text + "}\n");
}

// Where Steam's prefix of the game keeps the local application data, in one library.
std::filesystem::path game_in_library(const std::filesystem::path& library)
{
    auto local = library / "steamapps/compatdata/8500/pfx/drive_c/users/steamuser/AppData/Local";
    std::filesystem::create_directories(local / "CCP/EVE");
    return local;
}
#endif

// A game installed in a second Steam library, or under Flatpak's Steam, sits in that library's compatdata; the
// libraries come from Steam's steamapps/libraryfolders.vdf.
TEST(Platform, LocalFolderIsFoundInEverySteamLibrary)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows itself searches no Windows prefix";
#else
    ScopedEnvironment env;
    const auto native = env.home() / ".local/share/Steam";
    const auto flatpak = env.home() / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
    const auto second_library = env.home() / "mnt/games/Steam Library";

    list_steam_libraries(native, {native, second_library});
    const auto in_second = game_in_library(second_library);
    EXPECT_EQ(platform::local_app_data_dir(), in_second) << "the game only in the second library";
    EXPECT_EQ(game_settings_root(AppPaths{env.roaming(), std::nullopt}), in_second / "CCP/EVE");
    const auto in_native = game_in_library(native);
    EXPECT_EQ(platform::local_app_data_dir(), in_native) << "the Steam's own library before those it lists";

    std::filesystem::remove_all(native);
    const auto flatpak_library = env.home() / "flatpak-games";
    list_steam_libraries(flatpak, {flatpak, flatpak_library});
    const auto in_flatpak_library = game_in_library(flatpak_library);
    EXPECT_EQ(platform::local_app_data_dir(), in_flatpak_library) << "a library of Flatpak's Steam";
    const auto in_flatpak = game_in_library(flatpak);
    EXPECT_EQ(platform::local_app_data_dir(), in_flatpak) << "Flatpak's Steam itself";

    // Libraries nobody lists any more are not looked at; a listing that is a folder or too large adds none.
    std::filesystem::remove_all(flatpak);
    EXPECT_EQ(platform::local_app_data_dir(), env.local());
    std::filesystem::create_directories(native / "steamapps/libraryfolders.vdf");
    EXPECT_EQ(platform::local_app_data_dir(), env.local());
    const auto flatpak_listing = flatpak / "steamapps/libraryfolders.vdf";
    list_steam_libraries(flatpak, {flatpak_library});
    EXPECT_EQ(platform::local_app_data_dir(), in_flatpak_library);
    std::filesystem::resize_file(flatpak_listing, platform::STEAM_LIBRARY_FILE_LIMIT + 1);
    EXPECT_EQ(platform::local_app_data_dir(), env.local());
#endif
}

TEST(Platform, PathTextReplacesWhatIsNotText)
{
    using corvel_core::testing::name_that_is_not_text;
    EXPECT_EQ(platform::path_text(name_that_is_not_text("/a/", "b")), "/a/\xEF\xBF\xBD"
                                                                      "b");
    EXPECT_EQ(platform::file_name_text(name_that_is_not_text("/a/", "")), std::nullopt);
    EXPECT_EQ(platform::file_name_text("/a/b.dat"), "b.dat");
    EXPECT_EQ(platform::file_name_text("/a/"), std::nullopt);
}

// Every text names the path it spells and reads back the same, beyond any code page: accents, CJK, characters
// outside the Basic Multilingual Plane, drive letters and both separators.
TEST(Platform, PathTextRoundTripsEveryCharacter)
{
    for (const char* text :
         {"/home/J\xC3\xB6rg \xC3\x86r\xC3\xB8/settings_\xE4\xBD\xA0\xE5\xA5\xBD",
          "C:\\Users\\\xE7\x8E\xA9\xE5\xAE\xB6\\AppData/Local", "/\xF0\x9F\x9A\x80 ship", "core_user_1.dat"}) {
        EXPECT_EQ(platform::path_text(platform::path_from_text(text)), text);
        const auto exact = platform::exact_path_from_text(text);
        ASSERT_TRUE(exact) << text;
        EXPECT_EQ(*exact, platform::path_from_text(text));
        EXPECT_EQ(platform::file_name_text(*exact), platform::path_text(exact->filename())) << text;
    }
}

// Text that is not UTF-8 never throws out of the conversion; on Windows, where a name is UTF-16, it spells no
// file name and the checked conversion says so with the system's text.
TEST(Platform, TextThatIsNotUtf8SpellsNoWindowsName)
{
    const std::string text = "/a/core_user_\xFF.dat";
    const auto lossy = platform::path_from_text(text);
    const auto exact = platform::exact_path_from_text(text);
#ifdef _WIN32
    EXPECT_EQ(platform::path_text(lossy), "/a/core_user_\xEF\xBF\xBD.dat");
    ASSERT_FALSE(exact);
    EXPECT_EQ(exact.error(), platform::error_text(std::error_code(123, std::system_category()))); // invalid name
#else
    EXPECT_EQ(lossy.native(), text);
    EXPECT_EQ(exact, lossy);
#endif
}

TEST(AppDataDir, RoamingFolderOrTemporaryFolder)
{
    ScopedEnvironment env;
#ifdef _WIN32
    // The known folder cannot be made to fail here without redirecting the user's own.
    env.unset("CORVEL_KNOWN_FOLDERS");
    EXPECT_EQ(app_data_dir(), logon_folder(L"APPDATA") / "com.zemblor.corvel");
    EXPECT_EQ(settings_json_path("C:\\d"), std::filesystem::path("C:\\d\\settings.json"));
    return;
#endif
    EXPECT_EQ(app_data_dir(), env.roaming() / "com.zemblor.corvel");
    EXPECT_FALSE(std::filesystem::exists(app_data_dir())); // not created here
    env.unset("XDG_CONFIG_HOME");
    env.unset("HOME");
    EXPECT_EQ(app_data_dir(), env.temp() / "com.zemblor.corvel");
    EXPECT_EQ(settings_json_path("/d"), std::filesystem::path("/d/settings.json"));
}

TEST(GameSettingsRoot, ChosenFolderOnlyWhenItIsADirectory)
{
    ScopedEnvironment env;
    corvel_core::testing::TempDir dir;
    const auto chosen = dir.make_dir("chosen");
    const auto file = dir.write("file", "x");
#ifdef _WIN32
    env.unset("CORVEL_KNOWN_FOLDERS");
    const auto fallback = logon_folder(L"LOCALAPPDATA") / "CCP/EVE";
#else
    std::filesystem::create_directory_symlink(chosen, dir.path() / "link");
    const auto fallback = env.local() / "CCP/EVE";
#endif

    const struct {
        std::optional<std::filesystem::path> eve_path;
        std::filesystem::path expected;
    } cases[] = {
        {chosen, chosen},
#ifndef _WIN32
        {dir.path() / "link", dir.path() / "link"},
#endif
        {file, fallback},
        {dir.path() / "missing", fallback},
        {std::filesystem::path(""), fallback},
        {std::nullopt, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game_settings_root(AppPaths{"/data", c.eve_path}), c.expected) << c.expected;
#ifdef _WIN32
    return; // the known folder cannot be made to fail without redirecting the user's own
#endif

    env.unset("XDG_DATA_HOME");
    env.unset("HOME");
    EXPECT_EQ(game_settings_root(AppPaths{"/data", std::nullopt}), std::nullopt);
    EXPECT_EQ(game_settings_root(AppPaths{"/data", chosen}), chosen);
}

// Every path shown to a player holds the system's own separator alone, however the folders it is made of were
// written: the default root (below a HOME written with the other separator), a chosen root typed so, and every
// path the scan reports below either.
TEST(GameSettingsRoot, EveryPathTheScanReportsUsesTheSystemsOwnSeparator)
{
    constexpr char foreign = std::filesystem::path::preferred_separator == '/' ? '\\' : '/';
    const auto foreign_in = [&](const std::filesystem::path& path) {
        return platform::path_text(path).find(foreign) != std::string::npos;
    };
    ScopedEnvironment env;
    env.set("HOME", env.home().generic_string());
    env.unset("XDG_DATA_HOME");
    corvel_core::testing::TempDir dir;
    const auto chosen = dir.make_dir("chosen");

    for (const auto& eve_path :
         {std::optional<std::filesystem::path>(), std::optional(std::filesystem::path(chosen.generic_string()))}) {
        const AppPaths paths{env.roaming(), eve_path};
        const auto root = game_settings_root(paths);
        ASSERT_TRUE(root);
        EXPECT_FALSE(foreign_in(*root)) << platform::path_text(*root);
        if (!eve_path) {
            EXPECT_EQ(platform::path_text(*root), platform::path_text(env.home() / ".local" / "share" / "CCP" / "EVE"));
        }

        const auto profile = *root / "tranquility" / "settings_Default";
        std::filesystem::create_directories(profile / "backups");
        const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
        std::ofstream(profile / "core_char_95000001.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(profile / "backups" / "old_char_95000001_100.bak") << "x";

        const auto scan = scan_settings(paths);
        ASSERT_TRUE(scan) << scan.error();
        std::vector<std::string> shown;
        for (const ServerInstall& server : scan->servers) {
            shown.push_back(server.path);
            for (const Profile& folder : server.profiles) {
                shown.push_back(folder.path);
                for (const SettingsFile& file : folder.chars)
                    shown.push_back(file.path);
            }
        }
        for (const BackupEntry& backup : scan->backups)
            shown.push_back(backup.path);
        EXPECT_EQ(shown.size(), 4u);
        for (const std::string& path : shown)
            EXPECT_EQ(path.find(foreign), std::string::npos) << path;
    }
}

} // namespace
