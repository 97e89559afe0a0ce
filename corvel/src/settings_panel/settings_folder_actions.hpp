#pragma once

#include <filesystem>

namespace corvel::main_view {
class MainView;
}

namespace corvel::settings_panel {

// The empty state's "set-custom-path" and the settings panel's "change-folder": asks for a folder
// ("dialog.selectEveFolder" on the accept button); a chosen one goes to on_eve_folder_picked.
void pick_eve_folder(main_view::MainView& view);

// Makes `folder` the custom settings folder through the Store (settings.json written, a rescan when it changed)
// and shows the outcome. A folder whose text no longer names it (characters without a text form) is refused
// with an error toast, so the Store never keeps a path that silently points elsewhere.
void on_eve_folder_picked(main_view::MainView& view, const std::filesystem::path& folder);

// The settings panel's "reset-folder": back to the default settings root, with the outcome's toast.
void reset_eve_path_action(main_view::MainView& view);

} // namespace corvel::settings_panel
