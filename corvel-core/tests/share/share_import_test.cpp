/*
 * Tests merging a share pack into a settings file on disk. apply_share first checks that the pack
 * fits the file's kind, then reads the file, merges the chosen groups into its tree, encodes the
 * result, makes a backup if asked and writes the file last. A step that fails must leave the file
 * as it was. The fixture pins the clock, since both the new timestamps and the backup names come
 * from it, and results are read back from the file.
 */
#include <corvel_core/share/share_import.hpp>

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/share/diff.hpp>
#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_probes.hpp>
#include <corvel_core/share/share_text.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"
#include "corvel-core/tests/testing/typed_forms.hpp"

#include "corvel-core/tests/testing/result_helpers.hpp"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using corvel_core::apply_share;
using corvel_core::Json;
using corvel_core::SettingsKind;
using corvel_core::testing::error_of;
using corvel_core::testing::formation;
using corvel_core::testing::keys_of;
using corvel_core::testing::pack_of;
using ::testing::ElementsAre;

// The default stamp is the same text as import_stamp, so an entry made without a stamp looks alike
// before and after an import. To see that an entry is restamped, give it another stamp, such as
// "long:1".
Json stamped(Json value, std::string stamp = "long:133485408000000000")
{
    return Json{{"tuple", Json::array({std::move(stamp), std::move(value)})}};
}

// 2024-01-01 00:00:00 UTC, and the timestamp text the import writes then.
constexpr std::int64_t import_second = 1704067200;
// Steps of 100 ns since 1601: (1704067200 + 11644473600) * 10000000 = 133485408000000000. It has
// to change together with import_second.
const std::string import_stamp = "long:133485408000000000";

// Gives each test a pinned clock, a tree for its files and a list of ids to choose. account_file
// uses the same names and id on each call, so a test that loops over cases writes each root to the
// same account.
class ApplyShare : public ::testing::Test {
protected:
    std::filesystem::path account_file(const Json& root) const
    {
        return tree.add_file("tq", "Default", SettingsKind::User, "11", root);
    }
    Json read_root(const std::filesystem::path& path) const { return corvel_core::decode_settings_file(path)->root; }
    std::vector<std::filesystem::path> backups(const std::filesystem::path& path) const
    {
        std::vector<std::filesystem::path> found;
        // With an error code the iterator does not throw when the folder is missing but equals the
        // end iterator, so a missing backups folder gives an empty list.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path() / "backups", ignored))
            found.push_back(entry.path().filename());
        return found;
    }

    corvel_core::testing::ScopedClock clock = corvel_core::testing::ScopedClock::at_unix_seconds(import_second);
    corvel_core::testing::SettingsTree tree;
    // Mixes ids for both kinds of file, such as "windows" for characters and "market" for
    // accounts. Choosing an id that the pack lacks or the file's kind does not take is no error in
    // an import, so tests can pass the whole list.
    std::vector<std::string> all_ids{"audio",   "market",    "overview", "probes", "suppress",
                                     "windows", "tabgroups", "chat",     "slots"};
};

// The path is never created. A pack of the wrong kind gets the kind error in both directions, and
// only a matching pack gets as far as the check that the file exists.
TEST_F(ApplyShare, RefusesAPackOfTheOtherKindBeforeReadingTheFile)
{
    const auto missing = tree.root() / "core_user_1.dat";
    EXPECT_EQ(error_of(apply_share(pack_of(SettingsKind::Char, {}), missing, SettingsKind::User, all_ids, true)),
              "This share is for a character, not an account");
    EXPECT_EQ(error_of(apply_share(pack_of(SettingsKind::User, {}), missing, SettingsKind::Char, all_ids, true)),
              "This share is for an account, not a character");
    EXPECT_EQ(error_of(apply_share(pack_of(SettingsKind::User, {}), missing, SettingsKind::User, all_ids, true)),
              "Settings file does not exist");
}

TEST_F(ApplyShare, WithNoGroupChosenStillRewritesTheFileAfterABackup)
{
    const Json root = Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(1)}}}};
    const auto path = account_file(root);
    const auto pack = pack_of(SettingsKind::User, {{"market", Json{{"bytes:market_orders", stamped(2)}}}});
    // The pack holds "market" but nothing is chosen, so the stored 1 must not become 2. The backup
    // is made all the same, named after the kind, the id 11 and the pinned second.
    ASSERT_TRUE(apply_share(pack, path, SettingsKind::User, {}, true));
    EXPECT_EQ(read_root(path), root);
    EXPECT_THAT(backups(path), ElementsAre("pre-share-import_user_11_1704067200.bak"));

    // "audio" is chosen but not in the pack, which is no error either. With backups off, the count
    // stays at the one from the first import.
    ASSERT_TRUE(apply_share(pack, path, SettingsKind::User, std::vector<std::string>{"audio"}, false));
    EXPECT_EQ(backups(path).size(), 1u);
}

