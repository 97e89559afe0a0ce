#pragma once

#include "main_view/alias_edit.hpp"
#include "main_view/file_or_backup.hpp"
#include "main_view/scroll_handle.hpp"
#include "main_view/server_tab.hpp"
#include "main_view/sort_state.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/model.hpp>

#include <QPoint>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvel::main_view {

// What a "Data refreshed" toast reports.
struct RefreshCounts {
    std::size_t servers = 0;
    std::size_t backups = 0;
};

// Everything the main window shows that is not scan data. The scan itself stays in the Store and is read from
// there on every sync; `source` and `targets` are copies of scan records, matched again after every scan.
// Read freely; changed only through the operations below, each of which tells state_changed() that what is shown
// may differ now, so no caller has to ask for a sync.
class MainViewState {
public:
    MainViewState() = default;
    MainViewState(const MainViewState&) = delete;
    MainViewState& operator=(const MainViewState&) = delete;
    virtual ~MainViewState() = default;

    // The copy targets in the order they were added.
    const std::vector<corvel_core::SettingsFile>& targets() const { return targets_; }
    const std::optional<AliasEdit>& alias_edit() const { return alias_edit_; }
    const std::optional<FileOrBackup>& source() const { return source_; }
    // Copy-group id to ticked.
    const std::map<std::string, bool>& copy_groups() const { return copy_groups_; }
    // The ticked backups, by path.
    const std::unordered_set<std::string>& selected_backups() const { return selected_backups_; }
    const ScrollHandle& file_scroll() const { return file_scroll_; }
    SortState account_sort() const { return account_sort_; }
    SortState character_sort() const { return character_sort_; }
    SortState backup_sort() const { return backup_sort_; }
    // A selective copy is running.
    bool copying() const { return copying_; }
    // The user pressed Refresh and the "Data refreshed" toast is still due.
    bool refreshing() const { return refreshing_; }
    ServerTab tab() const { return tab_; }

    // Makes `source` the copy source; targets of another kind are dropped, the others keep their order (a target
    // equal to the new source stays: the copy skips it).
    void set_source(FileOrBackup source);
    void clear_source();
    // Replaces the targets as a whole; the copy selection's rules decide what goes in.
    void set_targets(std::vector<corvel_core::SettingsFile> targets);
    // Sets a copy group's tick.
    void set_copy_group(std::string_view group_id, bool ticked);

    // A click on a file list's sort header: the kind picks the account or the character order; the active column
    // flips its direction, another column becomes active ascending.
    void toggle_file_sort(corvel_core::SettingsKind kind, SortColumn column);
    // A click on a backups sort header: the active column flips its direction; another column becomes active,
    // ascending for Name and descending (newest first) for Time.
    void toggle_backup_sort(SortColumn column);

    // A tab click. A change when no tab was selected, when exactly one of the two is Backups, or when both are
    // servers and differ; a change stores the tab, ends alias editing and puts the file list back at the top.
    // Result: whether it changed anything (an unchanged tab tells nobody).
    bool select_server_tab(ServerTab tab);

    // A backup row's tick: adds or removes that one backup.
    void toggle_backup_selected(const std::string& backup_path, bool checked);
    // The select-all box: ticked selects every listed backup, unticked clears the selection.
    void select_all_backups(bool checked, const std::vector<std::string>& backup_paths);
    // After `deleted` went from disk: their ticks go, and so does a backup source of the key of any of them (the
    // backups of one copy share their key, and one of them may be what the panel shows).
    void forget_deleted_backups(const std::vector<corvel_core::BackupEntry>& deleted);

    void set_copying(bool copying);

    // Starts editing the alias of `file_id` in `input`, dropping an edit in progress unsaved.
    void begin_alias_edit(std::string file_id, QLineEdit* input, Subscription subscription);
    void end_alias_edit();

    // The list's own scroll position, kept so that it survives rebuilding the list. Tells nobody: the list is
    // already where it says, and nothing else shows it.
    void keep_file_scroll(QPoint offset);

    // The user asked for the refresh: its outcome is reported.
    void ask_refresh_report();
    // Brings the state in line with a new scan: source and targets become fresh copies of the records with their
    // paths (or go), vanished backups are unticked, the tab stays while the scan still offers it (else the first
    // server, else none) and `refreshing` is consumed. Result: the counts to report, when the user asked for the
    // refresh and the scan found a server or a backup.
    std::optional<RefreshCounts> apply_refreshed(const corvel_core::ScanResult& scan);
    // A failed scan changes nothing but ends the user's refresh.
    void apply_load_failed();

protected:
    // After every change.
    virtual void state_changed() {}

private:
    std::vector<corvel_core::SettingsFile> targets_;
    std::optional<AliasEdit> alias_edit_;
    std::optional<FileOrBackup> source_;
    std::map<std::string, bool> copy_groups_ = corvel_core::default_copy_selection();
    // By path: the automatic backups of one copy share their key, and one tick must stand for exactly the one
    // backup it is shown on, since delete-selected removes what is listed here.
    std::unordered_set<std::string> selected_backups_;
    ScrollHandle file_scroll_;
    SortState account_sort_{SortColumn::Name, true};
    SortState character_sort_{SortColumn::Name, true};
    SortState backup_sort_{SortColumn::Time, false};
    bool copying_ = false;
    bool refreshing_ = false;
    ServerTab tab_ = ServerTab::None;
};

// Whether the backup is the copy source.
bool is_source(const MainViewState& view, const corvel_core::BackupEntry& backup);

} // namespace corvel::main_view
