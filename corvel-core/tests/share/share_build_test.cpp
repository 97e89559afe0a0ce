/*
 * Tests the three ways a share pack comes about: read from a settings file on disk, cut down from
 * a pack already at hand, or made from a list of formations. The file-based tests share a fixture
 * that writes one account file before each test; they ask for groups by id and compare the result
 * with the tree that was written. Where the creation time is compared, the clock is pinned first.
 */
#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_text.hpp>

#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel-core/tests/testing/typed_forms.hpp"

#include "corvel-core/tests/testing/result_helpers.hpp"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using corvel_core::build_settings_share;
using corvel_core::Json;
using corvel_core::SettingsKind;
using corvel_core::SharePack;
using corvel_core::testing::error_of;
using corvel_core::testing::formation;
using corvel_core::testing::keys_of;
using ::testing::ElementsAre;

// Returns the ids in the order the pack's own container yields them, without sorting, so that
// ElementsAre checks the order as well as the set.
std::vector<std::string> group_ids(const SharePack& pack)
{
    std::vector<std::string> ids;
    ids.reserve(pack.groups.size());
    for (const auto& [id, group] : pack.groups)
        ids.push_back(id);
    return ids;
}

// Wraps a value as the (timestamp, value) tuple in which a settings file keeps an entry. The
// number is held as text behind "long:".
Json stamped(Json value)
{
    return Json{{"tuple", Json::array({"long:133485408000000000", std::move(value)})}};
}

// An account file with two overview sections (one under a text key), a look-alike top-level section, ui entries of
// several groups in a mixed order, and two formations of which one is invalid.
Json account_tree()
{
    Json root = Json::object();
    root["bytes:overview"] = Json{{"bytes:tabsettings_new", stamped(Json::object())}};
    // Begins with the text of the overview section but is not equal to it, so a match by prefix
    // would wrongly pull it into "overview".
    root["bytes:overviewX"] = Json::object();
    // cameraOffset sits between two market entries, so a group has to be gathered across the whole
    // section and not as one run. The market entries are not in alphabetical order, which shows
    // that the file's order is kept.
    root["bytes:ui"] = Json{
        {"bytes:market_orders", stamped(5)},
        {"bytes:cameraOffset", stamped(1.5)},
        {"bytes:quickbar", stamped(Json::array({1, 2}))},
        {"bytes:minEdit_market", stamped(3)},
    };
    root["utf8:defaultoverview"] = Json{{"bytes:x", 1}};
    root["bytes:audio"] = Json{{"bytes:volume", stamped(0.5)}};
    return corvel_core::testing::with_formations(
        root, {formation("Spread", {{1, 2, 3, 1000}}, 0), formation("   ", {{1, 2, 3, 1000}}, 1)});
}

class BuildSettingsShare : public ::testing::Test {
protected:
    corvel_core::testing::SettingsTree tree;
    // Initialised from tree, so it has to stay declared after it: members are set up in
    // declaration order.
    std::filesystem::path account = tree.add_file("tq", "Default", SettingsKind::User, "11", account_tree());
};

TEST_F(BuildSettingsShare, TakesEachGroupAsTheFileHoldsItInIdOrder)
{
    // Held in a named variable so that it lives until the end of the test; created is compared
    // with this second.
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    const std::vector<std::string> ids{"market", "overview", "camera_graphics", "probes"};
    const auto pack = build_settings_share(account, SettingsKind::User, ids, "  from me ");
    ASSERT_TRUE(pack.has_value()) << pack.error();
    EXPECT_THAT(group_ids(*pack), ElementsAre("camera_graphics", "market", "overview", "probes"));
    EXPECT_EQ(pack->kind, SettingsKind::User);
    EXPECT_EQ(pack->note, "from me");
    EXPECT_EQ(pack->created, 1700000000u);

    // Top-level sections by equal key text, whatever their prefix; ui entries by prefix, in the ui order.
    EXPECT_THAT(keys_of(pack->groups.at("overview")), ElementsAre("bytes:overview", "utf8:defaultoverview"));
    EXPECT_EQ(pack->groups.at("overview")["utf8:defaultoverview"], account_tree()["utf8:defaultoverview"]);
    EXPECT_THAT(keys_of(pack->groups.at("market")),
                ElementsAre("bytes:market_orders", "bytes:quickbar", "bytes:minEdit_market"));
    // The entry keeps the timestamp it had in the file. New timestamps are given when a pack is
    // applied, not when it is built.
    EXPECT_EQ(pack->groups.at("market")["bytes:quickbar"], stamped(Json::array({1, 2})));
    EXPECT_THAT(keys_of(pack->groups.at("camera_graphics")), ElementsAre("bytes:cameraOffset"));

    // "probes" is rebuilt from the valid formations only.
    EXPECT_THAT(keys_of(pack->groups.at("probes")), ElementsAre("bytes:probescanning.customFormations"));
    EXPECT_THAT(
        corvel_core::testing::formation_names(corvel_core::formations_from_share_group(pack->groups.at("probes"))),
        ElementsAre("Spread"));
}

