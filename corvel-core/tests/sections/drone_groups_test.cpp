/*
 * These tests drive the drone group functions over settings files built for each test: matching a
 * label to a catalog family, reading the recognised family ids and writing a chosen set of
 * families. A test of the writer lays out a settings tree, calls the writer on the file's path and
 * then reads the tree back to compare it with a full expected one. Expected stamps come from the
 * fixed clock of SectionFile plus a family's position in the catalog. Family names, ids and
 * positions come from the bundled catalog, so changes to that data or to the default pattern can
 * change what is expected here.
 */
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/sections/name_pattern.hpp>

#include "corvel-core/tests/testing/result_helpers.hpp"
#include "corvel-core/tests/testing/section_file.hpp"

#include <gtest/gtest.h>

namespace corvel_core {
namespace {

using corvel_core::testing::keys_of;
using corvel_core::testing::SectionFile;

// The label the default pattern gives the acolyte family, spelled out so that the rendering itself
// is pinned. Names of other families are rendered by default_name instead. It must be edited along
// with the catalog data or DEFAULT_NAME_PATTERN.
const std::string acolyte_name = "Acolyte | EM | 87dps | 5.8km/s";

// The default id of 100 is the one the writer gives its groups, so an expected entry can leave it
// out. Drones given as {7, 8} become a list, but {} becomes null, which is why an empty drone list
// is passed as Json::array().
Json stored_group(std::string_view label, Json drones, Json stamp = "bytes:1", std::int64_t group_id = 100)
{
    return build_group_entry({group_id, std::move(drones), std::string(label), std::move(stamp)});
}

// A settings tree whose ui section holds `groups` (key to value) between two unrelated entries.
Json with_groups(Json groups)
{
    return Json{{"bytes:ui", Json{{"bytes:first", Json{{"tuple", Json::array({"long:5", 1})}}},
                                  {"bytes:droneBlah2", Json{{"tuple", Json::array({"long:5", std::move(groups)})}}},
                                  {"bytes:last", "utf8:x"}}},
                {"bytes:windows", Json::object()}};
}

// The setting is a pair of timestamp and groups, so item 1 is the dict of groups. It is returned
// by value, so a copy taken before a write still shows the earlier state afterwards.
Json groups_of(const SectionFile& file)
{
    return file.read().root["bytes:ui"]["bytes:droneBlah2"]["tuple"][1];
}

// An unknown id is reported with ADD_FAILURE because the ASSERT macros return without a value and
// cannot be used in a function that returns one. The test then goes on with an empty name and has
// already failed.
std::string default_name(std::string_view id)
{
    const auto presets = bundled_drone_catalog();
    for (const auto& preset : *presets)
        if (preset.id == id)
            return render_drone_group_name(preset, DEFAULT_NAME_PATTERN);
    ADD_FAILURE() << "no preset " << id;
    return {};
}

// Zero-based index, which the writer adds to the file time to stamp a new group: acolyte, at 0,
// gets the file time itself. The fallback of 0 for an unknown id is therefore a valid position,
// and only the reported failure tells the two apart.
std::size_t catalog_position(std::string_view id)
{
    const auto presets = bundled_drone_catalog();
    for (std::size_t i = 0; i < presets->size(); ++i)
        if ((*presets)[i].id == id)
            return i;
    ADD_FAILURE() << "no preset " << id;
    return 0;
}

// The match is case-sensitive and ends at a character that is neither letter nor digit, in Unicode
// terms: a middle dot or an ideographic space ends the name, while an accented letter or a Chinese
// character continues it and so prevents the match.
TEST(FindPresetForLabel, NameOrMemberFollowedByANonAlphanumeric)
{
    const auto presets = bundled_drone_catalog();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Hornet | Kin | 93dps", "hornet"},
        {"Hornet II", "hornet"},
        {"Hornet", "hornet"},
        {"Hornet-2", "hornet"},
        {"Hornet(2)", "hornet"},
        {"Hornet\u00b7x", "hornet"},
        {"Hornet\u3000x", "hornet"},
        {"Caldari Navy Warden", "warden"},
        {"Hornet EC-300 spare", "light-ecm"}, // the longer member beats the family name "Hornet"
        {"Hornetfoo", ""},
        {"Hornet2", ""},
        {"Hornet\u00e9", ""},
        {"Hornet\u4e2d", ""},
        {"hornet", ""},
        {"My drones", ""},
        {"", ""},
    };
    for (const auto& [label, id] : cases) {
        // No match is a null pointer, compared below as the empty id.
        const auto* found = find_preset_for_label(label, *presets);
        EXPECT_EQ(found ? found->id : "", id) << label;
    }

