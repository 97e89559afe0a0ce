#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/platform.hpp>

#include "scoped_environment.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

using namespace corvel_core;
using corvel_core::testing::ScopedEnvironment;

namespace {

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

// The game runs on Linux only inside a Windows prefix: the first prefix holding the game's folder answers.
TEST(Platform, LocalFolderIsTheFirstWinePrefixHoldingTheGame)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows answers from the shell's known folders";
#else
    ScopedEnvironment env;
    const auto steam = env.home() / ".steam/steam/steamapps/compatdata/8500/pfx";
    const auto flatpak_steam = env.home() / ".local/share/Steam/steamapps/compatdata/8500/pfx";
    const auto selected = env.home() / "games/eve-prefix";
    const auto wine = env.home() / ".wine";
    const auto game_in = [](const std::filesystem::path& prefix, const char* user) {
        const auto local = prefix / "drive_c/users" / user / "AppData/Local";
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
    const auto in_flatpak = game_in(flatpak_steam, "steamuser");
    EXPECT_EQ(platform::local_app_data_dir(), in_flatpak);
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

TEST(Platform, PathTextReplacesWhatIsNotText)
{
    EXPECT_EQ(platform::path_text("/a/\xFF"
                                  "b"),
              "/a/\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(platform::path_text("/\xE4\xBD\xA0"), "/\xE4\xBD\xA0");
    EXPECT_EQ(platform::file_name_text("/a/\xFF"), std::nullopt);
    EXPECT_EQ(platform::file_name_text("/a/b.dat"), "b.dat");
    EXPECT_EQ(platform::file_name_text("/a/"), std::nullopt);
}

TEST(AppDataDir, RoamingFolderOrTemporaryFolder)
{
    ScopedEnvironment env;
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
    std::filesystem::create_directory_symlink(chosen, dir.path() / "link");
    const auto fallback = env.local() / "CCP/EVE";

    const struct {
        std::optional<std::filesystem::path> eve_path;
        std::filesystem::path expected;
    } cases[] = {
        {chosen, chosen},
        {dir.path() / "link", dir.path() / "link"},
        {file, fallback},
        {dir.path() / "missing", fallback},
        {std::filesystem::path(""), fallback},
        {std::nullopt, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game_settings_root(AppPaths{"/data", c.eve_path}), c.expected) << c.expected;

    env.unset("XDG_DATA_HOME");
    env.unset("HOME");
    EXPECT_EQ(game_settings_root(AppPaths{"/data", std::nullopt}), std::nullopt);
    EXPECT_EQ(game_settings_root(AppPaths{"/data", chosen}), chosen);
}

} // namespace
