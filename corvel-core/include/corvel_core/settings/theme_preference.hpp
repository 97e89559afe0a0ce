#pragma once

#include <cstdint>

namespace corvel_core {

// The theme chosen in settings.json ("theme"), apart from the rest of the configuration: the views that follow it
// need nothing else of it.
enum class ThemePreference : std::uint8_t { Light, Dark };

} // namespace corvel_core
