/*
 * Connects the backups frame's delete button and each new row's menu button to the backup actions.
 * Menus are attached as rows are created, but their contents are built from the row's backup on
 * opening.
 */
#include "main_window/backup_list_wiring.hpp"

#include "main_window/backup_actions.hpp"
#include "main_window/backup_list.hpp"
#include "main_window/backup_row.hpp"
#include "main_window/backups_frame.hpp"
#include "main_window/main_view.hpp"
#include "main_window/row_menus.hpp"
#include "store/store.hpp"
#include "ui/icon_button.hpp"
#include "ui/menu_items.hpp"
#include "ui/text_button.hpp"

#include <QMenu>
#include <QPointer>

namespace corvel::main_window {

void wire_backup_list(MainView& view, BackupsFrame& frame)
{
    // The connections live as long as the frame, not the view, so each handler checks that the
    // view still exists.
    QPointer<MainView> weak(&view);
    QObject::connect(&frame.delete_selected_button(), &QPushButton::clicked, &frame, [weak] {
        if (weak)
            delete_selected_backups_clicked(*weak);
    });
    QObject::connect(&frame.list(), &BackupList::row_created, &frame, [weak](BackupRow* row) {
        ui::attach_drop_down_menu(row->menu_button(), [weak, row](QMenu& menu) {
            if (!weak)
                return;
            // Read on opening, not when the row was created: a reused row may by then show another
            // backup.
            const auto& backup = row->backup();
            backup_row_menu(menu, {backup, weak, weak->store().scan(), is_source(*weak, backup)});
        });
    });
}

} // namespace corvel::main_window
