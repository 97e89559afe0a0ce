#pragma once

#include <string_view>

class QAction;
class QMenuBar;
class QWidget;

namespace corvel::actions {

inline constexpr std::string_view QUIT_ACTION = "corvel::Quit";

// The Quit action (Ctrl+Q, Cmd+Q on macOS): ends the event loop from any window, asking nothing; the program then
// lets its started write jobs finish (see app_main). Created on first use, owned by the application.
QAction& quit_action();

// Gives a top-level window the bindings that hold in every window (Quit). Every window of the program calls it.
void attach_global_actions(QWidget& window);

// Registers the quit rules: the program ends on Quit and when its last window has closed.
void install_quit_rules();

// The application menu "Corvel" with its one item "Quit Corvel" (the platform shows it where it has one, as on
// macOS). The caller owns the menu bar.
QMenuBar* create_application_menu();

} // namespace corvel::actions