// Two refusals are told apart. An id that is unknown or not allowed for this kind is named in the
// error, and one such id refuses the whole request, even next to a good one like "market". Allowed
// ids with nothing behind them give the general message.
TEST_F(BuildSettingsShare, RefusesIdsThatCannotBeSharedFromTheFile)
{
    struct Case {
        std::vector<std::string> ids;
        std::string error;
    };
    // An empty request ends in the same message as one that finds nothing. "Overview" shows that
    // ids are case-sensitive. "slots" and "tabgroups" are allowed for an account but have no
    // content in account_tree.
    const std::vector<Case> cases{
        {{}, "None of the selected settings exist in this file yet"},
        {{"market", "windows"}, R"("windows" can't be shared from this file)"},
        {{"market", "search_history"}, R"("search_history" can't be shared from this file)"},
        {{"overview", "no_such_group"}, R"("no_such_group" can't be shared from this file)"},
        {{"Overview"}, R"("Overview" can't be shared from this file)"},
        {{"slots", "tabgroups"}, "None of the selected settings exist in this file yet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(build_settings_share(account, SettingsKind::User, c.ids, std::nullopt)), c.error)
            << ::testing::PrintToString(c.ids);
    // The same ids are fine for the kind they belong to.
    const auto chars =
        tree.add_file("tq", "Default", SettingsKind::Char, "99", Json{{"bytes:windows", Json{{"bytes:a", 1}}}});
    EXPECT_TRUE(build_settings_share(chars, SettingsKind::Char, std::vector<std::string>{"windows"}, std::nullopt));
}

// A file without formations holds nothing of "probes", so the group is not offered (and no share carries an empty
// formation list); formations under a ui section of another key text form are found as any other ui entry.
TEST_F(BuildSettingsShare, AFileWithoutFormationsHoldsNoFormationGroup)
{
    // One formation in its stored form: keyed by "int:" and its id, a tuple of the name and a
    // probe list, where each probe is a tuple of its (x, y, z) tuple and its range. Here that is
    // id 0 with one probe at (1, 2, 3) and range 1000.
    const Json spread = Json{
        {"int:0",
         Json{{"tuple",
               Json::array(
                   {"utf8:Spread",
                    Json::array({Json{{"tuple", Json::array({Json{{"tuple", Json::array({1, 2, 3})}}, 1000})}}})})}}}};
    const struct {
        const char* what;
        Json root;
        bool held;
    } cases[] = {
        {"no ui section", Json{{"bytes:audio", Json::object()}}, false},
        {"a ui section without formations", Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(5)}}}}, false},
        {"an empty formation list",
         Json{{"bytes:ui", Json{{"bytes:probescanning.customFormations", stamped(Json::object())}}}}, false},
        {"only invalid formations",
         corvel_core::testing::with_formations(Json::object(), {formation("   ", {{1, 2, 3, 1000}}, 0)}), false},
        {"formations under the old-style ui key",
         Json{{"utf8:ui", Json{{"bytes:probescanning.customFormations", stamped(spread)}}}}, true},
    };
    int id = 20;
    for (const auto& [what, root, held] : cases) {
        SCOPED_TRACE(what);
        const auto file = tree.add_file("tq", "Default", SettingsKind::User, std::to_string(id++), root);
        const auto pack =
            build_settings_share(file, SettingsKind::User, std::vector<std::string>{"probes"}, std::nullopt);
        // A group with no valid formation counts as absent, so the only id asked for finds nothing
        // and the whole build fails.
        if (!held) {
            EXPECT_EQ(error_of(pack), "None of the selected settings exist in this file yet");
            continue;
        }
        ASSERT_TRUE(pack.has_value()) << pack.error();
        EXPECT_THAT(
            corvel_core::testing::formation_names(corvel_core::formations_from_share_group(pack->groups.at("probes"))),
            ElementsAre("Spread"));
    }
}

// A file that can't be read, or whose root is no dict, stops the build with an error about the
// file. A wrong shape one level down, in the ui section, does not: the section merely counts as
// empty.
TEST_F(BuildSettingsShare, PassesOnFileErrors)
{
    const std::vector<std::string> ids{"audio"};
    EXPECT_TRUE(error_of(build_settings_share(tree.root() / "missing.dat", SettingsKind::User, ids, std::nullopt))
                    .starts_with("Failed to read file: "));
    // Each form is an object as JSON but stands for something other than a dict, so a plain test
    // for an object would let it through.
    for (const auto& [form, json] : corvel_core::testing::typed_forms()) {
        const auto file = tree.add_file("tq", "Default", SettingsKind::User, "13", json);
        EXPECT_EQ(error_of(build_settings_share(file, SettingsKind::User, ids, std::nullopt)),
                  "Settings file has an unexpected structure")
            << form;
        // A ui section that is no dict holds no entry of a ui group.
        const auto ui = tree.add_file("tq", "Default", SettingsKind::User, "14", Json{{"bytes:ui", json}});
        EXPECT_EQ(
            error_of(build_settings_share(ui, SettingsKind::User, std::vector<std::string>{"market"}, std::nullopt)),
            "None of the selected settings exist in this file yet")
            << form;
    }
}

