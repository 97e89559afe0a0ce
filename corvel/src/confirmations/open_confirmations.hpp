#pragma once

#include <corvel_core/settings/model.hpp>

namespace corvel::main_view {
class MainView;
}

namespace corvel::confirmations {

// The account row's "Confirmations": reads the file's suppressed dialogs in the background, then opens the editor
// over the main window, or shows "toast.confirmationsLoadFailed" with the library's text. Dropped when the view is
// gone by then.
void open_confirmations(main_view::MainView& view, const corvel_core::SettingsFile& file);

} // namespace corvel::confirmations
