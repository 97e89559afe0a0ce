#pragma once

#include <nlohmann/json.hpp>

namespace corvel_core {

// The JSON value the library works in: members keep the order they were read or added in, as the game files and
// Corvel's own files hold them.
using Json = nlohmann::ordered_json;

} // namespace corvel_core