// Of the four groups only "tabgroups" lands. "windows" is chosen but belongs to character files,
// while "search_history" and "nope" are not among the chosen ids. None of them makes the import
// fail.
TEST_F(ApplyShare, SkipsGroupsNotMeantForTheFile)
{
    const auto path = account_file(Json{{"bytes:audio", Json::object()}});
    const auto pack = pack_of(SettingsKind::User, {{"windows", Json{{"bytes:windows", Json{{"bytes:a", 1}}}}},
                                                   {"search_history", Json{{"bytes:ui", 1}}},
                                                   {"nope", Json{{"bytes:nope", 1}}},
                                                   {"tabgroups", Json{{"bytes:tabgroups", Json{{"bytes:t", 1}}}}}});
    ASSERT_TRUE(apply_share(pack, path, SettingsKind::User, all_ids, false));
    EXPECT_EQ(read_root(path), (Json{{"bytes:audio", Json::object()}, {"bytes:tabgroups", Json{{"bytes:t", 1}}}}));
}

// Sections are matched by key text without the prefix: the pack's utf8:overview removes
// bytes:overview and is added at the end under its own key. defaultoverview belongs to the same
// group but is not in the pack, so it stays where it is.
TEST_F(ApplyShare, TopLevelGroupReplacesItsSectionsAtTheEndWithFreshTimestamps)
{
    const auto path = account_file(Json{{"bytes:A", 1},
                                        {"bytes:overview", Json{{"bytes:old", stamped(0)}}},
                                        {"utf8:defaultoverview", Json{{"bytes:old", 1}}},
                                        {"bytes:B", 2}});
    // Shows which entries get a new timestamp: a tuple of exactly two elements whose first is text
    // starting with "long:", even with no digits after it. A tuple of three, a "utf8:" text that
    // merely contains "long:1" and a bare value stay as they are.
    const Json incoming_section = Json{{"bytes:tab", stamped(1, "long:1")},
                                       {"bytes:bare", stamped(2, "long:")},
                                       {"bytes:three", Json{{"tuple", Json::array({"long:1", 3, 4})}}},
                                       {"bytes:text_stamp", stamped(4, "utf8:long:1")},
                                       {"bytes:plain", 5}};
    const auto pack = pack_of(SettingsKind::User, {{"overview", Json{{"utf8:overview", incoming_section}}},
                                                   {"audio", Json{{"bytes:audio", stamped(9, "long:7")}}}});
    ASSERT_TRUE(apply_share(pack, path, SettingsKind::User, all_ids, false));
    const Json root = read_root(path);
    // The new sections follow the order of the group ids, audio before overview, not the order in
    // which the pack was written above.
    EXPECT_THAT(keys_of(root),
                ElementsAre("bytes:A", "utf8:defaultoverview", "bytes:B", "bytes:audio", "utf8:overview"));
    EXPECT_EQ(root["utf8:overview"], (Json{{"bytes:tab", stamped(1, import_stamp)},
                                           {"bytes:bare", stamped(2, import_stamp)},
                                           {"bytes:three", Json{{"tuple", Json::array({"long:1", 3, 4})}}},
                                           {"bytes:text_stamp", stamped(4, "utf8:long:1")},
                                           {"bytes:plain", 5}}));
    // A section that is itself a (timestamp, value) entry is restamped as a whole.
    EXPECT_EQ(root["bytes:audio"], stamped(9, import_stamp));
}

// A ui group is replaced as a whole: market_a and market_b go although the pack has only market_c,
// because the group owns its entries by prefix. This differs from top-level groups, where a
// section the pack lacks is kept. Other entries keep their order and the new one goes last.
TEST_F(ApplyShare, UiGroupDropsEveryEntryItOwnsBeforeWritingThePacksEntries)
{
    const auto path = account_file(Json{{"bytes:ui", Json{{"bytes:x", stamped(1)},
                                                          {"bytes:market_a", stamped(2)},
                                                          {"bytes:y", stamped(3)},
                                                          {"bytes:market_b", stamped(4)}}}});
    const auto pack = pack_of(SettingsKind::User, {{"market", Json{{"bytes:market_c", stamped(5, "long:1")}}}});
    ASSERT_TRUE(apply_share(pack, path, SettingsKind::User, all_ids, false));
    const Json ui = read_root(path)["bytes:ui"];
    EXPECT_THAT(keys_of(ui), ElementsAre("bytes:x", "bytes:y", "bytes:market_c"));
    EXPECT_EQ(ui["bytes:market_c"], stamped(5, import_stamp));
    EXPECT_EQ(ui["bytes:x"], stamped(1));
}

