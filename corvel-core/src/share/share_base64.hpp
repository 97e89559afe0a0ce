#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvel_core::share_detail {

// The URL-safe base64 of `bytes` (RFC 4648 "-" and "_" alphabet) without "=" padding.
std::string base64url_encode(std::string_view bytes);

// The bytes of unpadded URL-safe base64, or absent when any character lies outside the alphabet ("=" included),
// the last group holds a single character, or the unused bits of the last character are not zero.
std::optional<std::string> base64url_decode(std::string_view text);

} // namespace corvel_core::share_detail
