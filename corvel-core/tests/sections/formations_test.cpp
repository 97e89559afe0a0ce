/*
 * Checks how formations are read from a settings tree, written into it, and saved to a settings
 * file. The builders at the top make the stored shape: a tuple is an object with the single key
 * "tuple", and the formations entry is such a tuple, a timestamp followed by an object keyed by
 * formation id. The tests go from the id parser and the reader to write_formations, which edits a
 * tree in memory, then to save_formations, which does the same to a file on disk, and end with the
 * filter that tidies a given list. SectionFile supplies the file and the clock behind the expected
 * timestamps.
 */
#include <corvel_core/sections/formations.hpp>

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

// A probe is stored as a nested pair, ((x, y, z), range). The arguments are Json rather than
// double so that a test can put a string in a number's place or choose between the integer 1 and
// the float 1.0.
Json probe_value(const Json& x, const Json& y, const Json& z, const Json& range)
{
    return tuple(Json::array({tuple(Json::array({x, y, z})), range}));
}

// The neighbours "bytes:before" and "bytes:after" are there to show that a write leaves other keys
// alone. Keys in extra_ui are merged into the ui section last, so they would replace a key of the
// same name.
Json tree_with(const Json& formations, const Json& extra_ui = Json::object())
{
    Json ui{{"bytes:before", 1}, {"bytes:probescanning.customFormations", tuple(Json::array({"long:5", formations}))}};
    ui.update(extra_ui);
    return Json{{"bytes:ui", ui}, {"bytes:after", "utf8:x"}};
}

// Every coordinate differs from the others, so a swapped x, y or z shows up in a comparison.
const Probe probe{1.0, -2.0, 3.5, 1000.0};

// The part before the colon may be missing, "int" or "long", but "bytes" gives no id. A single
// sign and leading zeros are accepted, so "int:007" and "7" both mean 7. The int64 limits
// themselves parse, while one above the maximum gives no value instead of wrapping round.
TEST(FormationKeyId, SignedDecimalAfterThePrefix)
{
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"int:7", 7},
        {"long:7", 7},
        {"7", 7},
        {"int:+7", 7},
        {"int:-1", -1},
        {"int:007", 7},
        {"long:9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"long:-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"long:9223372036854775808", std::nullopt},
        {"long:99999999999999999999", std::nullopt},
        {"int:abc", std::nullopt},
        {"int:", std::nullopt},
        {"int:-", std::nullopt},
        {"int:+-1", std::nullopt},
        {"int:1.0", std::nullopt},
        {"int: 1", std::nullopt},
        {"bytes:a:1", std::nullopt},
    };
    for (const auto& [key, id] : cases)
        EXPECT_EQ(formation_key_id(key), id) << key;
}

// A bad probe costs only that probe: "Three" has four stored and keeps the first and last, losing
// the one with a string for z and the one with two coordinates. A missing or misshapen probe list
// still leaves a formation with no probes, as for ids 5 and 10. The whole entry is skipped when
// its id is negative or unreadable, its name is not a string, or it is not a tuple. In "utf8:a:b"
// only the first prefix is cut off, which leaves "a:b".
TEST(ReadFormations, ValidEntriesSortedById)
{
    const auto root = tree_with(Json{
        {"int:7", tuple(Json::array({"utf8:Seven", Json::array({probe_value(1.0, -2.0, 3.5, 1000.0)})}))},
        {"long:3",
         tuple(Json::array({"bytes:Three", Json::array({probe_value(1, 2, 3, 4), probe_value(1, 2, "utf8:x", 4),
                                                        tuple(Json::array({tuple(Json::array({1, 2})), 4})),
                                                        probe_value(5, 6, 7, 8)})}))},
        {"5", tuple(Json::array({"utf8:Five"}))},
        {"int:-1", tuple(Json::array({"utf8:Negative", Json::array()}))},
        {"int:abc", tuple(Json::array({"utf8:Letters", Json::array()}))},
        {"int:8", tuple(Json::array({7, Json::array()}))},
        {"int:9", Json::array({"utf8:Not a tuple"})},
        {"int:10", tuple(Json::array({"utf8:Probes not a list", tuple(Json::array({probe_value(1, 2, 3, 4)}))}))},
        {"int:11", tuple(Json::array({"utf8:a:b", Json::array()}))},
    });
    const std::vector<StoredFormation> expected = {
        {"Three", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 3},
        {"Five", {}, 5},
        {"Seven", {probe}, 7},
        {"Probes not a list", {}, 10},
        {"a:b", {}, 11},
    };
    EXPECT_EQ(read_formations(root), expected);
}

