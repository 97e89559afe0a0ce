// The ui section is found the same way by every reader and writer: the first top-level key whose key text is "ui",
// whatever kind of string the game stored it as.

#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/sections/name_pattern.hpp>
#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/share/share_import.hpp>

#include "corvel-core/tests/testing/result_helpers.hpp"
#include "corvel-core/tests/testing/section_file.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace corvel_core {
namespace {

using corvel_core::testing::error_of;
using corvel_core::testing::keys_of;
using corvel_core::testing::SectionFile;

// The stored shape of one setting: a tuple of timestamp and value.
Json entry(Json value)
{
    return Json{{"tuple", Json::array({"long:5", std::move(value)})}};
}

// Each writer gets a file whose section key is "utf8:ui". One that looked only for "bytes:ui"
// would add a second section, and the check on the list of top-level keys would catch it.
TEST(UiSection, AUiKeyOfAnotherStringKindIsReadAndWrittenBackAsTheOneUiSection)
{
    struct Case {
        const char* name;
        std::function<Result<void>(const std::filesystem::path&)> write;
        // What a reader finds of the write afterwards, as text.
        std::function<std::string(const SectionFile&)> read_back;
        // Compared as text so that one loop can serve writers whose readers return quite different
        // types.
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"formations",
         [](const auto& path) {
             return save_formations(path, {StoredFormation{"Pinpoint", {Probe{1, 2, 3, 4}}, 1}}, false);
         },
         [](const SectionFile& file) {
             const auto formations = read_formations(file.read().root);
             // When the count is not one, the count itself is returned, so the failure message
             // shows how many formations were found.
             return formations.size() == 1 ? formations.front().name : std::to_string(formations.size());
         },
         "Pinpoint"},
        {"drone groups",
         [](const auto& path) { return write_drone_groups(path, {"hobgoblin"}, DEFAULT_NAME_PATTERN, false); },
         [](const SectionFile& file) {
             const auto groups = read_drone_groups(file.path());
             return groups && groups->contains("hobgoblin") ? std::string("hobgoblin") : std::string("none");
         },
         "hobgoblin"},
        {"share import of a ui group",
         [](const auto& path) -> Result<void> {
             const auto pack = testing::pack_of(SettingsKind::User, {{"market", Json{{"bytes:market_a", entry(7)}}}});
             // The success value of apply_share is dropped and only its error is passed on, which
             // lets this case share the Result<void> signature of the other writers.
             if (auto applied = apply_share(pack, path, SettingsKind::User, std::vector<std::string>{"market"}, false);
                 !applied)
                 return std::unexpected(applied.error());
             return {};
         },
         [](const SectionFile& file) { return file.read().root["utf8:ui"]["bytes:market_a"]["tuple"][1].dump(); }, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for every case, so no writer sees another's changes. "bytes:z" and "bytes:x"
        // are bystanders that have to survive the write, one beside the section and one inside it.
        const SectionFile file(Json{{"bytes:z", 1}, {"utf8:ui", Json{{"bytes:x", entry(1)}}}});

        ASSERT_EQ(error_of(c.write(file.path())), "");

        const Json root = file.read().root;
        EXPECT_EQ(keys_of(root), (std::vector<std::string>{"bytes:z", "utf8:ui"}));
        EXPECT_EQ(root["utf8:ui"]["bytes:x"], entry(1));
        EXPECT_EQ(c.read_back(file), c.expected);
    }
}

// compact_default must come out true: a reader that missed the section would fall back to false
// without any error, so success of the call alone proves nothing.
TEST(UiSection, TheWindowLayoutReadsItsUiSettingFromAUiKeyOfAnotherStringKind)
{
    const SectionFile file(Json{{"utf8:ui", Json{{"bytes:window_compact_mode_default", entry(true)}}}},
                           SettingsKind::Char);

    const auto layout = read_window_layout(file.path());

    ASSERT_TRUE(layout) << layout.error();
    EXPECT_TRUE(layout->compact_default);
}

} // namespace
} // namespace corvel_core
