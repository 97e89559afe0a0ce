#pragma once

#include <corvel_core/settings/model.hpp>

namespace corvel::main_window {
class MainView;
}

namespace corvel::main_window::drone_groups {

// The account row's "Drone groups": reads the file's groups in the background, then opens the wizard over the main
// window, or shows "toast.droneGroupsLoadFailed" with the library's text. Dropped when the view is gone by then.
void open_drone_groups(MainView& view, const corvel_core::SettingsFile& file);

} // namespace corvel::main_window::drone_groups
