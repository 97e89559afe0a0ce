#pragma once

#include "keelcodec/value.hpp"

#include <string>
#include <string_view>

namespace keelcodec {

// The value of little-endian two's-complement bytes of any length; 0 for none.
BigInt long_from_bytes(std::string_view bytes);

// The shortest little-endian two's-complement bytes of `value`; none for 0.
std::string long_to_bytes(const BigInt& value);

} // namespace keelcodec
