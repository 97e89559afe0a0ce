#pragma once

#include <corvel_core/support/result.hpp>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace corvel_core::share_detail {

// The raw DEFLATE stream (no zlib or gzip wrapper) of `bytes` at the highest compression level.
// Error: zlib's own message.
Result<std::string> deflate_raw(std::string_view bytes);

enum class InflateFailure {
    Damaged,  // not a raw DEFLATE stream, cut short, or followed by stray bytes
    TooLarge, // it would inflate to more than the limit
};

// The bytes a raw DEFLATE stream inflates to, when they are at most `limit`. Output stops after limit + 1 bytes,
// so a hostile stream never makes this hold more than that.
std::expected<std::string, InflateFailure> inflate_raw(std::string_view compressed, std::size_t limit);

} // namespace corvel_core::share_detail
