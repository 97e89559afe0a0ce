#pragma once

#include "keelcodec/value.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keelcodec {

// The value of little-endian two's-complement bytes of any length; 0 for none.
BigInt long_from_bytes(std::string_view bytes);

// `value` as 64 bits, when it fits them (most LONG values do: timestamps above all).
std::optional<std::int64_t> small_long(const BigInt& value);

// How many bytes the shortest little-endian two's-complement form of `value` takes: whole bytes until only its
// sign is left; none for 0. The form is the first that many bytes of `value` in memory order.
std::size_t small_long_size(std::int64_t value);

// The shortest little-endian two's-complement bytes of `value`; none for 0.
std::string long_to_bytes(const BigInt& value);

} // namespace keelcodec
