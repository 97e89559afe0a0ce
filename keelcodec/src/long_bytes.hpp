#pragma once

#include "keelcodec/big_int.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace keelcodec {

// Widest LONG the decoder and the JSON form take, in bytes of the stream's two's complement: 1024 bits, sixteen times
// the 64 the game writes. Turning a LONG into decimal digits and back takes time that grows with the square of its
// width, so one 1 MiB integer took minutes; up to this width, a 16 MiB file of nothing but such integers converts in
// well under a second, about what decoding it takes, where 4 KiB ones would take tens of seconds.
inline constexpr std::size_t max_long_bytes = 128;

// The value of little-endian two's-complement bytes of any length; 0 for none.
BigInt long_from_bytes(std::string_view bytes);

// `value` as 64 bits, when it fits them (most LONG values do: timestamps above all).
inline std::optional<std::int64_t> small_long(const BigInt& value)
{
    // Read off the magnitude's one limb rather than comparing big numbers: this runs once per LONG written.
    const auto& backend = value.backend();
    if (backend.size() != 1) {
        return std::nullopt;
    }
    const std::uint64_t magnitude = backend.limbs()[0];
    constexpr auto top = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!backend.sign()) {
        return magnitude <= top ? std::optional(static_cast<std::int64_t>(magnitude)) : std::nullopt;
    }
    return magnitude <= top + 1 ? std::optional(static_cast<std::int64_t>(0 - magnitude)) : std::nullopt;
}

// How many bytes the shortest little-endian two's-complement form of `value` takes: whole bytes until only its
// sign is left; none for 0. The form is the first that many bytes of `value` in memory order.
inline std::size_t small_long_size(std::int64_t value)
{
    if (value == 0) {
        return 0;
    }
    // The value bits of a negative number are those of its complement; one more bit holds the sign.
    const auto bits = static_cast<std::uint64_t>(value < 0 ? ~value : value);
    const std::size_t width = 64 - static_cast<std::size_t>(std::countl_zero(bits)) + 1;
    return (width + 7) / 8;
}

// The shortest little-endian two's-complement bytes of `value`; none for 0.
std::string long_to_bytes(const BigInt& value);

} // namespace keelcodec