// The reader has no error to return for these trees, so each wrong level, from the root down to
// the second tuple element, must come back as an empty list.
TEST(ReadFormations, MissingOrMisshapenSectionReadsAsNone)
{
    const std::vector<Json> roots = {
        Json::array(),
        Json::object(),
        Json{{"bytes:ui", 1}},
        Json{{"bytes:ui", Json{{"bytes:probescanning.customFormations", Json::object()}}}},
        Json{{"bytes:ui", Json{{"bytes:probescanning.customFormations", tuple(Json::array({"long:5", 1}))}}}},
    };
    for (const auto& root : roots)
        EXPECT_TRUE(read_formations(root).empty()) << root.dump();
}

// Ids 0 and 4 and the unreadable key "int:abc" all disappear, because the given list replaces
// them. The entry with id -1, which the reader skips, is carried over unchanged, so a caller that
// reads and writes back does not lose it.
TEST(WriteFormations, ReplacesEveryEntryButTheNegativeIdsAndRestamps)
{
    // No file is used in this test; the object must stay alive during the write because the stamp
    // is compared with SectionFile::timestamp().
    SectionFile clock_pin(Json::object());
    const Json negative = tuple(Json::array({"utf8:Kept", Json::array()}));
    Json root = tree_with(Json{{"int:0", tuple(Json::array({"utf8:Old", Json::array()}))},
                               {"int:-1", negative},
                               {"int:abc", tuple(Json::array({"utf8:Letters", Json::array()}))},
                               {"int:4", tuple(Json::array({"utf8:Four", Json::array()}))}});
    const Json before = root;
    ASSERT_TRUE(write_formations(root, {{"New", {probe}, 0}, {"Two", {}, 2}}));

    const Json expected_formations{
        {"int:-1", negative},
        {"int:0", tuple(Json::array({"utf8:New", Json::array({probe_value(1.0, -2.0, 3.5, 1000.0)})}))},
        {"int:2", tuple(Json::array({"utf8:Two", Json::array()}))},
    };
    EXPECT_EQ(root["bytes:ui"]["bytes:probescanning.customFormations"].dump(),
              tuple(Json::array({SectionFile::timestamp(), expected_formations})).dump());
    // every number is written as a float
    EXPECT_TRUE(root["bytes:ui"]["bytes:probescanning.customFormations"]["tuple"][1]["int:0"]["tuple"][1][0]["tuple"][0]
                    ["tuple"][0]
                        .is_number_float());
    // Puts the old formations entry back into a copy of the result. If the text then equals the
    // original, the write touched nothing outside that entry, and dump() also shows a change in
    // key order, which a plain comparison of values could miss.
    Json rest = root;
    rest["bytes:ui"]["bytes:probescanning.customFormations"] =
        before["bytes:ui"]["bytes:probescanning.customFormations"];
    EXPECT_EQ(rest.dump(), before.dump()) << "nothing else changes, nothing moves";
}

