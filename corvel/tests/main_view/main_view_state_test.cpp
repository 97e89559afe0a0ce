/*
 * Checks the main view's state and the list order behind it without any widgets. Small builders
 * make backups, files and scans in which the path tells items apart, so results are compared by
 * path even where names or times are equal. The tests change MainViewState through its methods and
 * read the outcome back, and CountingState counts how often a change is announced. A new scan
 * enters through apply_refreshed, which checks source, targets, ticked backups and tab against it
 * in one step.
 */
#include "backups/backup_list.hpp"
#include "main_view/main_view_state.hpp"
#include "main_view/scan_walks.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace corvel::main_view {
namespace {

using corvel_core::BackupEntry;
using corvel_core::GameServer;
using corvel_core::ScanResult;
using corvel_core::SettingsFile;
using corvel_core::SettingsKind;

// The first field joins name and time, for example "Alpha_400", so two backups with the same name
// and second share it. The path is what keeps them apart.
BackupEntry backup(const std::string& name, std::uint64_t created, const std::string& path,
                   SettingsKind kind = SettingsKind::Char)
{
    return BackupEntry{name + "_" + std::to_string(created), name, path, "90000001", std::nullopt, created, kind};
}

// The path doubles as id and display name, so a stale copy is easy to tell from one the scan has
// renamed.
SettingsFile file(const std::string& path, SettingsKind kind, GameServer server = GameServer::Tranquility)
{
    SettingsFile result;
    result.path = path;
    result.id = path;
    result.display_name = path;
    result.kind = kind;
    result.server = server;
    return result;
}

// Two servers with two profiles each; every file's path names where it sits.
ScanResult two_servers()
{
    ScanResult scan;
    for (const auto server : {GameServer::Tranquility, GameServer::Serenity}) {
        corvel_core::ServerInstall install;
        install.server = server;
        const std::string prefix = server == GameServer::Tranquility ? "tq/" : "cn/";
        for (const std::string profile : {"a", "b"}) {
            corvel_core::Profile p;
            p.name = profile;
            // One account and two characters per profile, which makes four accounts and eight
            // characters over the two servers.
            p.users = {file(prefix + profile + "/user1", SettingsKind::User, server)};
            p.chars = {file(prefix + profile + "/char1", SettingsKind::Char, server),
                       file(prefix + profile + "/char2", SettingsKind::Char, server)};
            install.profiles.push_back(p);
        }
        scan.servers.push_back(install);
    }
    return scan;
}

// Returns paths, not names, since names and times repeat in the test data and would hide the order
// of equal entries.
std::vector<std::string> names_in_order(const std::vector<BackupEntry>& backups, SortState sort)
{
    std::vector<std::string> names;
    for (const auto& entry : backups::sorted_backups(backups, sort))
        names.push_back(entry.path);
    return names;
}

TEST(CompareBackups, SortsStablyByLowerCasedNameOrByTime)
{
    // Scan order is newest first; "Alpha" and "alpha" compare equal, as do the two backups of one second.
    const std::vector<BackupEntry> backups = {
        backup("b", 500, "1"),     backup("Alpha", 400, "2"), backup("ab", 400, "3"),
        backup("alpha", 300, "4"), backup("a", 200, "5"),     backup("ÄPFEL", 100, "6"),
    };
    // "Alpha" (2) and "alpha" (4) are equal by name, and 2 comes first in both directions, so
    // descending is not just the ascending list reversed. The same holds for 2 and 3, both made at
    // 400, when sorting by time. "ÄPFEL" sorts after "b" because letters are compared by code and
    // not by a language's alphabet.
    const struct {
        SortState sort;
        std::vector<std::string> expected;
    } cases[] = {
        {{SortColumn::Name, true}, {"5", "3", "2", "4", "1", "6"}},
        {{SortColumn::Name, false}, {"6", "1", "2", "4", "3", "5"}},
        {{SortColumn::Time, false}, {"1", "2", "3", "4", "5", "6"}},
        {{SortColumn::Time, true}, {"6", "5", "4", "2", "3", "1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names_in_order(backups, c.sort), c.expected)
            << int(c.sort.column) << " ascending " << c.sort.ascending;

    // Equal entries must answer false both ways round, in either direction. If descending were the
    // negation of ascending, both would be true, which breaks what a sort requires of its
    // comparison and loses the scan order.
    for (const bool ascending : {true, false}) {
        EXPECT_FALSE(backups::compare_backups({SortColumn::Name, ascending}, backups[1], backups[3]));
        EXPECT_FALSE(backups::compare_backups({SortColumn::Name, ascending}, backups[3], backups[1]));
        EXPECT_FALSE(backups::compare_backups({SortColumn::Time, ascending}, backups[1], backups[2]));
    }
}

TEST(CompareBackups, LowerCasesByTheFullMapping)
{
    // U+0130 lower-cases to "i" and a combining dot, so it sorts after a plain "i" and before "j".
    const auto dotted = backup("\xC4\xB0", 1, "dotted");
    EXPECT_TRUE(backups::compare_backups({SortColumn::Name, true}, backup("i", 1, "i"), dotted));
    EXPECT_TRUE(backups::compare_backups({SortColumn::Name, true}, dotted, backup("j", 1, "j")));
    // Capital and small omega differ only in case, so neither comes before the other.
    EXPECT_FALSE(backups::compare_backups({SortColumn::Name, true}, backup("Ω", 1, "x"), backup("ω", 1, "y")));
    // A capital sigma ending a word is the final form.
    EXPECT_FALSE(backups::compare_backups({SortColumn::Name, true}, backup("ΟΔΟΣ", 1, "x"), backup("οδος", 1, "y")));
    // Asked both ways round, since one false answer alone could also mean that the other name
    // sorts first. Lower-casing letter by letter would end the word in the ordinary sigma, and the
    // names would differ.
    EXPECT_FALSE(backups::compare_backups({SortColumn::Name, true}, backup("οδος", 1, "y"), backup("ΟΔΟΣ", 1, "x")));
}

TEST(NextSelectedBackup, YieldsTheSelectedPathsInListOrder)
{
    // The first two share name and second and differ only in path.
    const std::vector<BackupEntry> backups = {backup("x", 3, "p3"), backup("x", 3, "p2"), backup("y", 1, "p1")};
    // The selection is an unordered set, so the order has to come from the list: p1 and p3
    // selected give p3, then p1. A path that is not in the list is skipped.
    const struct {
        std::unordered_set<std::string> selected;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}},
        {{"nowhere"}, {}},
        {{"p1", "p3"}, {"p3", "p1"}},
        // Two automatic backups of one copy share their key; a tick on one selects only that one.
        {{"p2"}, {"p2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (const auto& entry : selected_backups(backups, c.selected))
            paths.push_back(entry.path);
        EXPECT_EQ(paths, c.expected);
    }
}

TEST(NextFileOfKind, WalksServersThenProfilesInScanOrder)
{
    const auto scan = two_servers();
    // All files of the first server come before those of the second, profile by profile. Only the
    // asked kind is visited.
    const struct {
        SettingsKind kind;
        std::vector<std::string> expected;
    } cases[] = {
        {SettingsKind::Char,
         {"tq/a/char1", "tq/a/char2", "tq/b/char1", "tq/b/char2", "cn/a/char1", "cn/a/char2", "cn/b/char1",
          "cn/b/char2"}},
        {SettingsKind::User, {"tq/a/user1", "tq/b/user1", "cn/a/user1", "cn/b/user1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (const auto& found : files_of_kind(scan, c.kind))
            paths.push_back(found.path);
        EXPECT_EQ(paths, c.expected);
    }
    // An empty scan starts at its end. The temporary lives until the end of the statement, so the
    // walk can still look at it.
    EXPECT_TRUE(files_of_kind(ScanResult{}, SettingsKind::Char).begin() == std::default_sentinel);
}

TEST(MainViewState, StartsAsTheViewOfAFreshStart)
{
    const MainViewState view;
    EXPECT_FALSE(view.source());
    EXPECT_TRUE(view.targets().empty());
    EXPECT_TRUE(view.selected_backups().empty());
    // No tab is selected until a scan or the user picks one.
    EXPECT_EQ(view.tab(), ServerTab::None);
    EXPECT_EQ(view.account_sort(), (SortState{SortColumn::Name, true}));
    EXPECT_EQ(view.character_sort(), (SortState{SortColumn::Name, true}));
    // Backups start with the newest first, unlike the two file lists, which start by name.
    EXPECT_EQ(view.backup_sort(), (SortState{SortColumn::Time, false}));
    // The map tells for each copy group whether it is copied. The fixed size makes a new group
    // fail here, so its default has to be considered.
    EXPECT_EQ(view.copy_groups().size(), 14u);
    EXPECT_FALSE(view.copy_groups().at("slots"));
    EXPECT_FALSE(view.copy_groups().at("search_history"));
    EXPECT_TRUE(view.copy_groups().at("overview"));
}

// The view syncs on what its state tells it: every change tells it once; keeping the list's own scroll position
// and clicking the tab already selected tell nothing.
class CountingState final : public MainViewState {
public:
    int changes = 0;

private:
    // Private here, but still reached, because the base class calls it as a virtual method.
    void state_changed() override { ++changes; }
};

TEST(MainViewState, EveryChangeTellsTheViewOnce)
{
    const auto scan = two_servers();
    using Act = std::function<void(MainViewState&)>;
    // Each action starts from a fresh state. clear_source and end_alias_edit find nothing to end
    // and are still announced once. apply_refreshed also moves the tab from None to a server, yet
    // this belongs to the same single announcement.
    const struct {
        const char* name;
        Act act;
        int changes;
    } cases[] = {
        {"set_source", [](MainViewState& v) { v.set_source(FileOrBackup(file("c1", SettingsKind::Char))); }, 1},
        {"clear_source", [](MainViewState& v) { v.clear_source(); }, 1},
        {"set_targets", [](MainViewState& v) { v.set_targets({file("c2", SettingsKind::Char)}); }, 1},
        {"set_copy_group", [](MainViewState& v) { v.set_copy_group("slots", true); }, 1},
        {"toggle_file_sort", [](MainViewState& v) { v.toggle_file_sort(SettingsKind::User, SortColumn::Time); }, 1},
        {"toggle_backup_sort", [](MainViewState& v) { v.toggle_backup_sort(SortColumn::Name); }, 1},
        {"select_server_tab", [](MainViewState& v) { v.select_server_tab(ServerTab::Backups); }, 1},
        {"the selected tab again",
         [](MainViewState& v) {
             // The first call leaves None and is the one change counted; the second finds the tab
             // already selected.
             v.select_server_tab(ServerTab::Serenity);
             v.select_server_tab(ServerTab::Serenity);
         },
         1},
        {"toggle_backup_selected", [](MainViewState& v) { v.toggle_backup_selected("a.bak", true); }, 1},
        {"select_all_backups", [](MainViewState& v) { v.select_all_backups(true, {"a.bak"}); }, 1},
        {"forget_deleted_backups", [](MainViewState& v) { v.forget_deleted_backups({backup("a", 1, "a.bak")}); }, 1},
        {"set_copying", [](MainViewState& v) { v.set_copying(true); }, 1},
        {"begin_alias_edit", [](MainViewState& v) { v.begin_alias_edit("1", nullptr, Subscription{}); }, 1},
        {"end_alias_edit", [](MainViewState& v) { v.end_alias_edit(); }, 1},
        {"ask_refresh_report", [](MainViewState& v) { v.ask_refresh_report(); }, 1},
        {"apply_refreshed", [&scan](MainViewState& v) { (void)v.apply_refreshed(scan); }, 1},
        {"apply_load_failed", [](MainViewState& v) { v.apply_load_failed(); }, 1},
        {"keep_file_scroll", [](MainViewState& v) { v.keep_file_scroll(QPoint(0, 80)); }, 0},
    };
    for (const auto& c : cases) {
        // A new object per case, so the counter starts at zero and no earlier action has an
        // effect.
        CountingState view;
        c.act(view);
        EXPECT_EQ(view.changes, c.changes) << c.name;
    }
}

TEST(MainViewState, SortTogglesFlipTheActiveColumnAndStartANewOneInItsOwnDirection)
{
    MainViewState view;
    // Time is already the active column, newest first, so the toggle flips it to oldest first.
    view.toggle_backup_sort(SortColumn::Time);
    EXPECT_EQ(view.backup_sort(), (SortState{SortColumn::Time, true}));
    view.toggle_backup_sort(SortColumn::Name);
    EXPECT_EQ(view.backup_sort(), (SortState{SortColumn::Name, true}));
    view.toggle_backup_sort(SortColumn::Name);
    EXPECT_EQ(view.backup_sort(), (SortState{SortColumn::Name, false}));
    // Time was ascending when it was left, but returns descending: a column's last direction is
    // not remembered.
    view.toggle_backup_sort(SortColumn::Time);
    EXPECT_EQ(view.backup_sort(), (SortState{SortColumn::Time, false}));

    // For files, Time starts ascending, whereas for backups it starts descending. Characters and
    // accounts keep separate sort states, so this leaves the accounts alone.
    view.toggle_file_sort(SettingsKind::Char, SortColumn::Time);
    EXPECT_EQ(view.character_sort(), (SortState{SortColumn::Time, true}));
    EXPECT_EQ(view.account_sort(), (SortState{SortColumn::Name, true}));
    view.toggle_file_sort(SettingsKind::User, SortColumn::Name);
    EXPECT_EQ(view.account_sort(), (SortState{SortColumn::Name, false}));
}

TEST(MainViewState, ATabChangeEndsAliasEditingAndScrollsToTheTop)
{
    const struct {
        ServerTab old_tab;
        ServerTab new_tab;
        bool change;
    } cases[] = {
        {ServerTab::None, ServerTab::Tranquility, true},         {ServerTab::None, ServerTab::Backups, true},
        {ServerTab::Tranquility, ServerTab::Tranquility, false}, {ServerTab::Backups, ServerTab::Backups, false},
        {ServerTab::Tranquility, ServerTab::Serenity, true},     {ServerTab::Serenity, ServerTab::Backups, true},
        {ServerTab::Backups, ServerTab::Singularity, true},
    };
    for (const auto& c : cases) {
        MainViewState view;
        // A fresh view is already on None, and selecting it would not count as a change.
        if (c.old_tab != ServerTab::None) {
            ASSERT_TRUE(view.select_server_tab(c.old_tab));
        }
        // Alias edit and scroll position are set after the old tab is selected, because that
        // selection would clear them.
        view.begin_alias_edit("90000001", nullptr, Subscription{});
        view.keep_file_scroll(QPoint(0, 300));
        EXPECT_EQ(view.select_server_tab(c.new_tab), c.change) << int(c.old_tab) << " to " << int(c.new_tab);
        EXPECT_EQ(view.tab(), c.change ? c.new_tab : c.old_tab);
        // Selecting the current tab again must not throw away a half-typed alias or move the list.
        EXPECT_EQ(view.alias_edit().has_value(), !c.change);
        EXPECT_EQ(view.file_scroll().offset, c.change ? QPoint(0, 0) : QPoint(0, 300));
    }
}

TEST(MainViewState, SettingTheSourceDropsTargetsOfTheOtherKindAndTheSourceItself)
{
    MainViewState view;
    // With c1 as the source, c1 drops out as the source itself and u1 as the other kind, which
    // leaves c2.
    view.set_targets({file("c1", SettingsKind::Char), file("u1", SettingsKind::User), file("c2", SettingsKind::Char)});
    view.set_source(FileOrBackup(file("c1", SettingsKind::Char)));
    ASSERT_EQ(view.targets().size(), 1u) << "a copy onto the source itself would write nothing";
    EXPECT_EQ(view.targets()[0].path, "c2");
    // The source as the only target leaves nothing to copy to, so there is no copy to confirm.
    view.set_source(FileOrBackup(file("c2", SettingsKind::Char)));
    EXPECT_TRUE(view.targets().empty());
    view.set_targets({file("c1", SettingsKind::Char)});
    // A backup's kind counts like a file's: an account backup as the source drops the character
    // target.
    view.set_source(FileOrBackup(backup("x", 1, "b.bak", SettingsKind::User)));
    EXPECT_TRUE(view.targets().empty());
    ASSERT_TRUE(view.source());
    const FileOrBackup& chosen = *view.source(); // NOLINT(bugprone-unchecked-optional-access): asserted above
    // The accessor is read through a reference to the stored source, which shows that the backup
    // itself was taken over and not just its kind.
    EXPECT_EQ(chosen.label(), "x");
    EXPECT_EQ(chosen.kind(), SettingsKind::User);
}

TEST(MainViewState, BackupTicksStandForOneBackupEach)
{
    MainViewState view;
    view.toggle_backup_selected("one.bak", true);
    view.toggle_backup_selected("two.bak", true);
    // Unticking one path leaves the other ticked.
    view.toggle_backup_selected("one.bak", false);
    EXPECT_EQ(view.selected_backups(), (std::unordered_set<std::string>{"two.bak"}));
    // "two.bak" is ticked already and must not count twice, so three paths give a size of three.
    view.select_all_backups(true, {"one.bak", "two.bak", "three.bak"});
    EXPECT_EQ(view.selected_backups().size(), 3u);
    // Passing false unticks the listed paths.
    view.select_all_backups(false, {"one.bak", "two.bak", "three.bak"});
    EXPECT_TRUE(view.selected_backups().empty());

    // Siblings of one copy share name and second, so only the path tells which one is the source.
    view.set_source(FileOrBackup(backup("pre-selective-copy", 7, "a.bak")));
    EXPECT_TRUE(is_source(view, backup("pre-selective-copy", 7, "a.bak")));
    EXPECT_FALSE(is_source(view, backup("pre-selective-copy", 7, "b.bak")));
}

TEST(MainViewState, TheTabFollowsWhatTheNewScanOffers)
{
    // Servers are built without profiles, since the choice of tab depends on which servers and
    // backups exist and not on their files.
    const auto with_servers = [](const std::vector<GameServer>& servers, std::size_t backups) {
        ScanResult scan;
        for (const auto server : servers) {
            corvel_core::ServerInstall install;
            install.server = server;
            scan.servers.push_back(install);
        }
        for (std::size_t i = 0; i < backups; ++i)
            scan.backups.push_back(backup("b", i, "b" + std::to_string(i)));
        return scan;
    };
    // From None the first scanned server is chosen, and backups alone do not open their tab. A
    // selected server stays while the scan still has it; otherwise the first server takes over, or
    // None if there is none. The Backups tab stays with one backup present and gives way to
    // Thunderdome once there are none.
    const struct {
        ServerTab before;
        ScanResult scan;
        ServerTab after;
    } cases[] = {
        {ServerTab::None, with_servers({GameServer::Singularity, GameServer::Serenity}, 0), ServerTab::Singularity},
        {ServerTab::None, with_servers({}, 3), ServerTab::None},
        {ServerTab::Serenity, with_servers({GameServer::Tranquility, GameServer::Serenity}, 0), ServerTab::Serenity},
        {ServerTab::Serenity, with_servers({GameServer::Tranquility}, 1), ServerTab::Tranquility},
        {ServerTab::Backups, with_servers({GameServer::Tranquility}, 1), ServerTab::Backups},
        {ServerTab::Backups, with_servers({GameServer::Thunderdome}, 0), ServerTab::Thunderdome},
        {ServerTab::Backups, with_servers({}, 0), ServerTab::None},
        {ServerTab::Tranquility, with_servers({}, 2), ServerTab::None},
    };
    for (const auto& c : cases) {
        MainViewState view;
        // None is the starting tab, so there is nothing to select for it.
        if (c.before != ServerTab::None) {
            ASSERT_TRUE(view.select_server_tab(c.before));
        }
        (void)view.apply_refreshed(c.scan);
        EXPECT_EQ(view.tab(), c.after) << int(c.before) << " with " << c.scan.servers.size() << " servers";
    }
}

TEST(MainViewState, ARefreshKeepsOnlyWhatStillExistsAsFreshCopies)
{
    auto scan = two_servers();
    // Two siblings with the same name and second, to show that the source is found again by path.
    scan.backups = {backup("kept", 2, "kept.bak"), backup("kept", 2, "sibling.bak")};
    MainViewState view;
    view.set_source(FileOrBackup(file("tq/a/char1", SettingsKind::Char)));
    // "gone" is not in the scan. The other two are given in the reverse of scan order, to show
    // that the targets keep their own order.
    view.set_targets({file("gone", SettingsKind::Char), file("cn/b/char2", SettingsKind::Char),
                      file("tq/a/char2", SettingsKind::Char)});
    view.select_all_backups(true, {"kept.bak", "deleted.bak"});
    // Changed after the source was set, so the view still holds the old copy and has to take the
    // scan's version of the same path.
    scan.servers[0].profiles[0].chars[0].display_name = "Aria Voss";
    scan.servers[0].profiles[0].chars[0].alias = "main";

    // Nobody asked for a report, so no counts come back even though the scan found files.
    EXPECT_FALSE(view.apply_refreshed(scan));
    ASSERT_TRUE(view.source());
    const FileOrBackup& source = *view.source(); // NOLINT(bugprone-unchecked-optional-access): asserted above
    EXPECT_EQ(source.label(), "Aria Voss");
    EXPECT_EQ(source.file().alias, "main");
    ASSERT_EQ(view.targets().size(), 2u);
    EXPECT_EQ(view.targets()[0].path, "cn/b/char2");
    EXPECT_EQ(view.targets()[1].path, "tq/a/char2");
    // The tick for a backup missing from the scan is dropped, so it cannot act on a file that no
    // longer exists.
    EXPECT_EQ(view.selected_backups(), (std::unordered_set<std::string>{"kept.bak"}));

    view.set_source(FileOrBackup(backup("kept", 2, "sibling.bak")));
    (void)view.apply_refreshed(scan);
    ASSERT_TRUE(view.source());
    EXPECT_EQ(view.source()->path(), "sibling.bak"); // NOLINT(bugprone-unchecked-optional-access): asserted above
    // This removes "sibling.bak". "kept.bak" has the same name and second but must not take its
    // place, so the source is cleared.
    scan.backups.pop_back();
    (void)view.apply_refreshed(scan);
    EXPECT_FALSE(view.source());
}

TEST(MainViewState, OnlyARefreshTheUserAskedForIsReportedAndOnlyWhenItFoundSomething)
{
    auto scan = two_servers();
    scan.backups = {backup("a", 1, "a.bak")};
    MainViewState view;
    // A refresh that was not asked for is applied silently.
    EXPECT_FALSE(view.apply_refreshed(scan));

    // The request is made before the scan arrives and is used up by it.
    view.ask_refresh_report();
    const auto counts = view.apply_refreshed(scan);
    ASSERT_TRUE(counts);
    // The counts are those of the scan: two servers and one backup.
    EXPECT_EQ(counts->servers, 2u); // NOLINT(bugprone-unchecked-optional-access): asserted above
    EXPECT_EQ(counts->backups, 1u); // NOLINT(bugprone-unchecked-optional-access): asserted above
    EXPECT_FALSE(view.refreshing());

    view.ask_refresh_report();
    // An empty scan gives nothing to report, but it still ends the refreshing state; otherwise the
    // view would go on showing a refresh in progress.
    EXPECT_FALSE(view.apply_refreshed(ScanResult{}));
    EXPECT_FALSE(view.refreshing());

    view.ask_refresh_report();
    ASSERT_TRUE(view.select_server_tab(ServerTab::Serenity));
    // A failed load brings no scan to compare with, so the state stops refreshing and the selected
    // tab stays.
    view.apply_load_failed();
    EXPECT_FALSE(view.refreshing());
    EXPECT_EQ(view.tab(), ServerTab::Serenity);
}

} // namespace
} // namespace corvel::main_view