    // Both families can match "Twin x" by a name of 4 characters, so only their order decides. For
    // "Twin II" the first family's member matches with 7 characters and beats the later "Twin".
    const std::vector<DroneGroupPreset> tied = {
        {"first", "Twin", DroneCategory::Light, 1, std::nullopt, {"Twin II"}, {}},
        {"second", "Twin", DroneCategory::Light, 2, std::nullopt, {}, {}},
    };
    EXPECT_EQ(find_preset_for_label("Twin x", tied)->id, "second") << "a later candidate of equal length wins";
    EXPECT_EQ(find_preset_for_label("Twin II", tied)->id, "first");
}

// A label that is not a string, or a value that is not a dict, falls back to the key. Only the
// leading type prefix is cut from it, so the "b64:" of a key that is not plain text remains.
TEST(GroupLabelText, LabelMemberBeforeKeyWithoutPrefix)
{
    EXPECT_EQ(group_label_text("utf8:Key", Json{{"bytes:label", "utf8:Label"}}), "Label");
    EXPECT_EQ(group_label_text("utf8:Key", Json{{"bytes:label", 7}}), "Key");
    EXPECT_EQ(group_label_text("utf8:Key", Json::array()), "Key");
    EXPECT_EQ(group_label_text("bytes:b64:/w==", Json::object()), "b64:/w==");
}

// The label decides before the key: "whatever" counts as hornet through its label. That entry has
// no drone list either, so a group need not hold drones to be found.
TEST(ReadDroneGroups, RecognisesFamiliesByLabel)
{
    SectionFile file(with_groups(Json{{"utf8:Caldari Navy Warden", stored_group("Caldari Navy Warden", {1})},
                                      {"utf8:whatever", Json{{"bytes:label", "utf8:Hornet II"}}},
                                      {"utf8:Hornetfoo", stored_group("Hornetfoo", {})},
                                      {"bytes:b64:/w==", Json::object()}}));
    const auto ids = read_drone_groups(file.path());
    ASSERT_TRUE(ids) << ids.error();
    EXPECT_EQ(*ids, (std::set<std::string>{"warden", "hornet"}));
}

// A tree of the wrong shape is a success with no ids; only a file that cannot be read is an error.
// The shapes break at different depths: no section, no setting, no tuple, a tuple without its
// second item, a list in place of the dict, and a list as root.
TEST(ReadDroneGroups, MissingOrMisshapenGroupsReadAsNone)
{
    const std::vector<Json> roots = {
        Json::object(),
        Json{{"bytes:ui", Json::object()}},
        Json{{"bytes:ui", Json{{"bytes:droneBlah2", Json{{"utf8:Hornet", 1}}}}}},
        Json{{"bytes:ui", Json{{"bytes:droneBlah2", Json{{"tuple", Json::array({"long:5"})}}}}}},
        Json{{"bytes:ui", Json{{"bytes:droneBlah2", Json{{"tuple", Json::array({"long:5", Json::array()})}}}}}},
        Json::array({1}),
    };
    for (const auto& root : roots) {
        SectionFile file(root);
        const auto ids = read_drone_groups(file.path());
        ASSERT_TRUE(ids) << ids.error();
        EXPECT_TRUE(ids->empty()) << root.dump();
    }
    EXPECT_TRUE(read_drone_groups("/nonexistent/core_user_1.dat").error().starts_with("Failed to read file: "));
}

// With nothing chosen, the missing section and setting are still created, holding an empty dict
// under a current timestamp.
TEST(WriteDroneGroups, EmptySelectionIntoAFileWithoutUi)
{
    SectionFile file(Json{{"bytes:other", 3}});
    ASSERT_TRUE(write_drone_groups(file.path(), {}, DEFAULT_NAME_PATTERN, false));
    EXPECT_EQ(file.read().root,
              (Json{{"bytes:other", 3},
                    {"bytes:ui", Json{{"bytes:droneBlah2",
                                       Json{{"tuple", Json::array({SectionFile::timestamp(), Json::object()})}}}}}}));
}

TEST(WriteDroneGroups, NewGroupIsEmptyAndStampedByCatalogPosition)
{
    SectionFile file(Json{{"bytes:ui", Json{{"bytes:x", 1}}}});
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte", "warden"}, DEFAULT_NAME_PATTERN, false));
    const auto root = file.read().root;
    // "bytes:droneBlah2" would sort before "bytes:x", so this order shows that a new setting is
    // added at the end and the keys are not sorted.
    EXPECT_EQ(keys_of(root["bytes:ui"]), (std::vector<std::string>{"bytes:x", "bytes:droneBlah2"}));
    const Json& tuple = root["bytes:ui"]["bytes:droneBlah2"]["tuple"];
    EXPECT_EQ(tuple[0], SectionFile::timestamp());
    // The entry is spelled out member by member, so this check does not rest on build_group_entry
    // as stored_group does. Comparing the dumps also pins the order of the members.
    const Json expected_acolyte = Json::parse(R"({"bytes:droneGroupID": 100, "bytes:droneIDs": [],
        "bytes:id": {"tuple": ["utf8:Acolyte | EM | 87dps | 5.8km/s", "bytes:)" +
                                              std::to_string(SectionFile::file_time) + R"("]},
        "bytes:label": "utf8:Acolyte | EM | 87dps | 5.8km/s"})");
    EXPECT_EQ(tuple[1]["utf8:" + acolyte_name].dump(), expected_acolyte.dump());
    const auto warden = "utf8:" + default_name("warden");
    EXPECT_EQ(keys_of(tuple[1]), (std::vector<std::string>{"utf8:" + acolyte_name, warden}));
    EXPECT_EQ(tuple[1][warden]["bytes:id"]["tuple"][1],
              "bytes:" + std::to_string(SectionFile::file_time + catalog_position("warden")));
}

