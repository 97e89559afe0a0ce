#include "main_view/main_view_state.hpp"

#include "main_view/scan_walks.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace corvel::main_window {
namespace {

void toggle(SortState& sort, SortColumn column, bool ascending_when_new)
{
    if (sort.column == column)
        sort.ascending = !sort.ascending;
    else
        sort = SortState{column, ascending_when_new};
}

} // namespace

void set_source(MainViewState& view, CopySource source)
{
    std::erase_if(view.targets, [kind = source.kind()](const auto& target) { return target.kind != kind; });
    view.source = std::move(source);
}

void toggle_file_sort(MainViewState& view, corvel_core::SettingsKind kind, SortColumn column)
{
    toggle(kind == corvel_core::SettingsKind::User ? view.account_sort : view.character_sort, column, true);
}

void toggle_backup_sort(MainViewState& view, SortColumn column)
{
    toggle(view.backup_sort, column, column == SortColumn::Name);
}

bool select_server_tab(MainViewState& view, ServerTab tab)
{
    const auto old = view.tab;
    const bool changed = old == ServerTab::None || ((old == ServerTab::Backups) != (tab == ServerTab::Backups)) ||
                         (old != ServerTab::Backups && tab != ServerTab::Backups && old != tab);
    if (!changed)
        return false;
    view.tab = tab;
    view.alias_edit.reset();
    view.file_scroll.scroll_to_top();
    return true;
}

void toggle_backup_selected(MainViewState& view, const std::string& backup_path, bool checked)
{
    if (checked)
        view.selected_backups.insert(backup_path);
    else
        view.selected_backups.erase(backup_path);
}

void select_all_backups(MainViewState& view, bool checked, const std::vector<std::string>& backup_paths)
{
    view.selected_backups = checked ? std::unordered_set<std::string>(backup_paths.begin(), backup_paths.end())
                                    : std::unordered_set<std::string>{};
}

bool is_source(const MainViewState& view, const corvel_core::BackupEntry& backup)
{
    return view.source && view.source->is_backup() && view.source->path() == backup.path;
}

std::optional<RefreshCounts> apply_refreshed(MainViewState& view, const corvel_core::ScanResult& scan)
{
    if (view.source) {
        if (view.source->is_file()) {
            const auto* fresh = find_file(scan, view.source->path());
            view.source = fresh ? std::optional(CopySource(*fresh)) : std::nullopt;
        }
        else {
            const auto* fresh = find_backup(scan, view.source->path());
            view.source = fresh ? std::optional(CopySource(*fresh)) : std::nullopt;
        }
    }

    std::vector<corvel_core::SettingsFile> targets;
    for (const auto& target : view.targets)
        if (const auto* fresh = find_file(scan, target.path))
            targets.push_back(*fresh);
    view.targets = std::move(targets);

    if (!view.selected_backups.empty()) {
        std::unordered_set<std::string_view> present;
        for (const auto& backup : scan.backups)
            present.insert(backup.path);
        std::erase_if(view.selected_backups, [&present](const std::string& path) { return !present.contains(path); });
    }

    const auto server = tab_server(view.tab);
    const bool keep = (view.tab == ServerTab::Backups && !scan.backups.empty()) ||
                      (server && std::ranges::any_of(scan.servers, [&](const auto& s) { return s.server == *server; }));
    if (!keep)
        view.tab = scan.servers.empty() ? ServerTab::None : server_tab(scan.servers.front().server);

    const bool asked = std::exchange(view.refreshing, false);
    if (!asked || (scan.servers.empty() && scan.backups.empty()))
        return std::nullopt;
    return RefreshCounts{scan.servers.size(), scan.backups.size()};
}

void apply_load_failed(MainViewState& view)
{
    view.refreshing = false;
}

} // namespace corvel::main_window
