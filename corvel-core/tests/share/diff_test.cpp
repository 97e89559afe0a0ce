/*
 * Checks the preview of a share import: which groups of a pack it lists, what it says each one
 * holds, and how many settings it expects to be added, changed, removed or left equal. Packs are
 * built in memory, while the settings they are compared with are written as files into the
 * fixture's tree, so the code under test reads real files. Without a file the preview only
 * summarises; with one it also counts. The last test runs the import on the same file and measures
 * the outcome, which ties the predicted counts to the real effect.
 */
#include <corvel_core/share/diff.hpp>

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_import.hpp>

#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel-core/tests/testing/typed_forms.hpp"

#include "corvel-core/tests/testing/result_helpers.hpp"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel_core {

// Readable failures: "added 1, changed 0, removed 0, duplicates 1".
void PrintTo(const ChangeCounts& counts, std::ostream* out)
{
    *out << "added " << counts.added << ", changed " << counts.changed << ", removed " << counts.removed
         << ", duplicates " << counts.duplicates;
}

} // namespace corvel_core

namespace {

using corvel_core::ChangeCounts;
using corvel_core::diff_share_groups;
using corvel_core::Json;
using corvel_core::SettingsKind;
using corvel_core::ShareGroupDiff;
using corvel_core::testing::error_of;
using corvel_core::testing::formation;
using corvel_core::testing::pack_of;
using ::testing::ElementsAre;

// Wraps a value in the (timestamp, value) form of a settings entry: `stamped(5)` gives `{"tuple":
// ["long:133485408000000000", 5]}`. Tests pass another stamp to show that the comparison looks at
// the value alone.
Json stamped(Json value, std::string stamp = "long:133485408000000000")
{
    return Json{{"tuple", Json::array({std::move(stamp), std::move(value)})}};
}

// Keeps the order of the diffs, because the tests check the sequence of groups as well as their
// names.
std::vector<std::string> diff_groups(const std::vector<ShareGroupDiff>& diffs)
{
    std::vector<std::string> groups;
    groups.reserve(diffs.size());
    for (const ShareGroupDiff& diff : diffs)
        groups.push_back(diff.group);
    return groups;
}

// GoogleTest builds a new fixture object for each test, so files written by one test go through a
// different `tree` member than those of the next.
class DiffShareGroups : public ::testing::Test {
protected:
    // Every call uses the same folder names and id and differs only in `root`. Callers that loop
    // over cases therefore have to read the file before they make the next call.
    std::filesystem::path account_file(const Json& root) const
    {
        return tree.add_file("tq", "Default", SettingsKind::User, "11", root);
    }
    // The counts of the pack's only group against a file holding `root`.
    ChangeCounts counts(const corvel_core::SharePack& pack, const Json& root) const
    {
        const auto diffs = diff_share_groups(pack, account_file(root));
        // `ASSERT_TRUE` cannot be used here, since it returns without a value and this method
        // returns counts. The error text is read only when the check fails.
        EXPECT_TRUE(diffs.has_value()) << diffs.error();
        EXPECT_EQ(diffs->size(), 1u);
        // No case expects 99 in any field, so absent counts show up as a plain mismatch instead of
        // passing for a result of zeros.
        return diffs->front().counts.value_or(ChangeCounts{99, 99, 99, 99});
    }

