#pragma once

#include <corvel_core/support/path_result.hpp>

#include <filesystem>

namespace corvel::main_view {
class MainView;
}

namespace corvel::file_lists {

// A server's "brackets-{}" switch: writes "bracketsAlwaysShowShipText=1" (or 0) into every profile's prefs.ini of
// the install on the write worker, so quick clicks end in the state of the last one. The switch keeps showing the
// scanned flag until the rescan that follows.
void set_bracket_text_action(main_view::MainView& view, const std::filesystem::path& install_folder, bool on);

// The write's toast ("enabled" or "disabled" in the current language, or the library's error naming the prefs.ini
// that failed), then a rescan.
void on_set_bracket_text_done(main_view::MainView& view, const corvel_core::PathResult<void>& written, bool on);

} // namespace corvel::file_lists
