/*
 * Checks how window layouts are read from a settings file and written back. In the file each
 * property, such as open, locked or geometry, is a separate stamped list keyed by window id; the
 * reader joins these lists into one WindowEntry per window, and the writer spreads the entries out
 * again. The builders make both sides, the stored tree and the expected entries. The tests cover
 * number conversion and key names, then reading, then writing, where the main rule is that a list
 * whose content does not change keeps its old timestamp.
 */
#include <corvel_core/sections/window_layout.hpp>

#include "corvel-core/tests/testing/section_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvel_core {
namespace {

using corvel_core::testing::SectionFile;

Json tuple(Json elements)
{
    return Json{{"tuple", std::move(elements)}};
}
// The stamp can be chosen so that a test can tell a list that was rewritten from one that was left
// alone.
Json entry(Json value, const std::string& stamp = "long:5")
{
    return tuple(Json::array({stamp, std::move(value)}));
}

// A character file's tree with the given windows lists and ui values, between unrelated keys.
Json layout_tree(Json windows, Json ui = Json::object())
{
    // Unrelated keys are added at both levels, inside ui and windows as well as at the root, so
    // comparisons of the whole tree also show that a write spares them.
    ui["bytes:unrelated"] = entry(3);
    windows["bytes:otherWindowsKey"] = entry("utf8:keep");
    return Json{{"bytes:first", 1}, {"bytes:windows", std::move(windows)}, {"bytes:ui", std::move(ui)}, {"int:9", 2}};
}

WindowLayout read(const SectionFile& file)
{
    auto layout = read_window_layout(file.path());
    // The message is evaluated only when the check fails, which is when error() may be called. The
    // test then goes on with an empty layout.
    EXPECT_TRUE(layout) << layout.error();
    return layout ? *layout : WindowLayout{};
}

WindowEntry window(std::string id)
{
    WindowEntry entry;
    entry.id = std::move(id);
    return entry;
}

// Leaving out the screen size gives 0 for both, which is what the reader reports for a geometry
// stored with only four numbers.
WindowEntry placed(std::string id, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t sw = 0,
                   std::int64_t sh = 0)
{
    WindowEntry entry = window(std::move(id));
    entry.has_geometry = true;
    entry.x = x;
    entry.y = y;
    entry.width = w;
    entry.height = h;
    entry.screen_w = sw;
    entry.screen_h = sh;
    return entry;
}

// Out-of-range numbers stop at the int64 limits and NaN becomes 0, because converting such a
// double directly is undefined in C++. The value 9223372036854775808.0 is 2^63, one above the
// maximum, and is the closest a double gets to it, so it has to be caught as too large; -2^63 is
// exactly the minimum. Strings, booleans and null give no value, even "int:5".
TEST(ValueAsInteger, RoundsHalvesAwayFromZeroAndSaturates)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const std::vector<std::pair<Json, std::optional<std::int64_t>>> cases = {
        {5, 5},
        {-5, -5},
        {Json(std::uint64_t{18446744073709551615u}), max},
        {Json(std::uint64_t{9223372036854775807u}), max},
        {10.5, 11},
        {-10.5, -11},
        {10.4, 10},
        {-0.4, 0},
        {std::nan(""), 0},
        {9.3e18, max},
        {9223372036854775808.0, max},
        {-9223372036854775808.0, min},
        {-1e19, min},
        {std::numeric_limits<double>::infinity(), max},
        {"int:5", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& [value, integer] : cases)
        EXPECT_EQ(value_as_integer(value), integer) << value.dump();
}

// The suffix is what follows the first colon, or the whole id when there is none, so "bytes:a:b"
// gives "a:b". The chat stack name must match exactly, case included, and a numbered name consists
// of digits alone, at least one; the kind of prefix plays no part.
TEST(WindowKeys, SuffixAndChatStackOrNumberedNames)
{
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"bytes:inventory", "inventory", false},
        {"bytes:a:b", "a:b", false},
        {"plain", "plain", false},
        {"bytes:ChatWindowStack", "ChatWindowStack", true},
        {"bytes:chatwindowstack", "chatwindowstack", false},
        {"bytes:ChatWindowStack2", "ChatWindowStack2", false},
        {"bytes:0123", "0123", true},
        {"int:7", "7", true},
        {"bytes:12a", "12a", false},
        {"bytes:", "", false},
        {"", "", false},
    };
    for (const auto& [id, suffix, chat_or_numbered] : cases) {
        EXPECT_EQ(window_key_suffix(window(id)), suffix) << id;
        EXPECT_EQ(is_chat_stack_or_numbered_key(window(id)), chat_or_numbered) << id;
    }
}

