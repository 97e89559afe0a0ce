#pragma once

#include <string>
#include <string_view>

namespace keelcodec::testing {

// The bytes written as hex pairs in `text`, e.g. "7D 01 08"; spaces are ignored.
std::string from_hex(std::string_view text);

// The bytes of `bytes` as upper-case hex pairs separated by single spaces.
std::string to_hex(std::string_view bytes);

} // namespace keelcodec::testing
