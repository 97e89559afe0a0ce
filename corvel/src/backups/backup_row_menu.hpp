#pragma once

#include <corvel_core/settings/model.hpp>

#include <QPointer>

#include <memory>

class QMenu;

namespace corvel::main_view {
class MainView;
}

namespace corvel::backups {

class BackupsFrame;

// What a backup row captured when it was drawn, for its menu.
struct BackupRowMenuState {
    corvel_core::BackupEntry backup;
    QPointer<main_view::MainView> view;
    std::shared_ptr<const corvel_core::ScanResult> scan;
    bool is_source = false; // the backup was the copy source when the row was drawn
};

// The backup row menu: "Use as source" (disabled while it is the source), the "Apply to..." submenu of every file
// of its kind in scan order (absent when there is none), and "Delete".
void backup_row_menu(QMenu& menu, const BackupRowMenuState& state);

// Connects the backups list to the actions: "delete-selected-backups" asks to delete the ticked backups, and each
// row's "{}:menu" button opens the backup row menu of the backup the row shows when it is pressed (rows are reused
// as the list scrolls). Call before the list makes its first rows.
void wire_backup_list(main_view::MainView& view, BackupsFrame& frame);

} // namespace corvel::backups
