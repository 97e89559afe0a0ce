#pragma once

#include <string_view>

namespace corvel_core {

// Whether Windows opens a device, not a file, for this path component: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9
// and LPT0-9 (also with a superscript 1-3), in any letter case, with any extension and trailing blanks.
bool is_windows_device_name(std::string_view component);

// Whether Windows can store a file of this name: none of < > " | ? *, no control character (C0, DEL), and no
// trailing dot or space, which Windows drops. Separators, ':' and device names are the caller's to check.
bool has_only_windows_storable_characters(std::string_view name);

} // namespace corvel_core