// The old label is recognised by its leading "Acolyte", not by the pattern in use. The square
// brackets mark a part of the pattern and are not printed, so "{name}[ {damage}]" gives "Acolyte
// EM". The group moves to the new key and nothing stays under the old one.
TEST(WriteDroneGroups, AnotherPatternRelabelsTheGroupKeepingDronesAndStamp)
{
    SectionFile file(with_groups(Json{{"utf8:" + acolyte_name, stored_group(acolyte_name, {7, 8}, "bytes:42")}}));
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, "{name}[ {damage}]", false));
    const auto groups = groups_of(file);
    EXPECT_EQ(groups, (Json{{"utf8:Acolyte EM", stored_group("Acolyte EM", {7, 8}, "bytes:42")}}));
}

// Without a label the key "Acolyte II" identifies the family. The drone value is carried over as
// it is, even though it is no list, while the unusable id is replaced by a tuple with a fresh
// stamp.
TEST(WriteDroneGroups, ChosenGroupWithoutIdTupleGetsTheCallsStamp)
{
    SectionFile file(with_groups(Json{{"utf8:Acolyte II", Json{{"bytes:droneIDs", "utf8:odd"}, {"bytes:id", 3}}}}));
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
    EXPECT_EQ(groups_of(file),
              (Json{{"utf8:" + acolyte_name,
                     stored_group(acolyte_name, "utf8:odd", "bytes:" + std::to_string(SectionFile::file_time))}}));
}

// An unticked family's group with drones keeps its old label and key too, as it is not renamed.
// Empty groups go whether or not a family recognises them, and so does an entry that is no dict.
TEST(WriteDroneGroups, UntickedAndUnknownGroupsStayOnlyWithDrones)
{
    SectionFile file(with_groups(Json{{"utf8:Acolyte old", stored_group("Acolyte old", {1001})},
                                      {"utf8:Acolyte empty", stored_group("Acolyte empty", Json::array())},
                                      {"utf8:My drones", stored_group("My drones", {5})},
                                      {"utf8:My empty", stored_group("My empty", Json::array())},
                                      {"utf8:Not an object", 4}}));
    const auto before = groups_of(file);
    ASSERT_TRUE(write_drone_groups(file.path(), {}, DEFAULT_NAME_PATTERN, false));
    EXPECT_EQ(groups_of(file),
              (Json{{"utf8:Acolyte old", before["utf8:Acolyte old"]}, {"utf8:My drones", before["utf8:My drones"]}}));
}

