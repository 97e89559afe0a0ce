#pragma once

#include <cstdint>
#include <string_view>

namespace keelcodec {

// The RFC 1950 Adler-32 of `data`; 1 for no bytes.
std::uint32_t adler32(std::string_view data);

} // namespace keelcodec