// A window is listed if a known list mentions it, even when the value there is unusable:
// "bytes:text", "bytes:three" and "bytes:list" appear without geometry, and "bytes:onlyOpen"
// without an open state. The stacks list is stricter, since "bytes:stackNumber" with its number
// does not appear. In "bytes:floats" the position 10.5, -10.5 rounds to 11, -11, and the
// unreadable screen width falls back to 0 while the height 5.5 becomes 6.
TEST(ReadWindowLayout, CollectsEveryWindowOfEveryListInByteOrder)
{
    SectionFile file(
        layout_tree(Json{{"bytes:windowSizesAndPositions_1",
                          entry(Json{{"bytes:six", tuple(Json::array({1, 2, 3, 4, 1920, 1080}))},
                                     {"bytes:four", tuple(Json::array({1, 2, 3, 4}))},
                                     {"bytes:three", tuple(Json::array({1, 2, 3}))},
                                     {"bytes:text", tuple(Json::array({1, "utf8:2", 3, 4}))},
                                     {"bytes:floats", tuple(Json::array({10.5, -10.5, 3.0, 4, "utf8:w", 5.5}))},
                                     {"bytes:list", Json::array({1, 2, 3, 4})}})},
                         {"bytes:openWindows", entry(Json{{"bytes:six", true}, {"bytes:onlyOpen", "utf8:yes"}})},
                         {"bytes:lockedWindows", entry(Json{{"bytes:six", true}})},
                         {"bytes:minimizedWindows", entry(Json{{"bytes:four", false}})},
                         {"bytes:compactWindows", entry(Json{{"bytes:six", false}, {"bytes:four", 1}})},
                         {"bytes:isLightBackgroundWindows", entry(Json{{"bytes:six", true}})},
                         {"bytes:stacksWindows", entry(Json{{"bytes:six", "bytes:stack1"}, {"bytes:stackNumber", 4}})},
                         {"bytes:Zeta", entry(Json{{"bytes:ignored", true}})}},
                    Json{{"bytes:neocomAlign", entry(6.4)},
                         {"bytes:neocomWidth", entry(-3)},
                         {"bytes:window_compact_mode_default", entry(true)}}));
    const auto layout = read(file);
    EXPECT_EQ(layout.neocom_width, -3);
    EXPECT_TRUE(layout.neocom_right);
    EXPECT_TRUE(layout.compact_default);

    WindowEntry six = placed("bytes:six", 1, 2, 3, 4, 1920, 1080);
    six.open = six.locked = true;
    six.compact = false;
    six.light_background = true;
    six.stack = "bytes:stack1";
    WindowEntry four = placed("bytes:four", 1, 2, 3, 4);
    WindowEntry only_open = window("bytes:onlyOpen");
    // Sorted by the bytes of the id, not in the order in which the lists name them.
    const std::vector<WindowEntry> expected = {
        placed("bytes:floats", 11, -11, 3, 4, 0, 6),
        four,
        window("bytes:list"),
        only_open,
        six,
        window("bytes:text"),
        window("bytes:three"),
    };
    EXPECT_EQ(layout.windows, expected);
}

// Wrong types inside a readable file never cause an error: the layout comes back without windows,
// with a neocom width of 48 and both flags false. A list that lacks its timestamp tuple is ignored
// as a whole. Only a file that cannot be read gives an error.
TEST(ReadWindowLayout, MissingOrIllFormedPartsReadAsDefaults)
{
    const std::vector<Json> roots = {
        Json::array({1}),
        Json::object(),
        Json{{"bytes:windows", 3}, {"bytes:ui", 4}},
        Json{{"bytes:windows", Json{{"bytes:openWindows", Json{{"bytes:a", true}}}}}, // not a tuple entry
             {"bytes:ui", Json{{"bytes:neocomWidth", entry("utf8:wide")}, {"bytes:neocomAlign", 6}}}},
    };
    for (const auto& root : roots) {
        SectionFile file(root, SettingsKind::Char);
        const auto layout = read(file);
        EXPECT_TRUE(layout.windows.empty()) << root.dump();
        EXPECT_EQ(layout.neocom_width, 48);
        EXPECT_FALSE(layout.neocom_right);
        EXPECT_FALSE(layout.compact_default);
    }
    EXPECT_TRUE(read_window_layout("/nonexistent/core_char_1.dat").error().starts_with("Failed to read file: "));
}

// Every list has its own stamp, "long:1" to "long:7", so a comparison of the whole tree shows
// exactly which lists a write has stamped again.
const Json stored_lists{
    {"bytes:windowSizesAndPositions_1", entry(Json{{"bytes:a", tuple(Json::array({1, 2, 3, 4, 5, 6}))},
                                                   {"bytes:b", tuple(Json::array({7, 8, 9, 10, 11, 12}))}},
                                              "long:1")},
    {"bytes:openWindows", entry(Json{{"bytes:a", true}, {"bytes:b", false}}, "long:2")},
    {"bytes:lockedWindows", entry(Json{{"bytes:a", false}}, "long:3")},
    {"bytes:minimizedWindows", entry(Json::object(), "long:4")},
    {"bytes:compactWindows", entry(Json{{"bytes:a", true}}, "long:5")},
    {"bytes:isLightBackgroundWindows", entry(Json{{"bytes:b", false}}, "long:6")},
    {"bytes:stacksWindows", entry(Json{{"bytes:a", "bytes:s"}}, "long:7")},
};