// The different stamps show which group was chosen. In the first block two labels equal the
// rendered name, so the later one, stamp 3, wins over both the earlier one and "Acolyte II". In
// the second none is equal, so the first recognised, stamp 1, is taken. The groups passed over are
// empty and disappear.
TEST(WriteDroneGroups, ChoosesTheLastExactLabelElseTheFirstRecognised)
{
    {
        SectionFile file(with_groups(Json{{"utf8:Acolyte II", stored_group("Acolyte II", Json::array(), "bytes:1")},
                                          {"utf8:a", stored_group(acolyte_name, Json::array(), "bytes:2")},
                                          {"utf8:b", stored_group(acolyte_name, Json::array(), "bytes:3")}}));
        ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
        EXPECT_EQ(groups_of(file),
                  (Json{{"utf8:" + acolyte_name, stored_group(acolyte_name, Json::array(), "bytes:3")}}));
    }
    {
        SectionFile file(with_groups(Json{{"utf8:Acolyte II", stored_group("Acolyte II", Json::array(), "bytes:1")},
                                          {"utf8:Acolyte I", stored_group("Acolyte I", Json::array(), "bytes:2")}}));
        ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
        EXPECT_EQ(groups_of(file),
                  (Json{{"utf8:" + acolyte_name, stored_group(acolyte_name, Json::array(), "bytes:1")}}));
    }
}

// Both Acolyte groups are recognised and hold drones. The first takes the new name, and the second
// stays as it was, since dropping it would lose drone 2. Hornet had no group and gets an empty
// one.
TEST(WriteDroneGroups, SecondGroupWithDronesStaysUnderItsOldKey)
{
    SectionFile file(with_groups(Json{{"utf8:My drones", stored_group("My drones", {9})},
                                      {"utf8:Acolyte II", stored_group("Acolyte II", {1}, "bytes:1")},
                                      {"utf8:Acolyte I", stored_group("Acolyte I", {2}, "bytes:2")}}));
    const auto before = groups_of(file);
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte", "hornet"}, DEFAULT_NAME_PATTERN, false));
    const auto hornet = default_name("hornet");
    EXPECT_EQ(groups_of(file),
              (Json{{"utf8:My drones", before["utf8:My drones"]},
                    {"utf8:" + acolyte_name, stored_group(acolyte_name, {1}, "bytes:1")},
                    {"utf8:Acolyte I", before["utf8:Acolyte I"]},
                    {"utf8:" + hornet,
                     stored_group(hornet, Json::array(),
                                  "bytes:" + std::to_string(SectionFile::file_time + catalog_position("hornet")))}}));
}

