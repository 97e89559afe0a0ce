/*
 * Checks how the settings are loaded from a JSON file and saved back to it. Loading gives a Config
 * whatever the file holds: one bad known member or a parse error turns the whole result into the
 * defaults, while unknown members are kept in `extra`. Saving writes the known members first and
 * `extra` after them, replaces the file in one step, and tells when an unusable old file was set
 * aside. Several tests save and load in turn, since the two must agree on which texts are usable
 * and on the order of members.
 */
#include <corvel_core/settings/config.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

using namespace corvel_core;
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;

namespace {

// auto_backup is true by default and the other members are absent or empty. A broken text that
// holds "autoBackup": false therefore fails this check if even that one member is taken over.
bool is_default(const Config& config)
{
    return !config.custom_eve_path && config.auto_backup && !config.theme && !config.locale &&
           !config.drone_group_pattern && config.extra.empty();
}

TEST(LoadConfig, KnownKeysAndExtraKeysInTheirOrder)
{
    TempDir dir;
    const auto path = dir.write("settings.json", R"({"theme": "dark", "x": 1, "autoBackup": false, "y": [true]})");
    const Config config = load_config(path);
    EXPECT_EQ(config.theme, ThemePreference::Dark);
    EXPECT_FALSE(config.auto_backup);
    // The unknown members keep their order although a known one stood between them in the file.
    EXPECT_EQ(config.extra.dump(), R"({"x":1,"y":[true]})");

    ASSERT_TRUE(save_config(config, path));
    // Known members are written in a fixed order, not in that of the file: "autoBackup" now comes
    // before "theme".
    EXPECT_EQ(read_text(path),
              "{\n  \"autoBackup\": false,\n  \"theme\": \"dark\",\n  \"x\": 1,\n  \"y\": [\n    true\n  ]\n}");
}

// Many extra keys, at the top and inside an extra object: a repeated name keeps its first place and takes the last
// value, and a save and load gives back the same members in the same order.
TEST(LoadConfig, ManyExtraKeysKeepTheirPlaces)
{
    TempDir dir;
    std::string nested = "{";
    std::string nested_expected = "{";
    for (int i = 0; i < 40; ++i) {
        nested += "\"n" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        // The name n20 is repeated at the end of the input with -1, so -1 is expected at place 20
        // and no second n20 at the end.
        nested_expected += "\"n" + std::to_string(i) + "\":" + (i == 20 ? std::string("-1") : std::to_string(i)) + ",";
    }
    nested += "\"n20\": -1}";
    // Turns the comma after the last expected member into the closing brace.
    nested_expected.back() = '}';
    std::string text = "{";
    std::string expected = "{";
    for (int i = 0; i < 20'000; ++i) {
        const std::string name = "\"key" + std::to_string(i) + "\"";
        text += name + ": " + std::to_string(i) + ", ";
        expected += name + ":" + (i == 3 ? std::string("\"again\"") : std::to_string(i)) + ",";
    }
    // The known member and the repeated key3 stand between the extras and must leave no trace
    // there: "nested" is expected right after key19999.
    text += R"("autoBackup": false, "key3": "again", "nested": )" + nested + "}";
    expected += "\"nested\":" + nested_expected + "}";
    const auto path = dir.write("settings.json", text);

    const Config config = load_config(path);
    EXPECT_FALSE(config.auto_backup);
    EXPECT_EQ(config.extra.dump(), expected);
    ASSERT_TRUE(save_config(config, path));
    EXPECT_EQ(load_config(path).extra.dump(), expected);
}
TEST(LoadConfig, EveryBrokenFileGivesTheDefault)
{
    // A known name given twice makes the file unusable even when both values agree, whereas a
    // repeated extra name takes its last value. Null is refused for autoBackup, though the
    // optional members accept it. The lone byte FF can occur nowhere in UTF-8.
    const char* texts[] = {
        "",
        "{}",
        "not json",
        "[1, 2]",
        "\xEF\xBB\xBF{\"autoBackup\": false}",
        "{\"autoBackup\": false} x",
        "{\"autoBackup\": false, \"autoBackup\": false}",
        "{\"autoBackup\": null}",
        "{\"autoBackup\": false, \"theme\": 3}",
        "{\"autoBackup\": false, \"theme\": \"blue\"}",
        "{\"autoBackup\": false, \"locale\": 5}",
        "{\"autoBackup\": false, \"customEvePath\": true}",
        "{\"autoBackup\": false, \"droneGroupPattern\": {}}",
        "{\"autoBackup\": false, \"locale\": \"\xFF\"}",
    };
    TempDir dir;
    for (const char* text : texts) {
        const auto path = dir.write("settings.json", text);
        EXPECT_TRUE(is_default(load_config(path))) << text;
    }
    // The brackets are balanced, so only their depth of 100,000 stands against this text. A reader
    // that calls itself once per bracket could run out of stack here instead of giving the
    // defaults.
    const auto deep = dir.write("settings.json", "{\"autoBackup\": false, \"x\": " + std::string(100000, '[') +
                                                     std::string(100000, ']') + "}");
    EXPECT_TRUE(is_default(load_config(deep)));
    EXPECT_TRUE(is_default(load_config(dir.path() / "missing.json")));
    // A folder in place of the file is treated like a missing file.
    EXPECT_TRUE(is_default(load_config(dir.path())));
}

TEST(LoadConfig, NullMeansAbsentAndEmptyPathIsKept)
{
    TempDir dir;
    const auto path = dir.write(
        "settings.json",
        R"({"customEvePath": "", "theme": null, "locale": "zh-CN", "droneGroupPattern": null, "extra": null})");
    const Config config = load_config(path);
    // An absent optional never equals a string, so this tells an empty path that was given from no
    // path at all.
    EXPECT_EQ(config.custom_eve_path, "");
    EXPECT_FALSE(config.theme);
    EXPECT_EQ(config.locale, "zh-CN");
    EXPECT_FALSE(config.drone_group_pattern);
    // Null drops only known members; an unknown one keeps its null, so that a later save writes it
    // back.
    EXPECT_EQ(config.extra.dump(), R"({"extra":null})");
}

TEST(SaveConfig, DefaultIsTwentyFourBytes)
{
    TempDir dir;
    // Neither "new" nor "folder" exists yet; saving makes both.
    const auto path = dir.path() / "new" / "folder" / "settings.json";
    ASSERT_TRUE(save_config(Config{}, path));
    EXPECT_EQ(read_text(path), "{\n  \"autoBackup\": true\n}");
    // Two bytes for the brace and line break, 20 for the indented member, two for the line break
    // and closing brace: 24, with no line break at the end.
    EXPECT_EQ(read_text(path).size(), 24u);
}

TEST(SaveConfig, KnownMembersFirstAndRoundTrip)
{
    TempDir dir;
    Config config;
    config.extra["a"] = 1.5;
    config.extra["customEvePath"] = "shadowed"; // never a second member of a known name
    config.custom_eve_path = "C:/EVE";
    config.theme = ThemePreference::Light;
    config.locale = "en";
    config.drone_group_pattern = "{name}";
    const auto path = dir.path() / "settings.json";
    ASSERT_TRUE(save_config(config, path));
    // The field wins over the extra member of the same name. Writing both would repeat a known
    // name, and such a file loads as the defaults.
    EXPECT_EQ(read_text(path), "{\n  \"customEvePath\": \"C:/EVE\",\n  \"autoBackup\": true,\n  \"theme\": \"light\",\n"
                               "  \"locale\": \"en\",\n  \"droneGroupPattern\": \"{name}\",\n  \"a\": 1.5\n}");
    const Config again = load_config(path);
    EXPECT_EQ(again.custom_eve_path, "C:/EVE");
    EXPECT_EQ(again.theme, ThemePreference::Light);
    EXPECT_EQ(again.extra.dump(), R"({"a":1.5})");
}

TEST(SaveConfig, FailuresGiveThePlatformText)
{
    TempDir dir;
    const auto blocked = corvel_core::testing::make_unwritable_folder(dir.path() / "blocked");
    const auto no_folder = save_config(Config{}, blocked / "settings.json");
    ASSERT_FALSE(no_folder);
    EXPECT_FALSE(no_folder.error().empty());

    const auto settings = dir.path() / "settings.json";
    // Stays in force to the end of the test, so nothing after this line can save the settings
    // file.
    const corvel_core::testing::FaultyFileSystem refused({corvel_core::testing::refused_saving(settings)});
    const auto no_file = save_config(Config{}, settings);
    ASSERT_FALSE(no_file);
    EXPECT_EQ(no_file.error(), corvel_core::testing::fault_text(std::errc::permission_denied));
}

// Every name in the folder, so that a temporary file left behind shows.
std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order in which a folder is listed is unspecified, so the names are sorted to make the
    // comparison stable.
    std::sort(names.begin(), names.end());
    return names;
}

