/*
 * Builds the menu of a backup row and connects the list's signals to the backup actions.
 * wire_backup_list() hooks each row as it is created, and a press on its menu button gathers the
 * current state and passes it to backup_row_menu(). Applying and deleting go through the confirm
 * functions, while choosing a source takes effect directly on the view.
 */
#include "backups/backup_row_menu.hpp"

#include "backups/backup_actions.hpp"
#include "backups/backup_list.hpp"
#include "backups/backup_row.hpp"
#include "backups/backups_frame.hpp"
#include "i18n/i18n.hpp"
#include "main_view/file_place.hpp"
#include "main_view/main_view.hpp"
#include "main_view/scan_walks.hpp"
#include "store/store.hpp"
#include "ui/icon_button.hpp"
#include "ui/menu_height.hpp"
#include "ui/menu_items.hpp"
#include "ui/text_button.hpp"

#include <QMenu>
#include <QPointer>

namespace corvel::backups {
namespace {

constexpr int APPLY_TO_MAX_HEIGHT = 400;

} // namespace

void backup_row_menu(QMenu& menu, const BackupRowMenuState& state)
{
    const auto& backup = state.backup;
    ui::add_menu_item(menu, translate("actions.useAsSource"), "icons/arrow-up-from-line.svg", !state.is_source,
                      main_view::on_view(state.view, [backup](main_view::MainView& view) {
                          view.set_source(main_view::FileOrBackup(backup));
                      }));
    if (state.scan) {
        // Created at the first matching file, so a scan with no file of this kind adds no empty
        // submenu.
        QMenu* submenu = nullptr;
        for (const auto& file : main_view::files_of_kind(*state.scan, backup.kind)) {
            if (submenu == nullptr) {
                submenu = ui::add_submenu(menu, translate("actions.applyTo"), "icons/arrow-down-to-line.svg");
                // A root of many files scrolls one column instead of spreading the names over many.
                ui::limit_menu_height(*submenu, APPLY_TO_MAX_HEIGHT);
            }
            // Each item holds its own copies of the backup and the file, so it depends neither on
            // the loop nor on the scan staying alive.
            ui::add_menu_item(*submenu, ui::menu_text(main_view::unique_file_name(file)), {}, true,
                              main_view::on_view(state.view, [backup, file](main_view::MainView& view) {
                                  confirm_apply_backup(view, backup, file);
                              }));
        }
    }
    ui::add_separator(menu);
    ui::add_menu_item(menu, translate("actions.delete"), "icons/trash.svg", true,
                      main_view::on_view(
                          state.view, [backup](main_view::MainView& view) { confirm_delete_backups(view, {backup}); }));
}

void wire_backup_list(main_view::MainView& view, BackupsFrame& frame)
{
    // Becomes null when the view is destroyed, which the handlers below check before using it.
    QPointer<main_view::MainView> weak(&view);
    QObject::connect(&frame.delete_selected_button(), &QPushButton::clicked, &frame, [weak] {
        if (weak)
            delete_selected_backups_clicked(*weak);
    });
    // The signal comes once per row widget, so a reused row does not collect further menus.
    QObject::connect(&frame.list(), &BackupList::row_created, &frame, [weak](BackupRow* row) {
        ui::attach_drop_down_menu(row->menu_button(), [weak, row](QMenu& menu) {
            if (!weak)
                return;
            // Read at the press, then copied into the state, so the menu keeps this backup even if
            // the row is given another one.
            const auto& backup = row->backup();
            backup_row_menu(menu, {backup, weak, weak->store().scan(), main_view::is_source(*weak, backup)});
        });
    });
}

} // namespace corvel::backups
