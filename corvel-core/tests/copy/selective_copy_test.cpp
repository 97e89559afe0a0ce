/*
 * Runs the selective copy on real settings files in a temporary folder and checks what it leaves
 * on disk and what it returns. Small helpers encode Json trees into files and decode them again,
 * so results are compared as trees where content matters and as raw bytes where a file must stay
 * untouched. One fixture writes a source and a target, copies with a list of kept groups and hands
 * back the decoded target, which is how the merge rules are tested. The other adds a fixed clock
 * and several folders, for tests of skipped targets, backups, write times, failed writes and long
 * target lists. Injected file faults are set up only after the files are written, so they act on
 * the copy and not on the preparation.
 */
#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/copy/selective_copy.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/progress_record.hpp"
#include "corvel-core/tests/testing/read_only_file.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"
#include "corvel-core/tests/testing/typed_forms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;
using corvel_core::testing::selective_copy_count;
using namespace std::chrono_literals;

// The instant the fixture's clock stands at. Written targets are expected to carry it as their
// last write time, and it is far from the 100 seconds some tests stamp on files beforehand, so a
// stamped file is easy to tell from an untouched one.
constexpr std::int64_t start_seconds = 1'700'000'000;

// The file clock may count from an epoch of its own, so Unix seconds go through the system clock
// and from_sys before they can be compared with last_write_time.
fs::file_time_type file_time_at(std::int64_t unix_seconds)
{
    return std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds)));
}

// A (timestamp, value) entry as the ui section holds it.
Json entry(Json value)
{
    // The value stands at index 1, which is why checks read value["tuple"][1]. The timestamp is
    // the same for both sides, so two entries differ only when their values do.
    return Json{{"tuple", Json::array({"long:133485408000000000", std::move(value)})}};
}

// A failed ASSERT leaves only this helper: the calling test runs on, with the file absent or as it
// was. Missing parent folders are created, so a test can name a new profile folder without
// preparing it.
void write_tree(const fs::path& path, const Json& root, bool checksum = false)
{
    const auto bytes = encode_settings_file(root, checksum);
    ASSERT_TRUE(bytes) << bytes.error();
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(write_file(path, *bytes));
}

// ASSERT needs a function returning void, so a file that does not decode is recorded with EXPECT
// and an empty document is returned; the test goes on and its comparisons then work on that empty
// document.
SettingsDocument read_tree(const fs::path& path)
{
    auto document = decode_settings_file(path);
    EXPECT_TRUE(document) << document.error();
    return document ? std::move(*document) : SettingsDocument{};
}

// A file that cannot be read counts as empty, so a comparison of before and after also holds for a
// path with no file at either time. Two equal results therefore do not prove that the file exists.
std::vector<std::uint8_t> bytes_of(const fs::path& path)
{
    return read_file_bytes(path).value_or(std::vector<std::uint8_t>{});
}

// ---- the tree rules, one source and one target ----

class SelectiveCopyTree : public ::testing::Test {
protected:
    // Declared ahead of the paths because members are initialised in declaration order and both
    // paths start from dir.path().
    corvel_core::testing::TempDir dir;
    fs::path source = dir.path() / "settings_Default" / "core_user_1.dat";
    fs::path target = dir.path() / "settings_Default" / "core_user_2.dat";

    // Both files are written afresh on each call, so a test can call this in a loop without one
    // case leaking into the next. The result is decoded from disk, not taken from memory, so it
    // covers encoding and writing as well as the merge. No backup is asked for, and exactly one
    // target must be counted as written.
    Json copied(const Json& source_root, const Json& target_root, const std::vector<std::string>& keep)
    {
        write_tree(source, source_root);
        write_tree(target, target_root);
        const auto written = selective_copy_count(source.string(), std::vector{target.string()}, keep, false);
        EXPECT_EQ(written, 1u);
        return read_tree(target).root;
    }
};

// Trees of one kind in which every group of that kind has content on both sides, some of it on one side only.
struct GroupTrees {
    Json source = Json::object();
    Json target = Json::object();
};

// Each value names the side it was written for, "utf8:source" or "utf8:target", so a test can tell
// from a copied tree where every piece came from. The groups of the other kind are left out, since
// a file of this kind is not expected to hold them.
GroupTrees trees_for(SettingsKind kind)
{
    GroupTrees trees;
    // This entry, like the shared section below, stands for content outside the kept groups. A
    // test that keeps four groups at once still expects it from the source.
    Json source_ui = {{"bytes:unrelated", entry("utf8:source")}};
    Json target_ui = {{"bytes:unrelated", entry("utf8:target")}};
    trees.source["bytes:shared"] = Json{{"bytes:v", "utf8:source"}};
    trees.target["bytes:shared"] = Json{{"bytes:v", "utf8:target"}};
    for (const CopyGroup& group : COPY_GROUPS) {
        if (!group_applies_to(group, kind))
            continue;
        for (const std::string_view pattern : group.patterns) {
            const std::string name(pattern);
            if (group.in_ui_section) {
                // A pattern P gives three names for the three situations of a kept group:
                // POnlySource has to vanish from the result, PBoth has to take the target's value,
                // and POnlyTarget has to appear although the source lacks it.
                source_ui["bytes:" + name + "OnlySource"] = entry("utf8:source");
                source_ui["bytes:" + name + "Both"] = entry("utf8:source");
                target_ui["bytes:" + name + "Both"] = entry("utf8:target");
                target_ui["bytes:" + name + "OnlyTarget"] = entry("utf8:target");
            }
            else {
                // Outside the ui section the key is the pattern itself, with no suffix, and both
                // sides have it. A section the target lacks is covered by the key order cases
                // instead.
                trees.source["bytes:" + name] = Json{{"bytes:v", "utf8:source"}};
                trees.target["bytes:" + name] = Json{{"bytes:v", "utf8:target"}};
            }
        }
    }
    // Stored once the loop is done: source_ui and target_ui are separate objects, and entries
    // added to them after this point would not reach the trees.
    trees.source["bytes:ui"] = source_ui;
    trees.target["bytes:ui"] = target_ui;
    return trees;
}

