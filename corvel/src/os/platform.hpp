#pragma once

#include <QKeySequence>
#include <QString>

#include <filesystem>
#include <string_view>

// What Qt 6.4 does not tell or set itself; the only place in the application that knows the operating system.
namespace corvel::os {

enum class Appearance { Light, Dark };

// The system's light or dark appearance, read now. Call before the program sets its own palette.
Appearance system_appearance();

// Whether the desktop draws see-through parts of windows as such: always on Windows, Wayland and macOS; on X11 only
// while a compositing manager runs. Without one, transparent pixels of a window show as an opaque block.
bool desktop_composites();

// The identifier the desktop groups the program's windows under ("corvel").
void set_application_id(std::string_view id);

// The name of the local socket through which later starts reach the running Corvel of `data_dir` (the
// application folder): a named pipe on Windows; elsewhere a socket file in the user's runtime folder, or in
// `data_dir` when there is none. Both are the user's own; different folders get different names.
QString instance_socket_name(const std::filesystem::path& data_dir);

// Whether standard error is written to a terminal.
bool standard_error_is_terminal();

// The modifier of the Control key itself: Qt's CTRL is Command on macOS, where META is Control.
Qt::Modifier control_key();

// Whether the system's own file dialogs fit a program that starts in the system's light or dark appearance: those of
// Windows and macOS follow it; on Linux a desktop's dialog (GTK's, a portal's) keeps the desktop's own look, light
// inside a dark program, where Qt's own dialog draws in the program's palette.
bool system_file_dialogs_follow_the_theme();

} // namespace corvel::os
