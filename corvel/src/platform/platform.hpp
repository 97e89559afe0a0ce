#pragma once

#include <string_view>

// What Qt 6.4 does not tell or set itself; the only place in the application that knows the operating system.
namespace corvel::platform {

enum class Appearance { Light, Dark };

// The system's light or dark appearance, read now. Call before the program sets its own palette.
Appearance system_appearance();

// Whether the desktop draws see-through parts of windows as such: always on Windows, Wayland and macOS; on X11 only
// while a compositing manager runs. Without one, transparent pixels of a window show as an opaque block.
bool desktop_composites();

// The identifier the desktop groups the program's windows under ("corvel").
void set_application_id(std::string_view id);

} // namespace corvel::platform