    corvel_core::testing::SettingsTree tree;
};

// The pack names its groups as chat, unknown, windows, and the expected result is windows, chat.
// The order thus comes from the table and not from the pack, and a group the table lacks is left
// out without an error.
TEST_F(DiffShareGroups, ListsGroupsInTableOrderAndOnlyKnownOnes)
{
    const auto pack = pack_of(SettingsKind::Char, {{"chat", Json{{"bytes:chatchannels", 1}}},
                                                   {"unknown", Json{{"bytes:x", 1}}},
                                                   {"windows", Json{{"bytes:windows", Json::object()}}}});
    const auto diffs = diff_share_groups(pack, std::nullopt);
    ASSERT_TRUE(diffs.has_value());
    EXPECT_THAT(diff_groups(*diffs), ElementsAre("windows", "chat"));
    for (const ShareGroupDiff& diff : *diffs) {
        // Without a file there is nothing to compare with, so the counts are absent, which differs
        // from four zeros.
        EXPECT_FALSE(diff.counts.has_value());
        EXPECT_FALSE(diff.merge);
    }

    // The step function walks the same way and then reports the end.
    std::size_t next_row = 0;
    // `next_row` is the only state of the walk: the step function moves it forward, so it must
    // start at 0 and be kept between calls. A null file pointer plays the part of `std::nullopt`
    // above.
    std::vector<std::string> walked;
    while (true) {
        auto diff = corvel_core::next_share_group_diff(pack, nullptr, next_row);
        ASSERT_TRUE(diff.has_value());
        // Two layers are checked in turn: the outer one tells failure from success, and an empty
        // inner one marks the end of the walk.
        const auto& next = *diff;
        if (!next)
            break;
        walked.push_back(next->group);
    }
    EXPECT_THAT(walked, ElementsAre("windows", "chat"));
    // The position counts table rows, not groups found. It ends at the table size although only
    // two rows matched the pack.
    EXPECT_EQ(next_row, corvel_core::COPY_GROUPS.size());
}

TEST_F(DiffShareGroups, SummarisesWhatEachGroupHolds)
{
    // The presets and tabs mix usable and unusable items. `DefaultPreset_Mining` is not listed as
    // a profile; tab `int:3` has no name and `int:4` has a number as its name, so both drop out.
    // Tab `int:1` has a name but no overview and stays, with an empty text for the latter.
    const Json overview =
        Json{{"bytes:overview",
              Json{{"bytes:overviewProfilePresets", stamped(Json{{"utf8:Beta", 1},
                                                                 {"utf8:alpha", 2},
                                                                 {"utf8:DefaultPreset_Mining", 3},
                                                                 {"bytes:Gamma", 4},
                                                                 {"utf8:Élan", 5},
                                                                 {"utf8:élan", 6}})},
                   {"bytes:tabsettings_new",
                    stamped(Json{{"int:2", Json{{"bytes:name", "utf8:Two"}, {"bytes:overview", "utf8:PvP"}}},
                                 {"bytes:x", Json{{"bytes:name", "bytes:Last"}}},
                                 {"int:0", Json{{"bytes:name", "utf8:Zero"}, {"bytes:overview", "utf8:Mining"}}},
                                 {"int:1", Json{{"bytes:name", "utf8:One"}}},
                                 {"int:3", Json{{"bytes:overview", "utf8:nameless"}}},
                                 {"int:4", Json{{"bytes:name", 5}}}})}}}};
    // The expected order is custom, alpha, Beta, Zeta. That is the case-insensitive order of the
    // full keys, where "custom" comes before "suppress.alpha"; the "suppress." prefix is cut from
    // the shown text but still takes part in sorting.
    const Json suppress = Json{{"bytes:suppress", Json{{"bytes:suppress.Zeta", 1},
                                                       {"bytes:suppress.alpha", 1},
                                                       {"bytes:suppress.Beta", 1},
                                                       {"bytes:custom", 1}}}};
    // The summary gives the number of inner lists per formation, 2 for Spread and 1 for Point, and
    // keeps the given order: sorting by name would put Point first.
    const auto probes = *corvel_core::formations_to_share_group(
        {formation("Spread", {{1, 2, 3, 4}, {5, 6, 7, 8}}), formation("Point", {{1, 2, 3, 4}}, 1)});
    // For audio the section `bytes:audio` adds its two settings and the stamped `utf8:audio` adds
    // one, which makes 3. Market has two direct entries, one bare and one stamped, and each counts
    // as one.
    const auto pack =
        pack_of(SettingsKind::User,
                {{"overview", overview},
                 {"suppress", suppress},
                 {"probes", probes},
                 {"market", Json{{"bytes:market_a", 1}, {"bytes:market_b", stamped(2)}}},
                 {"audio", Json{{"bytes:audio", Json{{"bytes:a", 1}, {"bytes:b", 2}}}, {"utf8:audio", stamped(3)}}}});
    const auto diffs = diff_share_groups(pack, std::nullopt);
    ASSERT_TRUE(diffs.has_value());
    // The checks below pick diffs by index and take a fixed content type from each, so a wrong
    // order has to stop the test here.
    ASSERT_THAT(diff_groups(*diffs), ElementsAre("overview", "probes", "suppress", "audio", "market"));

    const auto& profiles = std::get<corvel_core::OverviewContent>((*diffs)[0].content);
    // Type prefixes are removed and the case of ASCII letters is ignored, hence alpha before Beta.
    // The accented names follow with the capital first, which matches their UTF-8 byte order.
    EXPECT_THAT(profiles.profile_names, ElementsAre("alpha", "Beta", "Gamma", "Élan", "élan"));
    // Tabs follow the number in their key, 0, 1, 2, and the one with the non-numeric key `bytes:x`
    // comes last. Neither the order written above nor an alphabetical order of the keys would give
    // this.
    EXPECT_THAT(profiles.tabs,
                ElementsAre(corvel_core::OverviewTab{"Zero", "Mining"}, corvel_core::OverviewTab{"One", ""},
                            corvel_core::OverviewTab{"Two", "PvP"}, corvel_core::OverviewTab{"Last", ""}));

    // The probes group is marked as merged: an import adds to the formations already stored
    // instead of replacing them.
    EXPECT_TRUE((*diffs)[1].merge);
    EXPECT_THAT(std::get<corvel_core::FormationsContent>((*diffs)[1].content).formations,
                ElementsAre(corvel_core::FormationSummary{"Spread", 2}, corvel_core::FormationSummary{"Point", 1}));
    EXPECT_THAT(std::get<corvel_core::DialogsContent>((*diffs)[2].content).keys,
                ElementsAre("custom", "alpha", "Beta", "Zeta"));
    // A top-level section counts its settings one by one; one that is a (timestamp, value) entry counts as one.
    EXPECT_EQ(std::get<corvel_core::SettingsContent>((*diffs)[3].content).count, 3u);
    EXPECT_EQ(std::get<corvel_core::SettingsContent>((*diffs)[4].content).count, 2u);
}

// Content of the wrong shape inside a pack is no error. The diff still succeeds and lists the
// group, only with nothing in its summary.
TEST_F(DiffShareGroups, MalformedContentGivesEmptySummaries)
{
    std::vector<Json> overviews{
        Json{{"bytes:overview", 5}},
        Json{{"bytes:overview", Json{{"bytes:overviewProfilePresets", 1}, {"bytes:tabsettings_new", stamped(2)}}}},
        Json{{"bytes:defaultoverview", Json::object()}},
    };
    // The one member of a tuple, instance, reduce record or callback names no profile, tab or dialog.
    for (const auto& [form, json] : corvel_core::testing::typed_forms()) {
        // Each typed form is tried at two depths: as the whole section, then as the preset and tab
        // containers inside a proper section. The presets are stamped and the tabs are not, so
        // both ways of reaching a container are covered.
        overviews.push_back(Json{{"bytes:overview", json}});
        overviews.push_back(Json{{"bytes:overview", Json{{"bytes:overviewProfilePresets", stamped(json)},
                                                         {"bytes:tabsettings_new", json}}}});
        const auto dialogs = diff_share_groups(
            pack_of(SettingsKind::User, {{"suppress", Json{{"bytes:suppress", json}}}}), std::nullopt);
        ASSERT_TRUE(dialogs.has_value());
        EXPECT_TRUE(std::get<corvel_core::DialogsContent>(dialogs->front().content).keys.empty()) << form;
    }
    // Runs after the loop above so that it covers the three fixed roots and the two added for each
    // typed form.
    for (const Json& overview : overviews) {
        const auto diffs = diff_share_groups(pack_of(SettingsKind::User, {{"overview", overview}}), std::nullopt);
        ASSERT_TRUE(diffs.has_value());
        const auto& content = std::get<corvel_core::OverviewContent>(diffs->front().content);
        EXPECT_TRUE(content.profile_names.empty() && content.tabs.empty()) << overview.dump();
    }
    const auto dialogs =
        diff_share_groups(pack_of(SettingsKind::User, {{"suppress", Json{{"bytes:suppress", 1}}}}), std::nullopt);
    EXPECT_TRUE(std::get<corvel_core::DialogsContent>(dialogs->front().content).keys.empty());
}

TEST_F(DiffShareGroups, CountsSettingsAddedChangedRemovedAndUnchanged)
{
    // The pack holds market entries directly, whereas the file keeps them under `bytes:ui`. The
    // cases below are therefore nested one level deeper on the file side.
    const auto market = [](Json entries) { return pack_of(SettingsKind::User, {{"market", std::move(entries)}}); };
    const Json file_five = Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(5)}}}};
    // `expected` lists added, changed, removed, duplicates, in that order.
    struct Case {
        std::string name;
        Json pack_group;
        Json file_root;
        ChangeCounts expected;
    };
    // Equality is stricter than numeric equality: 5.0 against 5 is a change, and so is
    // 18446744073709551615 against -1, although both have the same 64 bits. Type prefixes count
    // too, so `utf8:x` differs from `bytes:x`, and a member holding null differs from a missing
    // one. In the removal case only `quickbar` counts, because `camera` does not belong to the
    // market group.
    const std::vector<Case> cases{
        {"one new, one equal",
         Json{{"bytes:market_orders", stamped(5)}, {"bytes:market_filter", stamped(1)}},
         file_five,
         {1, 0, 0, 1}},
        {"float against integer",
         Json{{"bytes:market_orders", stamped(5.0)}, {"bytes:market_filter", stamped(1)}},
         file_five,
         {1, 1, 0, 0}},
        {"only the timestamp differs", Json{{"bytes:market_orders", stamped(5, "long:1")}}, file_five, {0, 0, 0, 1}},
        {"owned entries the pack lacks are removed",
         Json{{"bytes:market_orders", stamped(5)}},
         Json{
             {"bytes:ui",
              Json{{"bytes:market_orders", stamped(5)}, {"bytes:quickbar", stamped(1)}, {"bytes:camera", stamped(1)}}}},
         {0, 0, 1, 1}},
        {"object members in another order are equal",
         Json{{"bytes:market_orders", stamped(Json{{"utf8:b", 2}, {"utf8:a", Json::array({1, "utf8:x"})}})}},
         Json{{"bytes:ui",
               Json{{"bytes:market_orders", stamped(Json{{"utf8:a", Json::array({1, "utf8:x"})}, {"utf8:b", 2}})}}}},
         {0, 0, 0, 1}},
        {"array order matters",
         Json{{"bytes:market_orders", stamped(Json::array({1, 2}))}},
         Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(Json::array({2, 1}))}}}},
         {0, 1, 0, 0}},
        {"a missing member differs",
         Json{{"bytes:market_orders", stamped(Json{{"utf8:a", 1}})}},
         Json{{"bytes:ui", Json{{"bytes:market_orders", stamped(Json{{"utf8:a", 1}, {"utf8:b", nullptr}})}}}},
         {0, 1, 0, 0}},
        {"negative and large integers",
         Json{{"bytes:market_a", stamped(-1)}, {"bytes:market_b", stamped(18446744073709551615u)}},
         Json{{"bytes:ui", Json{{"bytes:market_a", stamped(-1)}, {"bytes:market_b", stamped(-1)}}}},
         {0, 1, 0, 1}},
        {"null, booleans and texts",
         Json{{"bytes:market_a", stamped(nullptr)},
              {"bytes:market_b", stamped(true)},
              {"bytes:market_c", stamped("utf8:x")}},
         Json{{"bytes:ui", Json{{"bytes:market_a", stamped(nullptr)},
                                {"bytes:market_b", stamped(false)},
                                {"bytes:market_c", stamped("bytes:x")}}}},
         {0, 2, 0, 1}},
        {"file without ui section", Json{{"bytes:market_orders", stamped(5)}}, Json{{"bytes:z", 1}}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts(market(c.pack_group), c.file_root), c.expected) << c.name;
}