// A ui value that is not a dict is replaced in its place, a missing section is added at the end as
// bytes:ui, and a section under utf8:ui is used under the key it has, with no second one made.
TEST_F(ApplyShare, UiGroupFindsOrMakesTheUiSection)
{
    // Already carries the import's own timestamp, so it can serve both as the pack's content and
    // as the expected result.
    const Json market = Json{{"bytes:market_c", stamped(5)}};
    struct Case {
        std::string name;
        Json root;
        Json expected;
    };
    std::vector<Case> cases{
        {"ui value is a number", Json{{"bytes:ui", 7}, {"bytes:z", 1}}, Json{{"bytes:ui", market}, {"bytes:z", 1}}},
        {"no ui section", Json{{"bytes:z", 1}}, Json{{"bytes:z", 1}, {"bytes:ui", market}}},
        {"ui under a text key", Json{{"utf8:ui", Json{{"bytes:k", 1}}}},
         Json{{"utf8:ui", Json{{"bytes:k", 1}, {"bytes:market_c", stamped(5)}}}}},
    };
    // A ui value whose JSON form is the object of a tuple, instance, reduce record or callback is no dict either.
    for (const auto& [form, json] : corvel_core::testing::typed_forms())
        cases.push_back({"ui value is a " + form, Json{{"bytes:ui", json}, {"bytes:z", 1}},
                         Json{{"bytes:ui", market}, {"bytes:z", 1}}});
    for (const Case& c : cases) {
        const auto path = account_file(c.root);
        ASSERT_TRUE(
            apply_share(pack_of(SettingsKind::User, {{"market", market}}), path, SettingsKind::User, all_ids, false))
            << c.name;
        EXPECT_EQ(read_root(path), c.expected) << c.name;
    }
}

// Formations are added to those in the file instead of replacing them. Spread is already there
// with the same name and probe and is skipped; Pinpoint is given twice and lands once.
TEST_F(ApplyShare, AddsOnlyFormationsTheFileDoesNotHoldUnderNewIds)
{
    const auto spread = formation("Spread", {{1, 2, 3, 1000}});
    const auto pinpoint = formation("Pinpoint", {{0, 0, 0, 500}, {1, 1, 1, 500}});
    const auto path = account_file(corvel_core::testing::with_formations(
        Json::object(), {formation("Spread", {{1, 2, 3, 1000}}, 0), formation("Other", {{9, 9, 9, 9}}, 3)}));
    const auto group =
        corvel_core::formations_to_share_group(corvel_core::retain_valid_formations({spread, pinpoint, pinpoint}));
    ASSERT_TRUE(group.has_value());
    ASSERT_TRUE(
        apply_share(pack_of(SettingsKind::User, {{"probes", *group}}), path, SettingsKind::User, all_ids, false));

    const auto formations = corvel_core::read_formations(read_root(path));
    EXPECT_THAT(corvel_core::testing::formation_names(formations), ElementsAre("Spread", "Other", "Pinpoint"));
    // The file holds ids 0 and 3, so the next is 3 + 1 = 4; the gap at 1 is not filled.
    EXPECT_EQ(formations.back().id, 4);
    EXPECT_EQ(formations.back().probes.size(), 2u);

    // A formation that differs in one coordinate is a new one.
    const auto moved = corvel_core::formations_to_share_group({formation("Spread", {{1, 2, 3.5, 1000}})});
    ASSERT_TRUE(
        apply_share(pack_of(SettingsKind::User, {{"probes", *moved}}), path, SettingsKind::User, all_ids, false));
    // Three from before plus the moved Spread: two formations may share a name when their probes
    // differ.
    EXPECT_EQ(corvel_core::read_formations(read_root(path)).size(), 4u);
}

