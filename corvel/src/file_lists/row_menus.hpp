#pragma once

#include <corvel_core/settings/model.hpp>

#include <QPointer>

#include <memory>

class QAbstractButton;
class QMenu;

namespace corvel::main_view {
class MainView;
}

namespace corvel::file_lists {

// What an account or character row captured when it was drawn, for its menu.
struct FileRowMenuState {
    corvel_core::SettingsFile file;
    QPointer<main_view::MainView> view;
    std::shared_ptr<const corvel_core::ScanResult> scan;
};

// The settings-file row menu: the account editors (probe formations, drone groups, confirmations) or the window
// layout; share and import; create backup; then the restore submenu of the file's own backups, newest first
// ("name  ·  age"), or the disabled "No backups available".
void file_row_menu(QMenu& menu, const FileRowMenuState& state);

// Makes a row's "{}:menu" button open its menu, built from the state at every opening.
void attach_file_row_menu(QAbstractButton& button, FileRowMenuState state);

} // namespace corvel::file_lists