std::set<std::string> keys_of(const Json& object)
{
    // A set forgets the order of the keys, so its users compare only which keys are present; the
    // order itself is checked by KeyOrderFollowsTheGroupRules.
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

// The keys of `from` the group owns (or does not own), as the selective copy should take them from that side.
std::set<std::string> owned_keys(const Json& from, const CopyGroup& group, bool owned)
{
    std::set<std::string> keys;
    // Comparing with `owned` lets one loop serve both halves: true picks the keys the group takes,
    // false picks the rest, and no key of `from` can be in both.
    for (const auto& [key, value] : from.items())
        if (group_owns_key(group, key) == owned)
            keys.insert(key);
    return keys;
}

// The first set is taken by value, so the one that grows is a copy. A key found in both sets stays
// single, as a section present on both sides does in the copied tree.
std::set<std::string> merged(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Keeps one group at a time and works out the expected keys as the source's keys the group does
// not own, joined with the target's keys it does own. Ownership comes from group_owns_key, so this
// holds the copy to that function, while the key order cases below spell out their keys and
// results literally.
TEST_F(SelectiveCopyTree, EveryKeptGroupHoldsTheTargetsContentAndEverythingElseTheSources)
{
    struct GroupCase {
        std::string_view id;
        SettingsKind kind;
    };
    std::vector<GroupCase> cases;
    // A group that applies to both kinds of file gives two cases, because trees_for builds
    // different surroundings for each kind.
    for (const CopyGroup& group : COPY_GROUPS)
        for (const SettingsKind kind : group.kinds)
            cases.push_back({group.id, kind});

    for (const auto& [id, kind] : cases) {
        SCOPED_TRACE(std::string(id) + (kind == SettingsKind::User ? " in an account file" : " in a character file"));
        // The pointer is used without a check because the id was taken from COPY_GROUPS a few
        // lines above.
        const CopyGroup& group = *copy_group(id);
        const GroupTrees trees = trees_for(kind);
        const Json result = copied(trees.source, trees.target, {std::string(id)});
        const Json& source_ui = trees.source["bytes:ui"];
        const Json& target_ui = trees.target["bytes:ui"];
        const Json& result_ui = result["bytes:ui"];

        // A group lives either inside the ui section or at the top level, and keeping it must not
        // disturb the other place. A ui group may change the entries of the section but leaves the
        // top-level keys as the source has them; a top-level group leaves the whole ui section
        // equal to the source's.
        if (group.in_ui_section) {
            EXPECT_EQ(keys_of(result_ui),
                      merged(owned_keys(source_ui, group, false), owned_keys(target_ui, group, true)));
            EXPECT_EQ(keys_of(result), keys_of(trees.source));
        }
        else {
            EXPECT_EQ(result_ui, source_ui);
            EXPECT_EQ(keys_of(result),
                      merged(owned_keys(trees.source, group, false), owned_keys(trees.target, group, true)));
        }
        // The keys alone would not show a value taken from the wrong side, as PBoth exists on
        // both, so the origin is read from the text in each tuple.
        for (const auto& [key, value] : result_ui.items())
            EXPECT_EQ(value["tuple"][1],
                      group.in_ui_section && group_owns_key(group, key) ? "utf8:target" : "utf8:source")
                << key;
        for (const auto& [key, value] : result.items()) {
            // The ui section holds tuples and has no "bytes:v" member; its entries were checked by
            // the loop above.
            if (key == "bytes:ui")
                continue;
            const bool kept = !group.in_ui_section && group_owns_key(group, key);
            EXPECT_EQ(value["bytes:v"], kept ? "utf8:target" : "utf8:source") << key;
        }
    }
}

// With an empty keep list the target's own sections and entries must all be gone, including those
// that only the target had, so the result is compared with the source tree as a whole.
TEST_F(SelectiveCopyTree, WithNothingKeptEveryTargetReceivesTheSourceTree)
{
    for (const SettingsKind kind : {SettingsKind::User, SettingsKind::Char}) {
        const GroupTrees trees = trees_for(kind);
        EXPECT_EQ(copied(trees.source, trees.target, {}), trees.source);
    }
}

// One run goes over three targets with equal trees, so their results must be equal too. If merging
// one target changed the source tree used for the next, the later results would differ from the
// first.
TEST_F(SelectiveCopyTree, EveryTargetGetsTheSameResultFromTheOneDecodedSource)
{
    const GroupTrees trees = trees_for(SettingsKind::User);
    write_tree(source, trees.source);
    std::vector<std::string> targets;
    for (const char* name : {"core_user_2.dat", "core_user_3.dat", "core_user_4.dat"}) {
        targets.push_back((source.parent_path() / name).string());
        write_tree(targets.back(), trees.target);
    }
    const std::vector<std::string> keep{"overview", "market", "search_history", "tabgroups"};

    ASSERT_EQ(selective_copy_count(source.string(), targets, keep, false), 3u);

    const Json first = read_tree(targets[0]).root;
    // These two checks anchor the comparison below: without them three results that were wrong in
    // the same way would pass.
    EXPECT_EQ(first["bytes:ui"]["bytes:unrelated"], entry("utf8:source"));
    EXPECT_EQ(first["bytes:overview"]["bytes:v"], "utf8:target");
    for (const std::string& target : targets)
        EXPECT_EQ(read_tree(target).root, first) << target;
}

// One row of the key order table: `keep` is applied in the order given, and `expected` is written
// out in the exact key order the target must end with.
struct TreeCase {
    std::string name;
    Json source;
    Json target;
    std::vector<std::string> keep;
    Json expected;
};

// Pins down the order of keys as well as the content. Removing a top-level section moves the last
// one into its place: A, windows, B, C becomes A, C, B, and the target's windows is then appended,
// giving A, C, B, windows. Entries of the ui section are removed differently: the rest keep their
// order, so x, A, y, B, z leaves x, y, z before the target's entries follow.
TEST_F(SelectiveCopyTree, KeyOrderFollowsTheGroupRules)
{
    const Json s = "utf8:s";
    const Json t = "utf8:t";
    // The case with two windows keys runs in two steps. "utf8:windows" and "bytes:windows" share
    // the key text windows, and only the first is removed, with X moving into its place: X,
    // bytes:windows. The target's key is exactly "bytes:windows", which is still there, so its
    // value is replaced where it stands and nothing is appended. The last case shows that ids are
    // matched with their case: "Windows" keeps nothing.
    const TreeCase cases[] = {
        {"a top-level section is swap-removed and the target's appended",
         {{"bytes:A", 1}, {"bytes:windows", {{"bytes:w", s}}}, {"bytes:B", 2}, {"bytes:C", 3}},
         {{"bytes:windows", {{"bytes:w", t}}}, {"bytes:X", 9}},
         {"windows"},
         {{"bytes:A", 1}, {"bytes:C", 3}, {"bytes:B", 2}, {"bytes:windows", {{"bytes:w", t}}}}},
        {"a top-level section the target lacks is removed",
         {{"bytes:A", 1}, {"bytes:windows", {{"bytes:w", s}}}, {"bytes:B", 2}},
         {{"bytes:B", 9}},
         {"windows"},
         {{"bytes:A", 1}, {"bytes:B", 2}}},
        {"only the first key per key text is dropped; the target's exact key is then replaced in place",
         {{"utf8:windows", {{"bytes:w", s}}}, {"bytes:windows", {{"bytes:w", s}}}, {"bytes:X", 1}},
         {{"bytes:windows", {{"bytes:w", t}}}},
         {"windows"},
         {{"bytes:X", 1}, {"bytes:windows", {{"bytes:w", t}}}}},
        {"ui entries keep their order and the target's are appended in its order",
         {{"bytes:ui",
           {{"bytes:x", entry(s)},
            {"bytes:chatchannelsA", entry(s)},
            {"bytes:y", entry(s)},
            {"bytes:chatchannelsB", entry(s)},
            {"bytes:z", entry(s)}}}},
         {{"bytes:ui", {{"bytes:chatchannelsB", entry(t)}, {"bytes:w", entry(t)}, {"bytes:chatchannelsC", entry(t)}}}},
         {"chat"},
         {{"bytes:ui",
           {{"bytes:x", entry(s)},
            {"bytes:y", entry(s)},
            {"bytes:z", entry(s)},
            {"bytes:chatchannelsB", entry(t)},
            {"bytes:chatchannelsC", entry(t)}}}}},
        {"ui entries the target lacks are removed",
         {{"bytes:ui", {{"bytes:chatchannelsA", entry(s)}, {"bytes:y", entry(s)}}}},
         {{"bytes:ui", {{"bytes:w", entry(t)}}}},
         {"chat"},
         {{"bytes:ui", {{"bytes:y", entry(s)}}}}},
        {"a source without ui section gets a new one at the end",
         {{"bytes:A", 1}, {"bytes:B", 2}},
         {{"bytes:ui", {{"bytes:chatchannelsA", entry(t)}, {"bytes:w", entry(t)}}}},
         {"chat"},
         {{"bytes:A", 1}, {"bytes:B", 2}, {"bytes:ui", {{"bytes:chatchannelsA", entry(t)}}}}},
        {"a new ui section is added even when the target has nothing of the group",
         {{"bytes:A", 1}},
         {{"bytes:B", 2}},
         {"chat"},
         {{"bytes:A", 1}, {"bytes:ui", Json::object()}}},
        {"the target's ui section is found by its key text",
         {{"bytes:ui", {{"bytes:y", entry(s)}}}},
         {{"utf8:ui", {{"bytes:chatchannelsA", entry(t)}}}},
         {"chat"},
         {{"bytes:ui", {{"bytes:y", entry(s)}, {"bytes:chatchannelsA", entry(t)}}}}},
        {"a target ui section that is not an object holds nothing",
         {{"bytes:ui", {{"bytes:chatchannelsA", entry(s)}, {"bytes:y", entry(s)}}}},
         {{"bytes:ui", "utf8:broken"}},
         {"chat"},
         {{"bytes:ui", {{"bytes:y", entry(s)}}}}},
        {"a source ui section that is not an object passes the group over",
         {{"bytes:ui", "utf8:broken"}, {"bytes:A", 1}},
         {{"bytes:ui", {{"bytes:chatchannelsA", entry(t)}}}},
         {"chat"},
         {{"bytes:ui", "utf8:broken"}, {"bytes:A", 1}}},
        {"overlapping groups apply one after the other in list order",
         {{"bytes:ui",
           {{"bytes:market_orders", entry(s)},
            {"bytes:market_searchText", entry(s)},
            {"bytes:editHistory", entry(s)},
            {"bytes:q", entry(s)}}}},
         {{"bytes:ui",
           {{"bytes:editHistory", entry(t)},
            {"bytes:market_searchText", entry(t)},
            {"bytes:market_orders", entry(t)}}}},
         {"market", "search_history"},
         {{"bytes:ui",
           {{"bytes:q", entry(s)},
            {"bytes:market_orders", entry(t)},
            {"bytes:editHistory", entry(t)},
            {"bytes:market_searchText", entry(t)}}}}},
        {"an unknown group id is passed over",
         {{"bytes:windows", {{"bytes:w", s}}}},
         {{"bytes:windows", {{"bytes:w", t}}}},
         {"Windows", "nope"},
         {{"bytes:windows", {{"bytes:w", s}}}}},
    };
    // dump() is compared because the text shows key order. For the overlapping groups, market
    // first leaves editHistory, q and appends the target's market_searchText, market_orders. Then
    // search_history removes editHistory and the market_searchText just added, leaving q,
    // market_orders, and appends editHistory, market_searchText in the target's order. Applying
    // the two groups the other way round would end in another order.
    for (const auto& [name, source_root, target_root, keep, expected] : cases)
        EXPECT_EQ(copied(source_root, target_root, keep).dump(), expected.dump()) << name;
}

// ---- the files: source, targets, backups, times ----

class SelectiveCopy : public ::testing::Test {
protected:
    corvel_core::testing::TempDir dir;
    // Holds time at start_seconds for the length of a test, so the write time of a copied target
    // can be compared exactly and not within a tolerance.
    corvel_core::testing::ScopedClock clock = corvel_core::testing::ScopedClock::at_unix_seconds(start_seconds);
    fs::path profile = dir.path() / "settings_Default";
    fs::path source = profile / "core_user_1.dat";
    // Both roots have the same keys and differ only in their text, so a check on one value tells
    // which side it came from. They are plain members, and tests may add sections to them before
    // writing.
    Json source_root = {{"bytes:ui", {{"bytes:chatchannels", entry("utf8:source")}}}, {"bytes:A", "utf8:source"}};
    Json target_root = {{"bytes:ui", {{"bytes:chatchannels", entry("utf8:target")}}}, {"bytes:A", "utf8:target"}};

    // Runs before every test with the source_root of that moment. A test that changes source_root
    // afterwards has to write the source again, or the copy still reads the old tree.
    void SetUp() override { write_tree(source, source_root); }

    // The path is relative to the temporary folder and not to the profile, so targets can be
    // placed in other profile folders. The file gets target_root as it stands at the call; later
    // changes to that member do not reach it.
    fs::path make_target(const std::string& relative, bool checksum = false)
    {
        fs::path path = dir.path() / relative;
        write_tree(path, target_root, checksum);
        return path;
    }
};

// A source that cannot be used ends the run with an error in place of a count. The three cases are
// a file that does not exist, a folder, which already fails at reading, and a file that reads but
// does not decode. Backups are switched on, so the absent backups folder shows that the run
// stopped before that step as well.
TEST_F(SelectiveCopy, SourceThatCannotBeDecodedFailsBeforeAnyTargetIsTouched)
{
    const fs::path target = make_target("settings_Default/core_user_2.dat");
    const auto before = bytes_of(target);
    dir.write("settings_Default/core_user_3.dat", "not a marshal stream");
    const struct {
        fs::path source;
        std::string prefix;
    } cases[] = {
        {profile / "core_user_9.dat", "Failed to read file: "},
        {profile, "Failed to read file: "},
        {profile / "core_user_3.dat", "Failed to decode settings file: "},
    };
    for (const auto& [bad_source, prefix] : cases) {
        const auto result = selective_copy_count(bad_source.string(), std::vector{target.string()}, {}, true);
        ASSERT_FALSE(result) << bad_source;
        EXPECT_TRUE(result.error().starts_with(prefix)) << result.error();
        EXPECT_EQ(bytes_of(target), before);
    }
    EXPECT_FALSE(fs::exists(profile / "backups"));
}

TEST_F(SelectiveCopy, SkipsTargetsThatAreTheSourceOrCannotBeDecodedAndLeavesThemUntouched)
{
    // An old time far from the clock's, so that stamping the source would show even if its bytes
    // stayed the same.
    fs::last_write_time(source, file_time_at(100));
    const fs::path good = make_target("settings_Other/core_user_2.dat");
    const fs::path garbage = dir.write("settings_Default/core_user_3.dat", "not a marshal stream");
    const fs::path list_root = profile / "core_user_4.dat";
    // This file decodes without error but its root is a list, so it gets past decoding and must be
    // turned away for its structure.
    write_tree(list_root, Json::array({1, 2}));
    const std::string source_text = source.string();
    // The source spelled with its last separator swapped ('/' and '\\'). Where '\\' is no separator that names a
    // different, decodable file; on Windows it is the source itself. Either way it must be taken for the source and
    // left alone.
    std::string backslashed = source_text;
    const auto last_separator = backslashed.find_last_of("/\\");
    backslashed[last_separator] = backslashed[last_separator] == '/' ? '\\' : '/';
    // Where '/' is the separator, the swapped spelling names a file in the parent folder with a
    // backslash in its name. Giving it a valid tree that differs from the source means a copy onto
    // it would succeed and change its bytes, so the check below would notice.
    if (fs::path::preferred_separator == '/')
        write_tree(backslashed, target_root);
    const std::string missing = (dir.path() / "settings_Gone" / "core_user_5.dat").string();

    // The count is per listing, not per file: the good target is listed twice around a missing one
    // and gives 2. A target in a missing folder is skipped, and the folder must not be created for
    // it.
    const struct {
        std::string name;
        std::vector<std::string> targets;
        std::uint64_t expected;
    } cases[] = {
        {"no targets", {}, 0},
        {"the source itself", {source_text}, 0},
        {"the source with '\\'", {backslashed}, 0},
        {"the source with a doubled separator", {(profile / "" / "core_user_1.dat").string()}, 0},
        {"a target that is not a settings stream", {garbage.string()}, 0},
        {"a target whose root is not an object", {list_root.string()}, 0},
        {"three targets, one in a missing folder", {good.string(), missing, good.string()}, 2},
    };
    const std::vector<fs::path> untouched{source, backslashed, garbage, list_root};
    for (const auto& [name, targets, expected] : cases) {
        // Read again for each case, so a change made in one case is reported under that case's
        // name and not under later ones.
        std::vector<std::vector<std::uint8_t>> before;
        before.reserve(untouched.size());
        for (const fs::path& path : untouched)
            before.push_back(bytes_of(path));
        EXPECT_EQ(selective_copy_count(source_text, targets, {}, false), expected) << name;
        for (std::size_t i = 0; i < untouched.size(); ++i)
            EXPECT_EQ(bytes_of(untouched[i]), before[i]) << name << ": " << untouched[i];
        EXPECT_EQ(fs::last_write_time(source), file_time_at(100)) << name;
        EXPECT_FALSE(fs::exists(dir.path() / "settings_Gone")) << name;
    }
}

// The count is of the targets the copy goes to, each reported once it is done with, written or not.
TEST_F(SelectiveCopy, ReportsEachTargetItGoesToOnce)
{
    // Four paths are listed: two good targets, one that does not decode, and the source. Progress
    // counts to 3 because the undecodable target is done with too, while the returned count is 2
    // because only the good ones are written.
    const fs::path first = make_target("settings_Other/core_user_2.dat");
    const fs::path second = make_target("settings_Other/core_user_3.dat");
    const fs::path garbage = dir.write("settings_Default/core_user_4.dat", "not a marshal stream");
    corvel_core::testing::ProgressRecord record;
    EXPECT_EQ(selective_copy_count(source.string(),
                                   std::vector{first.string(), source.string(), garbage.string(), second.string()}, {},
                                   false, record.progress()),
              2u);
    EXPECT_EQ(record.reports(), corvel_core::testing::ProgressRecord::counting_to(3)) << "the source is no target";
}

// A root that is no dict, on either side, leaves the target as it was, with the reason; the object of a tuple,
// instance, reduce record or callback is no dict either.
TEST_F(SelectiveCopy, ARootThatIsNoDictOnEitherSideWritesNoTarget)
{
    for (const auto& [form, json] : corvel_core::testing::typed_forms()) {
        for (const bool on_source : {true, false}) {
            SCOPED_TRACE(form + (on_source ? " as the source's root" : " as the target's root"));
            // The source is written on every pass, because the pass before may have left a typed
            // form as its root. Likewise make_target resets the target to a plain tree before the
            // typed form goes over it, so only one side is unusual at a time.
            write_tree(source, on_source ? json : source_root);
            const fs::path target = make_target("settings_Default/core_user_2.dat");
            if (!on_source)
                write_tree(target, json);
            const auto before = bytes_of(target);

            const auto report = selective_copy(source.string(), std::vector{target.string()}, {}, true);

            // Even with the unusual root on the source's side the run itself succeeds and the
            // target is reported as skipped, unlike a source that cannot be decoded, which fails
            // the whole run. Backups are on, so the missing backups folder shows the roots are
            // checked before a backup is made.
            ASSERT_TRUE(report) << report.error();
            EXPECT_EQ(report->written, 0u);
            EXPECT_EQ(report->skipped,
                      (std::vector{SkippedTarget{target.string(), "Settings file has an unexpected structure"}}));
            EXPECT_EQ(bytes_of(target), before);
            EXPECT_FALSE(fs::exists(profile / "backups"));
        }
    }
}

// A kept ui group passes over a source ui section that is no dict: the target gets the source's section as it is,
// and none of its own entries are merged into it.
TEST_F(SelectiveCopy, AKeptUiGroupPassesOverASourceUiSectionThatIsNoDict)
{
    for (const auto& [form, json] : corvel_core::testing::typed_forms()) {
        SCOPED_TRACE(form);
        // The target's own ui section has a chatchannels entry, which the chat group would keep if
        // the source's section were a dict. Comparing the whole result with this root shows that
        // the entry was not merged in.
        const Json root = {{"bytes:ui", json}, {"bytes:A", "utf8:source"}};
        write_tree(source, root);
        const fs::path target = make_target("settings_Default/core_user_2.dat");

        const auto report =
            selective_copy(source.string(), std::vector{target.string()}, std::vector<std::string>{"chat"}, false);

        ASSERT_TRUE(report) << report.error();
        // The message reads skipped.front(), which is fine only because gtest evaluates it when
        // the expectation fails, and then the list has an element.
        EXPECT_TRUE(report->skipped.empty()) << report->skipped.front().reason;
        EXPECT_EQ(report->written, 1u);
        EXPECT_EQ(read_tree(target).root, root);
    }
}

TEST_F(SelectiveCopy, EachTargetKeepsItsOwnChecksumFlag)
{
    write_tree(source, source_root, true);
    const fs::path with = make_target("settings_Default/core_user_2.dat", true);
    const fs::path without = make_target("settings_Default/core_user_3.dat", false);
    write_tree(source, source_root, false);

    // At this point the source has no check block, so the flag found on the first target
    // afterwards can only come from the file it had before the copy.
    ASSERT_EQ(selective_copy_count(source.string(), std::vector{with.string(), without.string()}, {}, false), 2u);

    EXPECT_TRUE(read_tree(with).checksum);
    EXPECT_FALSE(read_tree(without).checksum);
    EXPECT_EQ(read_tree(with).root, source_root);
}

// The two targets lie in different folders, so each must find its backup in the folder beside it.
// The clock moves on by a second per reading, so a time read anew for the second target would show
// as a later write time.
TEST_F(SelectiveCopy, BacksUpEveryTargetFirstAndStampsAllWithTheTimeReadOnce)
{
    // A clock that moves on at every reading: the targets must still all carry the first reading.
    set_clock_source([now = std::chrono::system_clock::time_point(std::chrono::seconds(start_seconds))]() mutable {
        const auto reading = now;
        now += 1s;
        return reading;
    });
    const fs::path first = make_target("settings_Default/core_user_2.dat");
    const fs::path second = make_target("settings_Other/core_user_3.dat", true);
    const std::vector<std::uint8_t> first_before = bytes_of(first);
    const std::vector<std::uint8_t> second_before = bytes_of(second);

    const auto written = selective_copy_count(source.string(), std::vector{first.string(), second.string()},
                                              std::vector<std::string>{"chat"}, true);
    // Taken away before the first ASSERT, which would leave the test on failure and skip a reset
    // placed further down.
    set_clock_source({});

    ASSERT_EQ(written, 2u);
    for (const auto& [target, before, id] :
         {std::tuple{first, first_before, "2"}, std::tuple{second, second_before, "3"}}) {
        EXPECT_EQ(fs::last_write_time(target), file_time_at(start_seconds)) << target;
        std::vector<fs::path> backups;
        for (const auto& file : fs::directory_iterator(target.parent_path() / "backups"))
            backups.push_back(file.path());
        // Checked with ASSERT because the lines below index the first backup. One file per folder
        // also means that no target was backed up twice.
        ASSERT_EQ(backups.size(), 1u) << target;
        EXPECT_TRUE(backups[0].filename().string().starts_with(std::string("pre-selective-copy_user_") + id + "_"))
            << backups[0];
        // The backup equals the bytes from before the run, so it was made before the target was
        // written. The two checks after it confirm that the target was then really merged: the
        // chat entry is its own, the A section the source's.
        EXPECT_EQ(bytes_of(backups[0]), before) << target;
        EXPECT_EQ(read_tree(target).root["bytes:ui"]["bytes:chatchannels"], entry("utf8:target"));
        EXPECT_EQ(read_tree(target).root["bytes:A"], "utf8:source");
    }
}

TEST_F(SelectiveCopy, WithoutAutoBackupNoBackupAppears)
{
    const fs::path target = make_target("settings_Default/core_user_2.dat");
    ASSERT_EQ(selective_copy_count(source.string(), std::vector{target.string()}, {}, false), 1u);
    EXPECT_FALSE(fs::exists(profile / "backups"));
    EXPECT_EQ(read_tree(target).root, source_root);
}

// The targets lie in separate folders, so only the first one's backup is blocked. A target without
// the backup that was asked for is left unwritten, and the run still goes on to the next.
TEST_F(SelectiveCopy, TargetWhoseBackupFailsIsNotWrittenNorCounted)
{
    const fs::path blocked = make_target("settings_Blocked/core_user_2.dat");
    corvel_core::testing::make_unwritable_folder(dir.path() / "settings_Blocked" / "backups");
    const fs::path fine = make_target("settings_Default/core_user_3.dat");
    const auto blocked_before = bytes_of(blocked);

    EXPECT_EQ(selective_copy_count(source.string(), std::vector{blocked.string(), fine.string()}, {}, true), 1u);

    EXPECT_EQ(bytes_of(blocked), blocked_before);
    EXPECT_EQ(read_tree(fine).root, source_root);
}

// Every target left as it was is reported, in list order, with the step that failed and the system's reason; the
// source among the targets is passed over, neither written nor reported.
TEST_F(SelectiveCopy, ReportsEveryTargetItLeftAsItWasWithItsReason)
{
    const fs::path missing = profile / "core_user_9.dat";
    const fs::path fine = make_target("settings_Default/core_user_3.dat");
    const fs::path undecodable = dir.write("settings_Default/core_user_4.dat", "not a marshal stream");
    const fs::path blocked = make_target("settings_Blocked/core_user_2.dat");
    corvel_core::testing::make_unwritable_folder(dir.path() / "settings_Blocked" / "backups");
    // The failing targets stand at positions 0, 3 and 4, with a good one and the source between
    // them. The skipped list must hold just those three, in this order.
    const std::vector targets{missing.string(), fine.string(), source.string(), undecodable.string(), blocked.string()};

    const auto report = selective_copy(source.string(), targets, {}, true);

    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->written, 1u);
    // An ASSERT, since the checks below index three elements.
    ASSERT_EQ(report->skipped.size(), 3u);
    // The system's own words differ between systems; what matters is that they follow the step.
    EXPECT_EQ(report->skipped[0].target, missing.string());
    EXPECT_TRUE(report->skipped[0].reason.starts_with("Failed to read file: ") &&
                report->skipped[0].reason.size() > std::string_view("Failed to read file: ").size())
        << report->skipped[0].reason;
    EXPECT_EQ(report->skipped[1].target, undecodable.string());
    EXPECT_TRUE(report->skipped[1].reason.starts_with("Failed to decode settings file: ")) << report->skipped[1].reason;
    EXPECT_EQ(report->skipped[2].target, blocked.string());
    EXPECT_TRUE(report->skipped[2].reason.starts_with("Failed to back up file: ")) << report->skipped[2].reason;
    EXPECT_GT(report->skipped[2].reason.size(), std::string_view("Failed to back up file: ").size())
        << "the system's reason follows";
    EXPECT_EQ(read_tree(fine).root, source_root);
}

// A target that cannot be opened for writing is skipped, with no backup standing for a change never made: refused as
// the system refuses a read-only file, on every system, and a file the system itself keeps read-only.
TEST_F(SelectiveCopy, ATargetRefusedForWritingIsSkippedWithoutABackup)
{
    const fs::path refused = make_target("settings_Default/core_user_2.dat");
    const auto before = bytes_of(refused);
    std::expected<std::uint64_t, std::string> written;
    {
        // The fault covers only opening with "r+b", so the target can still be read and decoded,
        // and the refusal comes at the step that opens it for writing. It fails every time because
        // the copy runs twice: once for the count and once for the reason.
        corvel_core::testing::FaultyFileSystem files(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::open, refused.generic_string())
                 .opened_as("r+b")
                 .failing(corvel_core::testing::Fault::always)
                 .with(std::errc::permission_denied)});
        written = selective_copy_count(source.string(), std::vector{refused.string()}, {}, true);
        const auto report = selective_copy(source.string(), std::vector{refused.string()}, {}, true);
        ASSERT_TRUE(report && report->skipped.size() == 1u);
        EXPECT_EQ(report->skipped[0].reason,
                  "Failed to open file for writing: " +
                      platform::error_text(std::make_error_code(std::errc::permission_denied)));
    }
    // The fault is out of scope here, so the files are looked at through the ordinary file system.
    // The same split is used in the other tests with injected faults.
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(bytes_of(refused), before);
    EXPECT_FALSE(fs::exists(profile / "backups"));
}

