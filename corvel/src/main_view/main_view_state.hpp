#pragma once

#include "main_view/alias_edit.hpp"
#include "main_view/copy_source.hpp"
#include "main_view/scroll_handle.hpp"
#include "main_view/server_tab.hpp"
#include "main_view/sort_state.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/model.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace corvel::main_window {

// Everything the main window shows that is not scan data. The scan itself stays in the Store and is read from
// there on every sync; `source` and `targets` are copies of scan records, matched again after every scan.
struct MainViewState {
    // The copy targets in the order they were added.
    std::vector<corvel_core::SettingsFile> targets;
    std::optional<AliasEdit> alias_edit;
    std::optional<CopySource> source;
    // Copy-group id to ticked.
    std::map<std::string, bool> copy_groups = corvel_core::default_copy_selection();
    // The ticked backups, by path: the automatic backups of one copy share their key, and one tick must stand
    // for exactly the one backup it is shown on, since delete-selected removes what is listed here.
    std::unordered_set<std::string> selected_backups;
    ScrollHandle file_scroll;
    SortState account_sort{SortColumn::Name, true};
    SortState character_sort{SortColumn::Name, true};
    SortState backup_sort{SortColumn::Time, false};
    // A selective copy is running.
    bool copying = false;
    // The user pressed Refresh and the "Data refreshed" toast is still due.
    bool refreshing = false;
    ServerTab tab = ServerTab::None;
};

// Makes `source` the copy source; targets of another kind are dropped, the others keep their order (a target
// equal to the new source stays: the copy skips it).
void set_source(MainViewState& view, CopySource source);

// A click on a file list's sort header: the kind picks the account or the character order; the active column
// flips its direction, another column becomes active ascending.
void toggle_file_sort(MainViewState& view, corvel_core::SettingsKind kind, SortColumn column);

// A click on a backups sort header: the active column flips its direction; another column becomes active,
// ascending for Name and descending (newest first) for Time.
void toggle_backup_sort(MainViewState& view, SortColumn column);

// A tab click. A change when no tab was selected, when exactly one of the two is Backups, or when both are
// servers and differ; a change stores the tab, ends alias editing and puts the file list back at the top.
// Result: whether it changed anything.
bool select_server_tab(MainViewState& view, ServerTab tab);

// A backup row's tick: adds or removes that one backup.
void toggle_backup_selected(MainViewState& view, const std::string& backup_path, bool checked);

// The select-all box: ticked selects every listed backup, unticked clears the selection.
void select_all_backups(MainViewState& view, bool checked, const std::vector<std::string>& backup_paths);

// Whether the backup is the copy source.
bool is_source(const MainViewState& view, const corvel_core::BackupEntry& backup);

// What a "Data refreshed" toast reports.
struct RefreshCounts {
    std::size_t servers = 0;
    std::size_t backups = 0;
};

// Brings the state in line with a new scan: source and targets become fresh copies of the records with their
// paths (or go), vanished backups are unticked, the tab stays while the scan still offers it (else the first
// server, else none) and `refreshing` is consumed. Result: the counts to report, when the user asked for the
// refresh and the scan found a server or a backup.
std::optional<RefreshCounts> apply_refreshed(MainViewState& view, const corvel_core::ScanResult& scan);

// A failed scan changes nothing but ends the user's refresh.
void apply_load_failed(MainViewState& view);

} // namespace corvel::main_window
