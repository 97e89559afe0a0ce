#pragma once

#include <string_view>

namespace corvel_core {

// The running program's version: compared with releases, told to the updater, sent in the User-Agent,
// written into share packs and export manifests.
inline constexpr std::string_view APP_VERSION = "0.8.1";

} // namespace corvel_core
