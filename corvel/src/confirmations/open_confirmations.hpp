#pragma once

#include <corvel_core/settings/model.hpp>

namespace corvel::main_view {
class MainView;
}

namespace corvel::confirmations {

// The account row's "Confirmations": opens the editor over the main window at once, with its loading face, and reads
// the file's suppressed dialogs in the background; a failed read closes it and shows the error toast
// "toast.confirmationsLoadFailed" with the library's text.
void open_confirmations(main_view::MainView& view, const corvel_core::SettingsFile& file);

} // namespace corvel::confirmations
