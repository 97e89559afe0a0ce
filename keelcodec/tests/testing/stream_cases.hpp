#pragma once

#include <span>
#include <string_view>

namespace keelcodec::testing {

// One decoder case: a whole stream in hex, and what decoding gives: the compact JSON form of the value, or
// "error: " and the displayed error.
struct StreamCase {
    std::string_view name;
    std::string_view stream_hex;
    std::string_view expected;
};

// Small streams covering every tag, both headers, shared objects and the decoder's faults.
std::span<const StreamCase> stream_cases();

} // namespace keelcodec::testing
