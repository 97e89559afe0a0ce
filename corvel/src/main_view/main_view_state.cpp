/*
 * Holds the rules by which clicks and scan results change the copy source, targets, ticks, sort
 * orders and selected tab. Operations update the members first and then call state_changed(), so
 * whoever reacts sees the finished state. A user's refresh spans two calls: ask_refresh_report()
 * sets refreshing_, and the next apply_refreshed() or apply_load_failed() clears it. Records from
 * a scan are kept as copies, so apply_refreshed() looks them up again by path.
 */
#include "main_view/main_view_state.hpp"

#include "main_view/scan_walks.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace corvel::main_view {
namespace {

// With Name ascending active, a click on Name gives Name descending; a click on another column
// takes `ascending_when_new` and forgets the old direction.
void toggle(SortState& sort, SortColumn column, bool ascending_when_new)
{
    if (sort.column == column)
        sort.ascending = !sort.ascending;
    else
        sort = SortState{column, ascending_when_new};
}

} // namespace

void MainViewState::set_source(FileOrBackup source)
{
    // A file never is its own target: a copy onto it would write nothing.
    std::erase_if(targets_, [&](const auto& target) {
        return target.kind != source.kind() || (source.is_file() && target.path == source.path());
    });
    // Moved only after the targets are filtered, because the filter still reads kind() and path()
    // from `source`.
    source_ = std::move(source);
    state_changed();
}

void MainViewState::clear_source()
{
    source_.reset();
    state_changed();
}

void MainViewState::set_targets(std::vector<corvel_core::SettingsFile> targets)
{
    targets_ = std::move(targets);
    state_changed();
}

void MainViewState::set_copy_group(std::string_view group_id, bool ticked)
{
    copy_groups_.insert_or_assign(std::string(group_id), ticked);
    state_changed();
}

void MainViewState::toggle_file_sort(corvel_core::SettingsKind kind, SortColumn column)
{
    toggle(kind == corvel_core::SettingsKind::User ? account_sort_ : character_sort_, column, true);
    state_changed();
}

void MainViewState::toggle_backup_sort(SortColumn column)
{
    // The comparison yields the starting direction: true for Name, so ascending, and false for
    // Time, so newest first.
    toggle(backup_sort_, column, column == SortColumn::Name);
    state_changed();
}

bool MainViewState::select_server_tab(ServerTab tab)
{
    const auto old = tab_;
    // From None even a click on None counts as a change. Backups to Backups, or a server to
    // itself, fails all three tests and leaves the alias edit and scroll position alone.
    const bool changed = old == ServerTab::None || ((old == ServerTab::Backups) != (tab == ServerTab::Backups)) ||
                         (old != ServerTab::Backups && tab != ServerTab::Backups && old != tab);
    if (!changed)
        return false;
    tab_ = tab;
    alias_edit_.reset();
    file_scroll_.scroll_to_top();
    state_changed();
    return true;
}

void MainViewState::toggle_backup_selected(const std::string& backup_path, bool checked)
{
    if (checked)
        selected_backups_.insert(backup_path);
    else
        selected_backups_.erase(backup_path);
    state_changed();
}

void MainViewState::select_all_backups(bool checked, const std::vector<std::string>& backup_paths)
{
    // Replaces the whole set, so ticking also drops paths that are not in `backup_paths`.
    selected_backups_ = checked ? std::unordered_set<std::string>(backup_paths.begin(), backup_paths.end())
                                : std::unordered_set<std::string>{};
    state_changed();
}

void MainViewState::forget_deleted_backups(const std::vector<corvel_core::BackupEntry>& deleted)
{
    // The source is matched by key but the ticks by path: deleting one of two backups with the
    // same key clears a source showing the other, yet leaves the other's tick.
    if (source_ && source_->is_backup() &&
        std::ranges::any_of(deleted, [this](const auto& backup) { return backup.key == source_->backup().key; }))
        source_.reset();
    for (const auto& backup : deleted)
        selected_backups_.erase(backup.path);
    state_changed();
}

void MainViewState::set_copying(bool copying)
{
    copying_ = copying;
    state_changed();
}

void MainViewState::begin_alias_edit(std::string file_id, QLineEdit* input, Subscription subscription)
{
    alias_edit_.reset();
    alias_edit_.emplace(std::move(file_id), input, std::move(subscription));
    state_changed();
}

void MainViewState::end_alias_edit()
{
    alias_edit_.reset();
    state_changed();
}

void MainViewState::keep_file_scroll(QPoint offset)
{
    file_scroll_.offset = offset;
}

void MainViewState::ask_refresh_report()
{
    refreshing_ = true;
    state_changed();
}

std::optional<RefreshCounts> MainViewState::apply_refreshed(const corvel_core::ScanResult& scan)
{
    if (source_) {
        if (source_->is_file()) {
            // `fresh` points into `scan`, so the record is copied; a path the scan no longer has
            // clears the source.
            const auto* fresh = find_file(scan, source_->path());
            source_ = fresh ? std::optional(FileOrBackup(*fresh)) : std::nullopt;
        }
        else {
            const auto* fresh = find_backup(scan, source_->path());
            source_ = fresh ? std::optional(FileOrBackup(*fresh)) : std::nullopt;
        }
    }

    std::vector<corvel_core::SettingsFile> targets;
    // Walking the old targets rather than the scan keeps the order in which they were added.
    for (const auto& target : targets_)
        if (const auto* fresh = find_file(scan, target.path))
            targets.push_back(*fresh);
    targets_ = std::move(targets);

    if (!selected_backups_.empty()) {
        // The views borrow the path strings of `scan`, which outlives this set.
        std::unordered_set<std::string_view> present;
        for (const auto& backup : scan.backups)
            present.insert(backup.path);
        std::erase_if(selected_backups_, [&present](const std::string& path) { return !present.contains(path); });
    }

    const auto server = tab_server(tab_);
    // Backups stays selected while at least one backup exists, a server tab while its server is in
    // the scan. If the last backup vanishes, the tab moves to the first server, or to None without
    // servers.
    const bool keep = (tab_ == ServerTab::Backups && !scan.backups.empty()) ||
                      (server && std::ranges::any_of(scan.servers, [&](const auto& s) { return s.server == *server; }));
    if (!keep)
        tab_ = scan.servers.empty() ? ServerTab::None : server_tab(scan.servers.front().server);

    // Reads and clears the flag in one step, even when the scan turns out empty, so a later scan
    // the user did not ask for is not reported.
    const bool asked = std::exchange(refreshing_, false);
    state_changed();
    if (!asked || (scan.servers.empty() && scan.backups.empty()))
        return std::nullopt;
    return RefreshCounts{scan.servers.size(), scan.backups.size()};
}

void MainViewState::apply_load_failed()
{
    refreshing_ = false;
    state_changed();
}

bool is_source(const MainViewState& view, const corvel_core::BackupEntry& backup)
{
    // Compared by path, not key, so backups sharing a key are not all marked as the source.
    const auto& source = view.source();
    return source && source->is_backup() && source->path() == backup.path;
}

} // namespace corvel::main_view