// The false for "bytes:b" in the open list and the empty minimized list must both survive:
// dropping a stored false, or adding one that was never stored, would change the text.
TEST(WriteWindowLayout, WritingBackWhatWasReadChangesNoList)
{
    SectionFile file(layout_tree(stored_lists));
    const auto before = file.read().root;
    ASSERT_TRUE(write_window_layout(file.path(), read(file).windows, false));
    EXPECT_EQ(file.read().root.dump(), before.dump());
}

TEST(WriteWindowLayout, OneEditRestampsOnlyItsListInPlace)
{
    SectionFile file(layout_tree(stored_lists));
    const auto before = file.read().root;
    // The reader sorts by id, so index 0 is "bytes:a" and index 1 is "bytes:b".
    auto windows = read(file).windows;
    windows[0].open = false;                    // a: true -> false, stored as false
    windows[1].locked = false;                  // b: never in the locked list, not added
    windows[1].compact = std::nullopt;          // b: not set, nothing stored
    windows[0].light_background = std::nullopt; // a: not set, b keeps its stored false
    ASSERT_TRUE(write_window_layout(file.path(), windows, false));

    // Starts from the tree as it was and replaces the one list that changed; the other six have to
    // keep both their content and their old stamps.
    auto expected = before;
    expected["bytes:windows"]["bytes:openWindows"] =
        entry(Json{{"bytes:a", false}, {"bytes:b", false}}, SectionFile::timestamp());
    EXPECT_EQ(file.read().root.dump(), expected.dump());
}

// The four numbers of "bytes:a" are filled up with a screen size of 0, 0, and the 1.0 of "bytes:f"
// is stored as the integer 1. The result is compared as text because 1 and 1.0 are equal as JSON
// values.
TEST(WriteWindowLayout, GeometryIsAlwaysStoredWithSixIntegers)
{
    Json lists = stored_lists;
    lists["bytes:windowSizesAndPositions_1"] = entry(
        Json{{"bytes:a", tuple(Json::array({1, 2, 3, 4}))}, {"bytes:f", tuple(Json::array({1.0, 2, 3, 4, 5, 6}))}},
        "long:1");
    SectionFile file(layout_tree(lists));
    auto windows = read(file).windows;
    // A window that the file does not know is added to the geometry list, negative position
    // included, while one without geometry gets no entry there.
    windows.push_back(placed("bytes:new", -1, -2, 30, 40, 800, 600));
    windows.push_back(window("bytes:noGeometry"));
    ASSERT_TRUE(write_window_layout(file.path(), windows, false));
    EXPECT_EQ(file.read().root["bytes:windows"]["bytes:windowSizesAndPositions_1"].dump(),
              entry(Json{{"bytes:a", tuple(Json::array({1, 2, 3, 4, 0, 0}))},
                         {"bytes:f", tuple(Json::array({1, 2, 3, 4, 5, 6}))},
                         {"bytes:new", tuple(Json::array({-1, -2, 30, 40, 800, 600}))}},
                    SectionFile::timestamp())
                  .dump());
}

// A missing windows section is created, but left empty: lists with nothing to hold are not added
// to it.
TEST(WriteWindowLayout, EmptyListIntoAFileWithoutWindows)
{
    SectionFile file(Json{{"bytes:ui", Json::object()}}, SettingsKind::Char);
    ASSERT_TRUE(write_window_layout(file.path(), {}, false));
    EXPECT_EQ(file.read().root.dump(), (Json{{"bytes:ui", Json::object()}, {"bytes:windows", Json::object()}}).dump());
}

// A missing file is reported before any structure is looked at. The windows section here is a
// number, so the second call gets past the existence check and is refused for the structure,
// leaving the bytes on disk as they were.
TEST(WriteWindowLayout, ChecksComeInOrder)
{
    SectionFile file(Json{{"bytes:windows", 3}}, SettingsKind::Char);
    const auto bytes = file.bytes();
    EXPECT_EQ(write_window_layout(file.path().parent_path() / "core_char_2.dat", {}, true).error(),
              "Settings file does not exist");
    EXPECT_FALSE(std::filesystem::exists(file.backups()));
    EXPECT_EQ(write_window_layout(file.path(), {}, true).error(),
              "Settings 'windows' section has an unexpected structure");
    EXPECT_EQ(file.bytes(), bytes);
    EXPECT_FALSE(std::filesystem::exists(file.backups())) << "a refused change is never written, so never backed up";

    // A root that is not an object has its own message, distinct from that of a bad windows
    // section.
    SectionFile list(Json::array(), SettingsKind::Char);
    EXPECT_EQ(write_window_layout(list.path(), {}, false).error(), "Settings file has an unexpected structure");
}

} // namespace
} // namespace corvel_core
