#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/web/endpoints.hpp>

#include <filesystem>

namespace corvel::main_view {
class MainView;
}

namespace corvel::drone_groups {

// The account row's "Drone groups": opens the wizard over the main window at once, with its loading face, and reads
// the file's groups in the background; a failed read closes it and shows the error toast
// "toast.droneGroupsLoadFailed" with the library's text.
void open_drone_groups(main_view::MainView& view, const corvel_core::SettingsFile& file);

// The drone catalog refresh of start-up, run once on a worker thread: the cached catalog in `data_dir` first,
// then the published one from the web (cached when newer). A failure is only the WARN line
// "Drone catalog refresh failed: {}" under corvel::main_window.
void refresh_drone_catalog_job(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints);

} // namespace corvel::drone_groups