TEST_F(BuildSettingsShare, EncodedAndDecodedPackKeepsItsGroups)
{
    const std::vector<std::string> ids{"audio", "camera_graphics", "market", "overview", "probes"};
    const auto pack = build_settings_share(account, SettingsKind::User, ids, std::nullopt);
    ASSERT_TRUE(pack.has_value()) << pack.error();
    const auto decoded = corvel_core::decode_share_text(*corvel_core::encode_share_text(*pack));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(group_ids(*decoded), group_ids(*pack));
    // Groups other than "probes" must come back as equal JSON; "probes" is compared by its
    // formation names further down.
    for (const auto& [id, group] : pack->groups) {
        if (id != "probes") {
            EXPECT_EQ(decoded->groups.at(id), group) << id;
        }
    }
    const auto names = [](const SharePack& p) {
        return corvel_core::testing::formation_names(corvel_core::formations_from_share_group(p.groups.at("probes")));
    };
    EXPECT_EQ(names(*decoded), names(*pack));
}

// Unlike a build from a file, choosing from a pack passes over ids it does not hold, such as
// "missing", as long as another id matches. Kind and group contents carry over, while time and
// note are set anew.
TEST(SelectShareGroups, KeepsTheChosenGroupsUnderANewTimeAndNote)
{
    SharePack given =
        corvel_core::testing::pack_of(SettingsKind::Char, {{"chat", Json{{"bytes:chatchannels", 1}}},
                                                           {"neocom", Json{{"bytes:neocomButtonRawData", 2}}},
                                                           {"windows", Json{{"bytes:windows", 3}}}});
    given.created = 5;
    given.note = "old note";
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1800000000);

    const std::vector<std::string> chosen{"windows", "missing", "chat"};
    // A note of only whitespace counts as none, and the old note does not take its place.
    const auto selected = corvel_core::select_share_groups(given, chosen, " \n");
    ASSERT_TRUE(selected.has_value()) << selected.error();
    EXPECT_THAT(group_ids(*selected), ElementsAre("chat", "windows"));
    EXPECT_EQ(selected->groups.at("chat"), given.groups.at("chat"));
    EXPECT_EQ(selected->kind, SettingsKind::Char);
    EXPECT_EQ(selected->created, 1800000000u);
    EXPECT_FALSE(selected->note.has_value());
    EXPECT_EQ(corvel_core::select_share_groups(given, chosen, " new ")->note, "new");
    EXPECT_EQ(given.groups.size(), 3u);

    EXPECT_EQ(error_of(corvel_core::select_share_groups(given, std::vector<std::string>{"missing"}, std::nullopt)),
              "Nothing selected to share");
    EXPECT_EQ(error_of(corvel_core::select_share_groups(given, std::vector<std::string>{}, std::nullopt)),
              "Nothing selected to share");
}

// Makes a share straight from a list, with no file involved. Invalid formations fall out, names
// are trimmed and ids are given again from 0 in list order: of the ids 4, 7, 8 and 9, those at 7
// and 9 remain and become 0 and 1.
TEST(BuildFormationShare, SharesOnlyTheValidFormationsRenumbered)
{
    // The formation with nine probes and the one whose only probe has range 0 are the two to be
    // left out. The ranges of 1e9 and 2e9 in "Wide" are large but valid.
    const std::vector<corvel_core::StoredFormation> formations{
        formation("Nine",
                  {{0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1}},
                  4),
        formation(" Pinpoint ", {{1, 2, 3, 4000}}, 7),
        formation("Zero range", {{1, 2, 3, 0}}, 8),
        formation("Wide", {{5, 6, 7, 1e9}, {8, 9, 10, 2e9}}, 9),
    };
    const auto pack = corvel_core::build_formation_share(formations, "mine");
    ASSERT_TRUE(pack.has_value()) << pack.error();
    EXPECT_EQ(pack->kind, SettingsKind::User);
    EXPECT_EQ(pack->note, "mine");
    EXPECT_THAT(group_ids(*pack), ElementsAre("probes"));
    const auto shared = corvel_core::formations_from_share_group(pack->groups.at("probes"));
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].name, "Pinpoint");
    EXPECT_EQ(shared[0].id, 0);
    EXPECT_EQ(shared[1].name, "Wide");
    EXPECT_EQ(shared[1].id, 1);
    EXPECT_EQ(shared[1].probes[1].range, 2e9);
    // Trimming applies to the shared copy; the caller's list keeps the spaces around the name.
    EXPECT_EQ(formations[1].name, " Pinpoint ");

    EXPECT_EQ(error_of(corvel_core::build_formation_share({formations[0], formations[2]}, std::nullopt)),
              "No valid formations to share");
    EXPECT_EQ(error_of(corvel_core::build_formation_share({}, std::nullopt)), "No valid formations to share");
}

} // namespace