// The counterpart of the test above with a real read-only file in place of an injected refusal.
// The lock is held only for the copy, and the bytes and the backups folder are checked once it is
// released.
TEST_F(SelectiveCopy, ATargetThatIsReadOnlyIsSkippedWithoutABackup)
{
    const fs::path read_only = make_target("settings_Default/core_user_2.dat");
    const auto before = bytes_of(read_only);
    // The folder that does not exist keeps the run on this thread, the one that cannot override permissions.
    const fs::path missing = dir.path() / "settings_Gone/core_user_3.dat";
    std::expected<std::uint64_t, std::string> written;
    {
        const corvel_core::testing::ReadOnlyFile locked(read_only);
        SKIP_UNLESS_READ_ONLY(locked);
        written = selective_copy_count(source.string(), std::vector{read_only.string(), missing.string()}, {}, true);
    }
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(bytes_of(read_only), before);
    EXPECT_FALSE(fs::exists(profile / "backups")); // no backup stands for a change never made
}

TEST_F(SelectiveCopy, TargetWhoseWriteFailsMidwayIsPutBackAndNotCounted)
{
    // The merged text of 64 KiB is well past the 16 KiB at which the disk is made to fill up, so
    // its write breaks off partway, while the small old content fits and can be put back. Both
    // runs below meet the same limit, the second starting from the target the first one restored.
    write_tree(source, {{"bytes:A", "utf8:" + std::string(64 * 1024, 's')}});
    const fs::path target = make_target("settings_Default/core_user_2.dat");
    const auto before = bytes_of(target);

    std::expected<std::uint64_t, std::string> written;
    {
        corvel_core::testing::FaultyFileSystem limit({corvel_core::testing::disk_full_past(16 * 1024)});
        const auto report = selective_copy(source.string(), std::vector{target.string()}, {}, false);
        ASSERT_TRUE(report && report->skipped.size() == 1u);
        // The system's own reason, so a full disk is told as one.
        EXPECT_EQ(report->skipped[0].reason,
                  "Failed to write settings file: " +
                      platform::error_text(std::make_error_code(std::errc::no_space_on_device)));
        written = selective_copy_count(source.string(), std::vector{target.string()}, {}, false);
    }

    EXPECT_EQ(written, 0u);
    EXPECT_EQ(bytes_of(target), before);
}

