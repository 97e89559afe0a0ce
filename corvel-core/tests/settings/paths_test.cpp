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
