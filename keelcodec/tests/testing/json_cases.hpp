#pragma once

#include <span>
#include <string_view>

namespace keelcodec::testing {

// One case of the JSON form: JSON text, and what from_json gives for it: the compact JSON form of the value
// (so its kinds show: 1.0 is a Float, "bytes:" a byte string), or "error: " and the displayed error.
struct JsonCase {
    std::string_view json;
    std::string_view expected;
};

// JSON texts covering every prefix, the one-member shapes and the faults of from_json.
std::span<const JsonCase> json_cases();

} // namespace keelcodec::testing
