#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keelcodec {

// `prefix` followed by the standard base64 (RFC 4648 alphabet, '=' padding) of `bytes`.
std::string base64_encode(std::string_view bytes, std::string_view prefix = {});

// The bytes of canonical padded standard base64 `text`; nothing for any other text.
std::optional<std::string> base64_decode(std::string_view text);

} // namespace keelcodec