// A skipped target is one left as it was. Here both the write and the attempt to undo it fail, so
// that cannot be said, and the run ends with an error in place of a count, before the later target
// is changed.
TEST_F(SelectiveCopy, TargetThatCannotBePutBackIsReportedAndLaterTargetsAreLeftAlone)
{
    // The long merged bytes are cut off midway, and so are the short old ones put back over them.
    write_tree(source, {{"bytes:A", "utf8:" + std::string(64 * 1024, 's')}});
    const fs::path damaged = make_target("settings_Default/core_user_2.dat");
    const auto damaged_before = bytes_of(damaged);
    const fs::path later = make_target("settings_Default/core_user_3.dat");
    const auto later_before = bytes_of(later);

    std::expected<std::uint64_t, std::string> written;
    {
        // Two writes are cut: the first is the merged content, the second the old content going
        // back. With only one cut the old content would go back whole.
        corvel_core::testing::FaultyFileSystem writes({corvel_core::testing::half_written_writes(damaged, 2)});
        written = selective_copy_count(source.string(), std::vector{damaged.string(), later.string()}, {}, false);
    }

    EXPECT_EQ(written, std::unexpected("Failed to write settings file: " +
                                       platform::error_text(std::make_error_code(std::errc::io_error))));
    EXPECT_EQ(bytes_of(later), later_before);
    // Its journal stays, and the next scan puts the old bytes back.
    EXPECT_EQ(recover_interrupted_writes(damaged.parent_path()).size(), 1u);
    EXPECT_EQ(bytes_of(damaged), damaged_before);
}