// A stored selection survives only if it is an integer id among the formations being written;
// otherwise the first formation's id takes its place, or 0 when the list is empty. With ids 0, 1
// and 2, a stored 4 becomes 0 and a stored 2 stays. With the single id 5, a stored -3 becomes 5.
// Only the id element changes: the entry keeps its old stamp "long:5" and its extra third element.
TEST(WriteFormations, SelectedFormationMustNameAGivenOne)
{
    SectionFile clock_pin(Json::object());
    const auto selected = [](const Json& id) {
        return Json{{"bytes:probescanning.selectedFormationID", tuple(Json::array({"long:5", id, "utf8:extra"}))}};
    };
    const std::vector<StoredFormation> three = {{"A", {}, 0}, {"B", {}, 1}, {"C", {}, 2}};
    struct Case {
        Json stored;
        std::vector<StoredFormation> formations;
        Json written;
    };
    const std::vector<Case> cases = {
        {4, three, 0},        {2, three, 2},
        {1.0, three, 0}, // a float is replaced even when a formation has that id
        {"long:1", three, 0}, {-3, {{"X", {}, 5}}, 5},
        {2, {}, 0},
    };
    for (const auto& [stored, formations, written] : cases) {
        Json root = tree_with(Json::object(), selected(stored));
        ASSERT_TRUE(write_formations(root, formations));
        const Json& entry = root["bytes:ui"]["bytes:probescanning.selectedFormationID"]["tuple"];
        EXPECT_EQ(entry.dump(), Json::array({"long:5", written, "utf8:extra"}).dump()) << stored.dump();
    }

    // a missing or ill-shaped entry is not added or repaired
    Json without = tree_with(Json::object());
    ASSERT_TRUE(write_formations(without, three));
    EXPECT_FALSE(without["bytes:ui"].contains("bytes:probescanning.selectedFormationID"));
    Json ill = tree_with(Json::object(), Json{{"bytes:probescanning.selectedFormationID", 9}});
    ASSERT_TRUE(write_formations(ill, three));
    EXPECT_EQ(ill["bytes:ui"]["bytes:probescanning.selectedFormationID"], 9);
}

// Both refusals must happen before the tree is touched, since the caller's tree is edited in place
// and has no copy to fall back on.
TEST(WriteFormations, StructureErrorsLeaveTheTreeAsItWas)
{
    Json list = Json::array({1});
    EXPECT_EQ(write_formations(list, {}).error(), "Settings file has an unexpected structure");
    EXPECT_EQ(list, Json::array({1}));
    Json odd{{"bytes:ui", "utf8:x"}};
    EXPECT_EQ(write_formations(odd, {}).error(), "Settings 'ui' section has an unexpected structure");
    EXPECT_EQ(odd, (Json{{"bytes:ui", "utf8:x"}}));

    // An absent ui section is not an error, unlike one of the wrong type: it is created with an
    // empty formations entry in it.
    Json bare{{"bytes:x", 1}};
    ASSERT_TRUE(write_formations(bare, {}));
    EXPECT_EQ(bare.dump(), (Json{{"bytes:x", 1},
                                 {"bytes:ui", Json{{"bytes:probescanning.customFormations",
                                                    tuple(Json::array({entry_timestamp(), Json::object()}))}}}})
                               .dump());
}

// The second save passes the same formations, yet the stamp must still move. One second on the
// clock adds 10000000 to it, so the stamp counts in steps of 100 nanoseconds. The non-ASCII name
// must also come back from the file intact.
TEST(SaveFormations, WritesReadableFormationsAndRestampsEveryTime)
{
    SectionFile file(tree_with(Json::object()));
    const std::vector<StoredFormation> formations = {{"名前 one", {probe, {0, 0, 0, 1}}, 0}, {"Two", {probe}, 1}};
    ASSERT_TRUE(save_formations(file.path(), formations, false));
    EXPECT_EQ(read_formations(file.read().root), formations);
    file.clock().advance(std::chrono::seconds(1));
    ASSERT_TRUE(save_formations(file.path(), formations, false));
    EXPECT_EQ(file.read().root["bytes:ui"]["bytes:probescanning.customFormations"]["tuple"][0],
              "long:" + std::to_string(SectionFile::file_time + 10000000));
}