TEST_F(DiffShareGroups, TopLevelGroupComparesOnlyTheSectionsThePackBrings)
{
    const auto pack = pack_of(SettingsKind::User,
                              {{"overview", Json{{"bytes:overview", Json{{"bytes:a", stamped(1)}, {"bytes:b", 2}}}}}});
    const Json root = Json{{"bytes:overview", Json{{"bytes:a", stamped(1, "long:5")}, {"bytes:c", 3}}},
                           {"bytes:defaultoverview", Json{{"bytes:z", 1}}}};
    // `b` is added, `c` is removed and `a` is a duplicate despite its other timestamp. `z` is not
    // counted as removed, because the pack brings no `bytes:defaultoverview` section.
    EXPECT_EQ(counts(pack, root), (ChangeCounts{1, 0, 1, 1}));
}

// Merging never replaces or drops a stored formation, so changed and removed are 0 in every case.
// A formation that is already there counts as a duplicate.
TEST_F(DiffShareGroups, CountsFormationsAsTheImportMergesThem)
{
    const auto spread = formation("Spread", {{1, 2, 3, 1000}});
    const auto point = formation("Point", {{0, 0, 0, 500}});
    const Json root = corvel_core::testing::with_formations(Json::object(), {spread});
    struct Case {
        std::string name;
        std::vector<corvel_core::StoredFormation> incoming;
        ChangeCounts expected;
    };
    // Names are compared with regard to case: "spread" is new next to the stored "Spread" even
    // though its numbers are the same. An empty list still yields a group, with four zeros.
    const std::vector<Case> cases{
        {"one known, one new", {spread, point}, {1, 0, 0, 1}},
        // The import adds a formation repeated in the pack once, so the preview counts it once.
        {"the same new formation twice", {point, point}, {1, 0, 0, 1}},
        {"a name differing in case", {formation("spread", {{1, 2, 3, 1000}})}, {1, 0, 0, 0}},
        {"nothing", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto group = corvel_core::formations_to_share_group(corvel_core::retain_valid_formations(c.incoming));
        ASSERT_TRUE(group.has_value());
        EXPECT_EQ(counts(pack_of(SettingsKind::User, {{"probes", *group}}), root), c.expected) << c.name;
    }
}

// Unlike odd content in a pack, a file that cannot be read or whose root has the wrong shape makes
// the whole diff fail.
TEST_F(DiffShareGroups, PassesOnFileErrors)
{
    const auto pack = pack_of(SettingsKind::User, {{"audio", Json{{"bytes:audio", 1}}}});
    // Only the start of the message is compared, since the rest may vary with the path and the
    // system.
    EXPECT_TRUE(error_of(diff_share_groups(pack, tree.root() / "missing.dat")).starts_with("Failed to read file: "));
    for (const auto& [form, json] : corvel_core::testing::typed_forms())
        EXPECT_EQ(error_of(diff_share_groups(pack, account_file(json))), "Settings file has an unexpected structure")
            << form;
}

TEST(FlattenSettingEntries, UnwrapsEntriesAndSplitsTopLevelSections)
{
    // Only a two-element tuple led by a `long:` stamp is unwrapped. The pair starting with `int:1`
    // and the three-element tuple look similar but are kept whole as values. `bytes:entry` and
    // `utf8:entry` share the key text "entry", and the later one, 7, is the one that remains.
    const Json entries =
        Json{{"bytes:section", Json{{"bytes:a", stamped(1)}, {"utf8:b", Json{{"tuple", Json::array({"int:1", 2})}}}}},
             {"bytes:entry", stamped(Json{{"utf8:k", 1}})},
             {"bytes:three", Json{{"tuple", Json::array({"long:1", 2, 3})}}},
             {"utf8:entry", 7}};
    EXPECT_EQ(corvel_core::flatten_setting_entries(entries, false),
              (std::map<std::string, Json>{{"section/a", 1},
                                           {"section/b", Json{{"tuple", Json::array({"int:1", 2})}}},
                                           {"entry", 7},
                                           {"three", Json{{"tuple", Json::array({"long:1", 2, 3})}}}}));
    // With the flag set, a section is one setting: its key is not split and the stamps nested
    // inside it stay in place.
    EXPECT_EQ(corvel_core::flatten_setting_entries(entries, true),
              (std::map<std::string, Json>{{"section", entries["bytes:section"]},
                                           {"entry", 7},
                                           {"three", Json{{"tuple", Json::array({"long:1", 2, 3})}}}}));
}

// What an import changed in one group, from the group's settings before and after it: the same four counts the
// preview gives, measured on the files instead of predicted.
ChangeCounts measured_change(const corvel_core::CopyGroup& row, const Json& incoming, const Json& before,
                             const Json& after)
{
    // The import replaces only the top-level sections that the pack brings; the group's other sections stay.
    const auto brought = [&](const Json& held) {
        // For a group in the ui section the import replaces all the entries the group owns, so
        // nothing is filtered out and entries missing from the pack show up as removed.
        if (row.in_ui_section)
            return held;
        // Sections are matched by key text, without the type prefix, but are stored under the key
        // the file uses. A section the pack does not bring is left out of both sides and cannot
        // add to any count.
        Json kept = Json::object();
        for (auto section = held.begin(); section != held.end(); ++section)
            for (auto entry = incoming.begin(); entry != incoming.end(); ++entry)
                if (corvel_core::key_text(entry.key()) == corvel_core::key_text(section.key()))
                    kept[section.key()] = section.value();
        return kept;
    };
    const Json held_before = brought(*corvel_core::extract_share_group(row, before));
    const Json held_after = brought(*corvel_core::extract_share_group(row, after));
    // Both sides are flattened with the same flag, so their keys line up: bare names for ui
    // entries, "section/name" for top-level sections.
    const auto old_settings = corvel_core::flatten_setting_entries(held_before, row.in_ui_section);
    const auto new_settings = corvel_core::flatten_setting_entries(held_after, row.in_ui_section);
    ChangeCounts change;
    // Each setting present after the import falls into exactly one of three counts. Values are
    // compared by their dumped text, which keeps 2 and 2.0 apart.
    for (const auto& [key, value] : new_settings) {
        const auto old = old_settings.find(key);
        if (old == old_settings.end())
            ++change.added;
        else if (old->second.dump() == value.dump())
            ++change.duplicates;
        else
            ++change.changed;
    }
    // The first pass sees only keys that exist after the import, so lost ones need a second pass
    // over the old settings.
    for (const auto& [key, value] : old_settings)
        if (!new_settings.contains(key))
            ++change.removed;
    return change;
}

TEST_F(DiffShareGroups, PredictsExactlyWhatTheImportChanges)
{
    // The clock is held in a named local so that the fixed time lasts for the whole test; an
    // unnamed temporary would be destroyed at the end of this statement.
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1704067200);
    const auto spread = formation("Spread", {{1, 2, 3, 1000}});
    const auto point = formation("Point", {{0, 0, 0, 500}});
    const auto wide = formation("Wide", {{0, 0, 0, 9e9}});
    // Overview and market each have one setting for every outcome. `bytes:other` belongs to no
    // group in the pack and `bytes:defaultoverview` is not brought by it, so neither may affect
    // the counts.
    const Json before_root = corvel_core::testing::with_formations(
        Json{{"bytes:overview", Json{{"bytes:kept", stamped(1)}, {"bytes:changed", stamped(2)}, {"bytes:gone", 3}}},
             {"bytes:defaultoverview", Json{{"bytes:untouched", 1}}},
             {"bytes:ui", Json{{"bytes:market_same", stamped(5, "long:9")},
                               {"bytes:market_changed", stamped(5)},
                               {"bytes:quickbar_gone", stamped(Json::array({1}))},
                               {"bytes:other", stamped(0)}}}},
        {formation("Spread", {{1, 2, 3, 1000}}, 0), formation("Wide", {{0, 0, 0, 9e9}}, 1)});
    const auto pack = pack_of(SettingsKind::User,
                              {{"overview", Json{{"bytes:overview", Json{{"bytes:kept", stamped(1, "long:2")},
                                                                         {"bytes:changed", stamped(2.0)},
                                                                         {"bytes:new", stamped("utf8:n")}}}}},
                               {"market", Json{{"bytes:market_same", stamped(5)},
                                               {"bytes:market_changed", stamped(6)},
                                               {"bytes:market_new", stamped(Json{{"utf8:a", 1}})}}},
                               {"probes", *corvel_core::formations_to_share_group(
                                              corvel_core::retain_valid_formations({spread, point, point, wide}))}});
    const auto path = account_file(before_root);

    // The preview has to be taken before `apply_share`, which rewrites the same file.
    const auto diffs = diff_share_groups(pack, path);
    ASSERT_TRUE(diffs.has_value()) << diffs.error();
    ASSERT_THAT(diff_groups(*diffs), ElementsAre("overview", "probes", "market"));
    // `new` is added, `changed` goes from 2 to 2.0, `gone` is removed and `kept` is equal apart
    // from its timestamp.
    EXPECT_EQ(diffs->at(0).counts, (ChangeCounts{1, 1, 1, 1}));
    // The pack lists four formations: the first Point is added, while the second Point, Spread and
    // Wide are duplicates.
    EXPECT_EQ(diffs->at(1).counts, (ChangeCounts{1, 0, 0, 3}));
    EXPECT_EQ(diffs->at(2).counts, (ChangeCounts{1, 1, 1, 1}));

    const std::vector<std::string> ids{"overview", "probes", "market"};
    ASSERT_TRUE(corvel_core::apply_share(pack, path, SettingsKind::User, ids, false));
    const Json after_root = corvel_core::decode_settings_file(path)->root;

    for (const ShareGroupDiff& diff : *diffs) {
        const corvel_core::CopyGroup& row = *corvel_core::copy_group(diff.group);
        // A merged group cannot be measured as a replacement, so the growth of the formation list
        // is compared instead: 2 before, 3 after, 1 added.
        if (diff.merge) {
            const auto old_count = corvel_core::read_formations(before_root).size();
            const auto new_count = corvel_core::read_formations(after_root).size();
            ASSERT_TRUE(diff.counts) << diff.group;
            EXPECT_EQ(new_count - old_count, diff.counts->added); // NOLINT(bugprone-unchecked-optional-access)
            continue;
        }
        // The right side is an optional; if it were empty it would not equal any counts, so a
        // missing prediction fails here as well.
        EXPECT_EQ(measured_change(row, pack.groups.at(diff.group), before_root, after_root), diff.counts) << diff.group;
    }
    // The top-level section the pack did not bring is left as it was.
    EXPECT_EQ(after_root["bytes:defaultoverview"], before_root["bytes:defaultoverview"]);
}

} // namespace