// ---- many targets at once: prepared side by side, backed up, written and stamped in list order ----

// Nested lists `levels` deep around a number.
Json nested_lists(int levels)
{
    // Each pass wraps what is there in one more list, so the number ends up inside `levels` lists,
    // and 0 gives the bare number.
    Json value = 1;
    for (int i = 0; i < levels; ++i)
        value = Json::array({std::move(value)});
    return value;
}

// Forty-two targets go round six kinds, seven of each. The good, the checksummed and the deepest
// ones are written, 3 times 7 or 21, while the others are skipped. Each outcome must be what a run
// for that target alone would give, whatever its neighbours in the list do.
TEST_F(SelectiveCopy, ManyTargetsEachEndAsARunOfTheirOwnWouldLeaveThem)
{
    // More targets than cores, of every kind of outcome, so that workers prepare them side by side.
    enum class Kind { good, good_with_checksum, garbage, missing_folder, backup_blocked, deepest };
    constexpr Kind kinds[] = {Kind::good,           Kind::good_with_checksum, Kind::garbage,
                              Kind::missing_folder, Kind::backup_blocked,     Kind::deepest};
    corvel_core::testing::make_unwritable_folder(dir.path() / "settings_Blocked" / "backups");
    // The root at depth 1 and "bytes:windows" at 2: the innermost number stands at the codec's depth limit.
    Json deepest_root = target_root;
    // The outermost of the 998 lists is at depth 2 and the innermost at 999, which puts the number
    // at 1000. The tree must pass decoding, merging and encoding at that depth without being
    // refused.
    deepest_root["bytes:windows"] = nested_lists(998);
    struct Target {
        Kind kind;
        fs::path path;
        std::vector<std::uint8_t> before;
    };
    std::vector<Target> made;
    std::vector<std::string> targets;
    for (int i = 0; i < 42; ++i) {
        const Kind kind = kinds[i % std::size(kinds)];
        const std::string name = "core_user_" + std::to_string(10 + i) + ".dat";
        // Most kinds use this path as it is. Those for a missing folder and a blocked backup
        // replace it, so the path recorded after the switch is the one the copy is given.
        // Numbering from 10 keeps the names clear of the source, core_user_1.
        fs::path path = profile / name;
        switch (kind) {
        case Kind::good:
            make_target("settings_Default/" + name);
            break;
        case Kind::good_with_checksum:
            make_target("settings_Default/" + name, true);
            break;
        case Kind::garbage:
            dir.write("settings_Default/" + name, "not a marshal stream");
            break;
        case Kind::missing_folder:
            path = dir.path() / "settings_Gone" / name;
            break;
        case Kind::backup_blocked:
            path = make_target("settings_Blocked/" + name);
            break;
        case Kind::deepest:
            write_tree(path, deepest_root);
            break;
        }
        // Recorded after the switch, when the file has its final content. For a missing folder the
        // bytes are simply empty.
        made.push_back({kind, path, bytes_of(path)});
        targets.push_back(path.string());
    }

    EXPECT_EQ(selective_copy_count(source.string(), targets, std::vector<std::string>{"windows"}, true), 21u);

    // Only the deepest targets have a windows section, so keeping that group matters for them
    // alone: they end as the source plus their own section at the end. The other written targets
    // have nothing to keep and end equal to the source.
    Json deepest_result = source_root;
    deepest_result["bytes:windows"] = deepest_root["bytes:windows"];
    for (const auto& [kind, path, before] : made) {
        switch (kind) {
        case Kind::good:
        case Kind::good_with_checksum:
        case Kind::deepest: {
            const SettingsDocument result = read_tree(path);
            // Compared whole, not printed: a failure would print a thousand levels.
            EXPECT_TRUE(result.root == (kind == Kind::deepest ? deepest_result : source_root)) << path;
            EXPECT_EQ(result.checksum, kind == Kind::good_with_checksum) << path;
            EXPECT_EQ(fs::last_write_time(path), file_time_at(start_seconds)) << path;
            break;
        }
        case Kind::missing_folder:
            EXPECT_FALSE(fs::exists(path.parent_path())) << path;
            break;
        // Left for the undecodable and the backup-blocked targets, whose files exist and must hold
        // the same bytes as before.
        default:
            EXPECT_EQ(bytes_of(path), before) << path;
        }
    }
    // One backup for each written target and none for the undecodable ones in the same folder. The
    // blocked targets have a backups folder of their own, so they do not enter this count.
    EXPECT_EQ(std::distance(fs::directory_iterator(profile / "backups"), fs::directory_iterator()), 21);
}