// The file is replaced in one step: a write that fails midway (a full disk, a failed flush) leaves the old text
// whole, and no temporary file beside it.
TEST(SaveConfig, AWriteThatFailsMidwayLeavesTheOldFileWhole)
{
    TempDir dir;
    Config wide;
    // 64 KiB is well past the 16 KiB limit used below, so that write fails after it has begun.
    wide.extra["notes"] = std::string(64 * 1024, 'n');
    const auto path = dir.path() / "settings.json";
    ASSERT_TRUE(save_config(Config{}, path));
    const std::string before = read_text(path);
    {
        corvel_core::testing::FaultyFileSystem flush(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::flush).failing(1)});
        EXPECT_EQ(save_config(wide, path), std::unexpected(corvel_core::testing::fault_text(std::errc::io_error)));
    }
    // Comparing the text shows the old file is whole; comparing the names shows that the failed
    // save left nothing beside it.
    EXPECT_EQ(read_text(path), before);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});

    {
        corvel_core::testing::FaultyFileSystem limit({corvel_core::testing::disk_full_past(16 * 1024)});
        EXPECT_EQ(save_config(wide, path),
                  std::unexpected(corvel_core::testing::fault_text(std::errc::no_space_on_device)));
    }
    EXPECT_EQ(read_text(path), before);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});
}