// A share as its text and its file carry it: "Edge" with probes right on the coordinate bound (1e18 m either way)
// and "Far" with one 1e300 m out.
constexpr std::string_view edge_and_far_share = R"({"format": 1, "app_version": "0.8.1", "created": 1704067200,
  "kind": "user", "groups": {"probes": {"bytes:probescanning.customFormations": {"tuple": ["long:133485408000000000", {
    "int:0": {"tuple": ["utf8:Edge", [{"tuple": [{"tuple": [1e18, -1e18, 0.0]}, 5000.0]}]]},
    "int:1": {"tuple": ["utf8:Far", [{"tuple": [{"tuple": [0.0, 0.0, 1e300]}, 5000.0]},
                                     {"tuple": [{"tuple": [1.0, 2.0, 3.0]}, 5000.0]}]]}}]}}}})";

// A formation entry of a "probes" group with one probe, its coordinates as given.
Json formation_entry(const std::string& name, double x, double y, double z)
{
    // Writes the stored tuple form directly, with the range fixed at 5000, so that values such as
    // NaN go into the pack just as given.
    return Json{{"tuple", Json::array({"utf8:" + name,
                                       Json::array({Json{{"tuple", Json::array({Json{{"tuple", Json::array({x, y, z})}},
                                                                                5000.0})}}})})}};
}

// The preview and the import leave out a formation with a probe beyond the coordinate bound and count it, whether
// the pack came as text, from a file or was made in code with coordinates no share text can carry.
TEST_F(ApplyShare, LeavesOutAndCountsFormationsBeyondTheCoordinateBound)
{
    corvel_core::testing::TempDir dir;
    const auto share_file = dir.write("edge-and-far.cvshare", edge_and_far_share);
    const double infinity = std::numeric_limits<double>::infinity();
    // Edge lies on the bound and is kept; the other three count as beyond it. For "Past",
    // nextafter gives the next double above 1e18, which is 1e18 + 128, so the bound itself is in
    // and the smallest step past it is out.
    const Json not_finite{{"bytes:probescanning.customFormations",
                           stamped(Json{{"int:0", formation_entry("Edge", 1e18, -1e18, 0)},
                                        {"int:1", formation_entry("NaN", std::nan(""), 0, 0)},
                                        {"int:2", formation_entry("Inf", 0, 0, -infinity)},
                                        {"int:3", formation_entry("Past", 0, std::nextafter(1e18, infinity), 0)}})}};
    // beyond_bound counts formations, not probes: Far is left out whole for its one far probe,
    // although its second probe is in range, and counts as 1. pack is a Result because text and
    // file can fail to decode; the loop checks it before use.
    struct Case {
        std::string name;
        corvel_core::Result<corvel_core::SharePack> pack;
        std::uint64_t beyond_bound;
    };
    const Case cases[] = {
        {"share text", corvel_core::decode_share_text(corvel_core::testing::share_text_of(edge_and_far_share)), 1},
        {"share file", corvel_core::read_share_file(share_file), 1},
        {"pack made in code", pack_of(SettingsKind::User, {{"probes", not_finite}}), 3},
    };
    // Previews the pack against the file and returns the counts of its only group. The fatal
    // ASSERT macros need a function that returns void, so the lambda uses EXPECT and then leaves
    // with an empty optional before anything is dereferenced.
    const auto probes_counts = [](const corvel_core::SharePack& pack, const std::filesystem::path& path) {
        const auto preview = corvel_core::diff_share_groups(pack, path);
        EXPECT_TRUE(preview && preview->size() == 1u);
        if (!preview || preview->empty())
            return std::optional<corvel_core::ChangeCounts>();
        // The preview names only what the import brings.
        const auto& content = std::get<corvel_core::FormationsContent>(preview->front().content);
        EXPECT_THAT(content.formations, ElementsAre(corvel_core::FormationSummary{"Edge", 1}));
        return preview->front().counts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.pack) << c.pack.error();
        const auto path =
            account_file(corvel_core::testing::with_formations(Json::object(), {formation("Here", {{1, 2, 3, 1000}})}));
        // Before the import, Edge is in the first count. The same preview after it has Edge in the
        // fourth, as the file now holds it. The formations beyond the bound are in the last count
        // both times.
        EXPECT_EQ(probes_counts(*c.pack, path), (corvel_core::ChangeCounts{1, 0, 0, 0, c.beyond_bound}));

        const auto applied = apply_share(*c.pack, path, SettingsKind::User, all_ids, false);
        ASSERT_TRUE(applied) << applied.error();
        EXPECT_EQ(applied->beyond_bound, c.beyond_bound);
        const auto formations = corvel_core::read_formations(read_root(path));
        EXPECT_THAT(corvel_core::testing::formation_names(formations), ElementsAre("Here", "Edge"));
        EXPECT_EQ(formations.back().probes, (std::vector<corvel_core::Probe>{{1e18, -1e18, 0, 5000}}));
        EXPECT_EQ(probes_counts(*c.pack, path), (corvel_core::ChangeCounts{0, 0, 0, 1, c.beyond_bound}));
    }
}

