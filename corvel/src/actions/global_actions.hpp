#pragma once

#include <string_view>

class QAction;
class QMenuBar;

namespace corvel::actions {

inline constexpr std::string_view QUIT_ACTION = "corvel::Quit";

// The Quit action (Ctrl+Q, Cmd+Q on macOS): ends the event loop from any window, asking nothing; the program then
// lets its started write jobs finish (see app_main). Created on first use, owned by the application.
QAction& quit_action();

// Registers the quit rules: every top-level window shown from now on (dialogs, editors, prompts) carries Quit, and
// the program ends on Quit and when its last window has closed. Calling it again changes nothing.
void install_quit_rules();

// The application menu "Corvel" with its one item "Quit Corvel" (the platform shows it where it has one, as on
// macOS). The caller owns the menu bar.
QMenuBar* create_application_menu();

} // namespace corvel::actions