// A settings.json that does not parse loads as the defaults; the save that then writes over it keeps it first, under
// "settings.json.broken-<seconds>", and says so. A file that parses, or none, is written over as it is.
TEST(SaveConfig, AFileThatDoesNotParseIsSetAsideBeforeItIsWrittenOver)
{
    TempDir dir;
    // The second is part of the name of the file set aside, so it has to be fixed for the paths
    // below to be known.
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1'700'000'000);
    const auto path = dir.path() / "settings.json";
    const std::string broken = "{\n  \"customEvePath\": \"D:/EVE\",\n  \"autoBackup\": false,\n}";
    dir.write("settings.json", broken);
    ASSERT_TRUE(is_default(load_config(path)));

    const auto first = save_config(Config{}, path);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->set_aside, dir.path() / "settings.json.broken-1700000000");
    EXPECT_EQ(first->set_aside_reason, corvel_core::SetAsideReason::unparsable);
    EXPECT_EQ(read_text(dir.path() / "settings.json.broken-1700000000"), broken);
    EXPECT_EQ(read_text(path), "{\n  \"autoBackup\": true\n}");

    // The file now holds what the first save wrote, which parses, so nothing is set aside.
    const auto parsing = save_config(Config{}, path);
    ASSERT_TRUE(parsing);
    EXPECT_FALSE(parsing->set_aside);

    // This is valid JSON with a value that autoBackup does not accept, so "does not parse" covers
    // unusable members as well as bad syntax. The clock has not moved and the plain name is taken,
    // so "-2" is added and the first copy survives.
    dir.write("settings.json", "{\"autoBackup\": null}"); // broken again within the same second
    const auto again = save_config(Config{}, path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->set_aside, dir.path() / "settings.json.broken-1700000000-2");
    EXPECT_EQ(read_text(dir.path() / "settings.json.broken-1700000000"), broken);

    // With no old file there is nothing to keep, and the missing folder is made.
    const auto fresh = save_config(Config{}, dir.path() / "new" / "settings.json");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->set_aside);
}

// A settings.json kept elsewhere through a link stays a link; the file it points to gets the new text.
TEST(SaveConfig, ALinkedFileStaysALink)
{
    TempDir dir;
    const auto kept = dir.write("elsewhere/settings.json", "{}");
    std::error_code linked;
    std::filesystem::create_symlink(kept, dir.path() / "settings.json", linked);
    if (linked)
        GTEST_SKIP() << "this system cannot make the link";
    // Renaming a new file over this path would replace the link itself, so the save has to write
    // to the file the link points to.
    ASSERT_TRUE(save_config(Config{}, dir.path() / "settings.json"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "settings.json"));
    EXPECT_EQ(read_text(kept), "{\n  \"autoBackup\": true\n}");
}

} // namespace