// Runs with backups on, yet no backup may appear: merging and encoding have to succeed before the
// backup is made, so a failed import leaves neither a changed file nor a stray copy.
TEST_F(ApplyShare, WritesNothingWhenAStepFails)
{
    const Json root = Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(1)}}}};
    const auto probes = *corvel_core::formations_to_share_group({formation("Spread", {{1, 2, 3, 1000}})});
    struct Case {
        std::string name;
        Json root;
        corvel_core::SharePack pack;
        std::string error;
    };
    // The first case passes the merge and fails only at encoding, because a string has to carry a
    // prefix such as "bytes:". The others fail in the merge. Formations refuse a ui section that
    // is no dict, unlike the market group, which replaces such a section.
    std::vector<Case> cases{
        {"content that does not encode", root,
         pack_of(SettingsKind::User, {{"market", Json{{"bytes:market_x", "no prefix"}}}}),
         "Failed to rebuild settings data: invalid JSON encoding: string value/key without a recognized prefix: "
         "no prefix"},
        {"formations into a ui section that is not an object", Json{{"bytes:ui", 3}},
         pack_of(SettingsKind::User, {{"probes", probes}}), "Settings 'ui' section has an unexpected structure"},
        {"formations into a root that is not an object", Json::array({1}),
         pack_of(SettingsKind::User, {{"probes", probes}}), "Settings file has an unexpected structure"},
        {"a section into a root that is not an object", Json::array({1}),
         pack_of(SettingsKind::User, {{"audio", Json{{"bytes:audio", 1}}}}),
         "Settings file has an unexpected structure"},
    };
    // Typed forms are objects as JSON, so the number and array cases above do not cover them.
    // Formations, ui entries and top-level sections each have to refuse such a root.
    for (const auto& [form, json] : corvel_core::testing::typed_forms()) {
        cases.push_back({"formations into a ui section that is a " + form, Json{{"bytes:ui", json}},
                         pack_of(SettingsKind::User, {{"probes", probes}}),
                         "Settings 'ui' section has an unexpected structure"});
        cases.push_back({"formations into a root that is a " + form, json,
                         pack_of(SettingsKind::User, {{"probes", probes}}),
                         "Settings file has an unexpected structure"});
        cases.push_back({"a ui entry into a root that is a " + form, json,
                         pack_of(SettingsKind::User, {{"market", Json{{"bytes:market_c", 1}}}}),
                         "Settings file has an unexpected structure"});
        cases.push_back({"a section into a root that is a " + form, json,
                         pack_of(SettingsKind::User, {{"audio", Json{{"bytes:audio", 1}}}}),
                         "Settings file has an unexpected structure"});
    }
    for (const Case& c : cases) {
        const auto path = account_file(c.root);
        const std::string before = corvel_core::testing::read_text(path);
        EXPECT_EQ(error_of(apply_share(c.pack, path, SettingsKind::User, all_ids, true)), c.error) << c.name;
        EXPECT_EQ(corvel_core::testing::read_text(path), before) << c.name;
        EXPECT_TRUE(backups(path).empty()) << c.name;
    }
}

// A backup that was asked for has to exist before the file is changed, so its failure stops the
// import. The folder is blocked at the place where backups go.
TEST_F(ApplyShare, LeavesTheFileAloneWhenTheBackupFails)
{
    const Json root = Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(1)}}}};
    const auto path = account_file(root);
    corvel_core::testing::make_unwritable_folder(path.parent_path() / "backups");
    const auto pack = pack_of(SettingsKind::User, {{"market", Json{{"bytes:market_orders", stamped(2)}}}});
    EXPECT_FALSE(error_of(apply_share(pack, path, SettingsKind::User, all_ids, true)).empty());
    EXPECT_EQ(read_root(path), root);
    // Without automatic backups the same import goes through.
    ASSERT_TRUE(apply_share(pack, path, SettingsKind::User, all_ids, false));
    EXPECT_EQ(read_root(path)["bytes:ui"]["bytes:market_orders"], stamped(2, import_stamp));
}

} // namespace