// One bad number refuses the whole save, including the valid formation before it, and the message
// names the formation at fault. Two bad values in four fields make eight attempts, and the file is
// compared once after all of them.
TEST(SaveFormations, RefusesNonFiniteNumbersAndWritesNothing)
{
    SectionFile file(tree_with(Json::object()));
    const auto bytes = file.bytes();
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        for (int field = 0; field < 4; ++field) {
            // The conditional below yields the chosen member itself, not a copy, so the assignment
            // changes broken. Field 0 is x and field 3 is range.
            Probe broken = probe;
            (field == 0 ? broken.x : field == 1 ? broken.y : field == 2 ? broken.z : broken.range) = bad;
            EXPECT_EQ(
                save_formations(file.path(), {{"Fine", {probe}, 0}, {"Broken", {probe, broken}, 1}}, true).error(),
                "Formation 'Broken' has a probe position or range that is not a finite number");
        }
    }
    EXPECT_EQ(file.bytes(), bytes);
    EXPECT_FALSE(std::filesystem::exists(file.backups()));
}

// The path is checked for existence first, then read, then its structure is judged. The file here
// has a ui section of the wrong type, so a missing neighbour must report its absence and not the
// structure.
TEST(SaveFormations, ChecksComeInOrder)
{
    SectionFile file(Json{{"bytes:ui", 3}});
    const auto bytes = file.bytes();
    EXPECT_EQ(save_formations(file.path().parent_path() / "core_user_2.dat", {}, true).error(),
              "Settings file does not exist");
    EXPECT_FALSE(std::filesystem::exists(file.backups()));
    EXPECT_EQ(save_formations(file.path(), {}, true).error(), "Settings 'ui' section has an unexpected structure");
    EXPECT_EQ(file.bytes(), bytes);
    EXPECT_FALSE(std::filesystem::exists(file.backups())) << "a refused change is never written, so never backed up";
    const auto folder = file.path().parent_path() / "core_user_3.dat";
    // A folder under a settings file's name passes the existence check but cannot be read as a
    // file, which reaches the read error.
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(save_formations(folder, {}, false).error().starts_with("Failed to read file: "));
}

// Names are trimmed first, including the wide space U+3000, so a name of spaces alone counts as
// empty and drops the formation. One to eight probes are allowed, and a single probe with a zero,
// negative or non-finite number drops the whole formation rather than just that probe. Survivors
// keep their order and are numbered again from 0.
TEST(RetainValidFormations, DropsUnfitFormationsAndRenumbers)
{
    const Probe zero_range{0, 0, 0, 0};
    const Probe negative_range{0, 0, 0, -5};
    const Probe infinite{0, std::numeric_limits<double>::infinity(), 0, 1};
    const Probe nan_range{0, 0, 0, std::nan("")};
    // Names are cut to 100 characters, not bytes. This one has 150 characters and loses its last
    // 50, the accented letter among them. The later name, one accented letter and 120 x, keeps 99
    // x: counting the letter's two UTF-8 bytes would leave only 98.
    const std::string long_name = std::string(149, 'n') + "\u00e9";
    const std::vector<StoredFormation> given = {
        {"  First  ", {probe}, 40},
        {" \u3000 ", {probe}, 41},
        {"Nine", std::vector<Probe>(9, probe), 42},
        {"Eight", std::vector<Probe>(8, probe), 43},
        {"None", {}, 44},
        {"Zero", {probe, zero_range}, 45},
        {"Negative", {negative_range}, 46},
        {"Infinite", {infinite}, 47},
        {"NaN", {nan_range}, 48},
        {long_name, {probe}, 49},
        {"\u00e9" + std::string(120, 'x'), {probe}, 50},
    };
    const std::vector<StoredFormation> expected = {
        {"First", {probe}, 0},
        {"Eight", std::vector<Probe>(8, probe), 1},
        {std::string(100, 'n'), {probe}, 2},
        {"\u00e9" + std::string(99, 'x'), {probe}, 3},
    };
    EXPECT_EQ(retain_valid_formations(given), expected);
}

} // namespace
} // namespace corvel_core