// A group that holds drones and already sits under the key a family's group is written to is adopted as that
// family's group instead of being overwritten.
TEST(WriteDroneGroups, KeptGroupWithDronesUnderTheNewKeyIsAdoptedNotReplaced)
{
    // Its label names no family, so without adoption the new empty Acolyte group would take its key.
    SectionFile lone(with_groups(Json{{"utf8:" + acolyte_name, stored_group("My drones", {11}, "bytes:7", 5)}}));
    ASSERT_TRUE(write_drone_groups(lone.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
    // Drone 11 and stamp 7 survive the adoption, while the label becomes the family's and the
    // group id changes from 5 to 100.
    EXPECT_EQ(groups_of(lone), (Json{{"utf8:" + acolyte_name, stored_group(acolyte_name, {11}, "bytes:7")}}));

    // The first recognised group would be chosen and its rewrite would collide with the group after it.
    SectionFile pair(with_groups(Json{{"utf8:Acolyte II", stored_group("Acolyte II", {1}, "bytes:1")},
                                      {"utf8:" + acolyte_name, stored_group("Acolyte spare", {2}, "bytes:2")}}));
    const auto before = groups_of(pair);
    ASSERT_TRUE(write_drone_groups(pair.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
    // The group already under the target key is adopted with drone 2, although "Acolyte II" comes
    // first. That one then counts as a spare group with drones and keeps its own key, so neither
    // drone is lost.
    EXPECT_EQ(groups_of(pair), (Json{{"utf8:Acolyte II", before["utf8:Acolyte II"]},
                                     {"utf8:" + acolyte_name, stored_group(acolyte_name, {2}, "bytes:2")}}));
}

TEST(WriteDroneGroups, LeavesEveryOtherKeyAsItWas)
{
    const Json root = with_groups(Json{{"utf8:Acolyte II", stored_group("Acolyte II", {1})}});
    SectionFile file(root);
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
    auto after = file.read().root;
    EXPECT_EQ(keys_of(after), keys_of(root));
    EXPECT_EQ(keys_of(after["bytes:ui"]), keys_of(root["bytes:ui"]));
    // Putting the original setting back leaves any other difference visible, including a changed
    // key order, since the dumps are compared as text.
    after["bytes:ui"]["bytes:droneBlah2"] = root["bytes:ui"]["bytes:droneBlah2"];
    EXPECT_EQ(after.dump(), root.dump());

    // Even with nothing to change the entry's timestamp is renewed.
    file.clock().advance(std::chrono::seconds(10));
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, false));
    // File time counts steps of 100 nanoseconds, so 10 seconds add 10 × 10,000,000 = 100,000,000.
    EXPECT_EQ(file.read().root["bytes:ui"]["bytes:droneBlah2"]["tuple"][0],
              "long:" + std::to_string(SectionFile::file_time + 100000000));
}

// The order is pattern, then existence of the file, then structure. The calls that could leave a
// backup ask for one, so the missing backup folder shows that a refusal comes before it is made.
TEST(WriteDroneGroups, ChecksComeInOrder)
{
    // a bad pattern fails before the file is looked at or backed up
    EXPECT_EQ(write_drone_groups("/nonexistent/core_user_1.dat", {}, "x{name}", true).error(),
              "The pattern must start with {name}");
    SectionFile file(Json{{"bytes:ui", 4}});
    const auto bytes = file.bytes();
    // The section here is the number 4, which would be refused as well, so getting the pattern's
    // message shows that the pattern is checked first.
    EXPECT_EQ(write_drone_groups(file.path(), {}, "{name}{foo}", true).error(), "Unknown token {foo}");
    EXPECT_EQ(write_drone_groups(file.path(), {}, "{name}[", true).error(), "Unbalanced brackets or braces");
    EXPECT_FALSE(std::filesystem::exists(file.backups()));

    EXPECT_EQ(write_drone_groups(file.path().parent_path() / "core_user_2.dat", {}, DEFAULT_NAME_PATTERN, true).error(),
              "Settings file does not exist");
    EXPECT_FALSE(std::filesystem::exists(file.backups()));

    EXPECT_EQ(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, true).error(),
              "Settings 'ui' section has an unexpected structure");
    EXPECT_EQ(file.bytes(), bytes);
    EXPECT_FALSE(std::filesystem::exists(file.backups())) << "a refused change is never written, so never backed up";

    SectionFile list(Json::array({1}));
    EXPECT_EQ(write_drone_groups(list.path(), {}, DEFAULT_NAME_PATTERN, false).error(),
              "Settings file has an unexpected structure");
}

// The backup's name carries the seconds of the test clock, which makes it predictable. The last
// check is needed because a write that did nothing would also leave a backup equal to the file.
TEST(WriteDroneGroups, BackupHoldsTheFileAsItWasBefore)
{
    SectionFile file(with_groups(Json::object()));
    const auto bytes = file.bytes();
    ASSERT_TRUE(write_drone_groups(file.path(), {"acolyte"}, DEFAULT_NAME_PATTERN, true));
    const auto backup =
        file.backups() / ("pre-drone-groups_user_951_" + std::to_string(SectionFile::unix_seconds) + ".bak");
    EXPECT_EQ(corvel_core::testing::read_text(backup), bytes);
    EXPECT_NE(file.bytes(), bytes);
}

} // namespace
} // namespace corvel_core
