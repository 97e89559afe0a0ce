/*
 * Fills the drop-down menu of a file row: editors for the file's kind, sharing, then backups. The
 * items carry out nothing themselves; they emit on the shared row menu hooks or open a backup
 * dialog. Each action holds its own copies of the file data it needs, so it does not depend on the
 * state it was built from. Actions that need the main view are wrapped by on_view, which hands it
 * to them.
 */
#include "file_lists/row_menus.hpp"

#include "backups/backup_actions.hpp"
#include "backups/create_backup.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_view/row_menu_hooks.hpp"
#include "ui/menu_items.hpp"
#include "ui/relative_time.hpp"

#include <QMenu>

#include <functional>

namespace corvel::file_lists {
namespace {

using corvel_core::BackupEntry;
using corvel_core::SettingsFile;
using corvel_core::SettingsKind;

QString shown(const std::string& text)
{
    return ui::menu_text(QString::fromStdString(text));
}

using ViewHook = void (main_view::RowMenuHooks::*)(main_view::MainView&, const SettingsFile&);

// `hook` points to one of the RowMenuHooks signals, so items that differ only in text, icon and
// signal share this code. The signal must take the view and the file, as ViewHook spells out.
void add_hook_item(QMenu& menu, const char* key, std::string_view icon, const FileRowMenuState& state, ViewHook hook)
{
    ui::add_menu_item(menu, translate(key), icon, true,
                      main_view::on_view(state.view, [file = state.file, hook](main_view::MainView& view) {
                          emit(main_view::row_menu_hooks().*hook)(view, file);
                      }));
}

void add_editor_items(QMenu& menu, const FileRowMenuState& state)
{
    const auto& file = state.file;
    if (file.kind == SettingsKind::User) {
        // This request carries just the path and display name, so it needs no view and is not
        // wrapped by on_view.
        ui::add_menu_item(menu, translate("actions.editFormations"), "icons/radar.svg", true,
                          [path = file.path, name = file.display_name] {
                              emit main_view::row_menu_hooks().formations_requested(path, name);
                          });
        add_hook_item(menu, "actions.editDroneGroups", "icons/drone.svg", state,
                      &main_view::RowMenuHooks::drone_groups_requested);
        add_hook_item(menu, "actions.editConfirmations", "icons/bell-off.svg", state,
                      &main_view::RowMenuHooks::confirmations_requested);
    }
    else {
        ui::add_menu_item(menu, translate("actions.editWindowLayout"), "icons/panels-top-left.svg", true,
                          [path = file.path, name = file.display_name] {
                              emit main_view::row_menu_hooks().window_layout_requested(path, name);
                          });
    }
}

// Without a scan, or with no backup of this file, a disabled entry stands in for the submenu, so
// the menu keeps its place for restoring.
void add_restore_entry(QMenu& menu, const FileRowMenuState& state)
{
    std::vector<BackupEntry> own;
    if (state.scan)
        for (const auto& backup : state.scan->backups)
            if (backup.kind == state.file.kind && backup.owner_id == state.file.id)
                own.push_back(backup);
    if (own.empty()) {
        ui::add_menu_item(menu, translate("actions.noBackupsAvailable"), "icons/rotate-ccw.svg", false, {});
        return;
    }
    auto* submenu = ui::add_submenu(menu, translate("actions.restoreFromBackup"), "icons/rotate-ccw.svg");
    // The backup is captured by value because `own` ends with this function, while the action runs
    // later, when the item is clicked.
    for (const auto& backup : own)
        ui::add_menu_item(*submenu,
                          shown(backup.name) + QStringLiteral("  \u00b7  ") + ui::relative_time(backup.created), {},
                          true, main_view::on_view(state.view, [file = state.file, backup](main_view::MainView& view) {
                              backups::confirm_restore_backup(view, backup, file);
                          }));
}

} // namespace

void file_row_menu(QMenu& menu, const FileRowMenuState& state)
{
    add_editor_items(menu, state);
    ui::add_separator(menu);
    add_hook_item(menu, "actions.shareSettings", "icons/share-2.svg", state,
                  &main_view::RowMenuHooks::share_export_requested);
    add_hook_item(menu, "actions.importShared", "icons/upload.svg", state,
                  &main_view::RowMenuHooks::share_import_requested);
    ui::add_separator(menu);
    ui::add_menu_item(menu, translate("actions.createBackup"), "icons/save.svg", true,
                      main_view::on_view(state.view, [file = state.file](main_view::MainView& view) {
                          backups::open_create_backup_dialog(view, file);
                      }));
    add_restore_entry(menu, state);
}

void attach_file_row_menu(QAbstractButton& button, FileRowMenuState state)
{
    // The state is moved into the callback and stays unchanged there, so every menu it fills
    // describes the file as it was when attached. A row whose file has changed needs a new state.
    ui::attach_drop_down_menu(button, [state = std::move(state)](QMenu& menu) { file_row_menu(menu, state); });
}

} // namespace corvel::file_lists