TEST_F(SelectiveCopy, AWriteThatCannotBeUndoneStopsTheRunBeforeAnyLaterTarget)
{
    // Only the writes of the thirteenth target fail: its long merged bytes (a large section of the source) are cut
    // off midway, and so are its short old ones put back over them.
    source_root["bytes:own"] = "utf8:" + std::string(32 * 1024, 's');
    write_tree(source, source_root);
    std::vector<std::string> targets;
    for (int i = 0; i < 30; ++i) {
        const fs::path path = make_target("settings_Default/core_user_" + std::to_string(10 + i) + ".dat");
        // Set after the file is written, since writing would move the time on. The old time lets
        // the end of the test tell a target that was stamped from one that was put back or left
        // alone.
        fs::last_write_time(path, file_time_at(100));
        targets.push_back(path.string());
    }
    std::vector<std::vector<std::uint8_t>> before;
    // Kept per target so that the ones after the failure can be compared byte for byte, not just
    // as equal trees.
    before.reserve(targets.size());
    for (const std::string& target : targets)
        before.push_back(bytes_of(target));

    std::expected<std::uint64_t, std::string> written;
    std::vector<std::string> flushes;
    {
        // The faults are tied to the path at index 12, the thirteenth target, and cover both its
        // merged write and the undo. Writes to the other targets go through normally.
        corvel_core::testing::FaultyFileSystem files({corvel_core::testing::half_written_writes(targets[12], 2)});
        files.record_flushes();
        written = selective_copy_count(source.string(), targets, std::vector<std::string>{"windows"}, false);
        flushes = files.flushed();
    }

    EXPECT_EQ(written, std::unexpected("Failed to write settings file: " +
                                       platform::error_text(std::make_error_code(std::errc::io_error))));
    // Written side by side (with more than one core to write on), later targets were flushed while the thirteenth
    // failed, and then put back.
    if (std::thread::hardware_concurrency() > 1) {
        // Flushed contents that start with this mark are left out, so only those of targets are
        // counted. More than 13 means that targets beyond the thirteenth were reached before the
        // run stopped. hardware_concurrency may also return 0 when the number is unknown, and the
        // check is then passed over.
        const auto targets_flushed =
            std::ranges::count_if(flushes, [](const std::string& content) { return !content.starts_with("CVJRNL0"); });
        EXPECT_GT(targets_flushed, 13);
    }
    // Targets before the failing one keep their new content and their stamp: the run stops at the
    // failure and does not undo what was finished ahead of it in the list.
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(read_tree(targets[i]).root, source_root) << i;
        EXPECT_EQ(fs::last_write_time(targets[i]), file_time_at(start_seconds)) << i;
    }
    // Starts after index 12, whose content is left damaged. Later targets must show their old
    // bytes and also their old time of 100 seconds, so putting one back restores both.
    for (std::size_t i = 13; i < targets.size(); ++i) {
        EXPECT_EQ(bytes_of(targets[i]), before[i]) << i;
        EXPECT_EQ(fs::last_write_time(targets[i]), file_time_at(100)) << i;
    }
}

TEST_F(SelectiveCopy, ATargetListedAgainIsPutBackToWhatItsEarlierWritesLeftWhenALaterOneFails)
{
    // Eight listings of one file, prepared side by side: the first seven writes pass, the last one's flush fails
    // and the undo's passes. The file must hold what the earlier writes left, not the bytes it had before the run.
    target_root["bytes:ui"]["bytes:market_orders"] = entry("utf8:target");
    const fs::path target = make_target("settings_Default/core_user_2.dat");
    const std::vector<std::string> targets(8, target.string());
    std::expected<std::uint64_t, std::string> written;
    {
        corvel_core::testing::FaultyFileSystem flush(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::flush).after(7).failing(1)});
        written = selective_copy_count(source.string(), targets, std::vector<std::string>{"market"}, false);
    }
    EXPECT_EQ(written, 7u);
    // The A section tells the two possible undo results apart. It read "utf8:target" before the
    // run and "utf8:source" after the first write, so putting back the bytes from before the run
    // would fail this comparison. The market entry stays the target's through all the writes.
    Json expected = source_root;
    expected["bytes:ui"]["bytes:market_orders"] = entry("utf8:target");
    EXPECT_EQ(read_tree(target).root, expected);
}

} // namespace
} // namespace corvel_core
