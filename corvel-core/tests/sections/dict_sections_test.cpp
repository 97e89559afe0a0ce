// A section, a root or a setting must be a dict to be read or written into. The JSON form of a tuple, instance,
// reduce record or callback is an object too, of one member; every reader and writer takes it for what it is.

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/sections/window_layout.hpp>

#include "corvel-core/tests/testing/result_helpers.hpp"
#include "corvel-core/tests/testing/section_file.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel-core/tests/testing/typed_forms.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

using corvel_core::testing::error_of;
using corvel_core::testing::SectionFile;
using corvel_core::testing::typed_forms;

struct Writer {
    const char* name;
    SettingsKind kind;
    std::string section; // the key of the section it writes into
    std::string section_error;
    std::function<Result<void>(const std::filesystem::path&)> write;
};

std::vector<Writer> writers()
{
    return {
        {"formations", SettingsKind::User, "bytes:ui", "Settings 'ui' section has an unexpected structure",
         [](const auto& path) {
             return save_formations(path, {testing::formation("Pinpoint", {{1, 2, 3, 4}}, 1)}, false);
         }},
        {"drone groups", SettingsKind::User, "bytes:ui", "Settings 'ui' section has an unexpected structure",
         [](const auto& path) { return write_drone_groups(path, {"hobgoblin"}, DEFAULT_NAME_PATTERN, false); }},
        {"window layout", SettingsKind::Char, "bytes:windows", "Settings 'windows' section has an unexpected structure",
         [](const auto& path) {
             WindowEntry window;
             window.id = "bytes:inventory";
             window.open = true;
             return write_window_layout(path, {window}, false);
         }},
        {"confirmations", SettingsKind::User, "bytes:suppress",
         "Settings 'suppress' section has an unexpected structure",
         [](const auto& path) { return write_confirmations(path, {}, false); }},
    };
}

TEST(DictSections, AWriterRefusesASectionOrRootThatIsNoDictAndLeavesTheFileAlone)
{
    for (const Writer& writer : writers()) {
        for (const auto& [form, json] : typed_forms()) {
            SCOPED_TRACE(std::string(writer.name) + ", " + form);
            const struct {
                Json root;
                std::string error;
            } cases[] = {
                {Json{{writer.section, json}, {"bytes:z", 1}}, writer.section_error},
                {json, "Settings file has an unexpected structure"},
            };
            for (const auto& c : cases) {
                const SectionFile file(c.root, writer.kind);
                const std::string before = file.bytes();
                EXPECT_EQ(error_of(writer.write(file.path())), c.error);
                EXPECT_EQ(file.bytes(), before);
            }
        }
    }
}

// A setting whose value is no dict holds nothing: no window, formation, drone group or dialog is read out of the
// member of a one-member object.
TEST(DictSections, AReaderFindsNothingInASettingThatIsNoDict)
{
    const auto stamped = [](Json value) { return Json{{"tuple", Json::array({"long:5", std::move(value)})}}; };
    for (const auto& [form, json] : typed_forms()) {
        SCOPED_TRACE(form);
        const SectionFile account(Json{{"bytes:ui", Json{{"bytes:probescanning.customFormations", stamped(json)},
                                                         {"bytes:droneBlah2", stamped(json)}}},
                                       {"bytes:suppress", json}});
        EXPECT_TRUE(read_formations(account.read().root).empty());
        const auto groups = read_drone_groups(account.path());
        ASSERT_TRUE(groups) << groups.error();
        EXPECT_TRUE(groups->empty());
        const auto dialogs = read_confirmations(account.path());
        ASSERT_TRUE(dialogs) << dialogs.error();
        EXPECT_TRUE(dialogs->empty());

        Json windows = Json::object();
        for (const char* list : {"bytes:windowSizesAndPositions_1", "bytes:openWindows", "bytes:lockedWindows",
                                 "bytes:minimizedWindows", "bytes:compactWindows", "bytes:stacksWindows"})
            windows[list] = stamped(json);
        const SectionFile character(Json{{"bytes:windows", windows}}, SettingsKind::Char);
        const auto layout = read_window_layout(character.path());
        ASSERT_TRUE(layout) << layout.error();
        EXPECT_TRUE(layout->windows.empty());
        EXPECT_TRUE(window_layout_of(json).windows.empty());
    }
}

// Written over, a list setting that is no dict is replaced by the one the writer makes, and the file encodes.
TEST(DictSections, AWindowListThatIsNoDictIsReplacedWhenTheLayoutIsWritten)
{
    for (const auto& [form, json] : typed_forms()) {
        SCOPED_TRACE(form);
        const SectionFile file(
            Json{{"bytes:windows", Json{{"bytes:openWindows", Json{{"tuple", Json::array({"long:5", json})}}}}}},
            SettingsKind::Char);
        WindowEntry window;
        window.id = "bytes:inventory";
        window.open = true;
        ASSERT_EQ(error_of(write_window_layout(file.path(), {window}, false)), "");
        EXPECT_EQ(file.read().root["bytes:windows"]["bytes:openWindows"]["tuple"][1],
                  (Json{{"bytes:inventory", true}}));
    }
}

} // namespace
} // namespace corvel_core
