#pragma once

#include <corvel_core/settings/model.hpp>

#include <QObject>

#include <string>

namespace corvel::main_view {

class MainView;

// Where the row-menu items that open the editors and dialogs of other parts of the program go. Each item emits its
// signal with copies of the row's record; route_row_menus() connects them to the editors and dialogs once.
// The items acting through the main view emit only while the view still exists.
class RowMenuHooks final : public QObject {
    Q_OBJECT

signals:
    // An account row's "Probe formations" and a character row's "Window layout": the file's path and display name.
    void formations_requested(const std::string& path, const std::string& display_name);
    void window_layout_requested(const std::string& path, const std::string& display_name);
    // An account row's "Drone groups" and "Confirmations"; every row's "Share settings..." and
    // "Import shared settings...".
    void drone_groups_requested(corvel::main_view::MainView& view, const corvel_core::SettingsFile& file);
    void confirmations_requested(corvel::main_view::MainView& view, const corvel_core::SettingsFile& file);
    void share_export_requested(corvel::main_view::MainView& view, const corvel_core::SettingsFile& file);
    void share_import_requested(corvel::main_view::MainView& view, const corvel_core::SettingsFile& file);
};

// The one set of hooks of the program.
RowMenuHooks& row_menu_hooks();

} // namespace corvel::main_view
