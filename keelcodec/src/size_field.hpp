#pragma once

#include "keelcodec/error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <string>

namespace keelcodec {

// The most bytes a count field takes.
inline constexpr std::size_t max_size_field = 5;
// The largest count a field can express: the reader takes its 32 bits as signed.
inline constexpr auto max_encodable_size = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Writes the count field of `size` at `at`, which has room for max_size_field bytes: one byte below 255, else 0xFF
// and 32 bits little-endian. Returns the end of the field, or nullptr above max_encodable_size.
inline char* put_size(char* at, std::size_t size)
{
    if (size < 0xFF) {
        *at = static_cast<char>(size);
        return at + 1;
    }
    if (size > max_encodable_size) {
        return nullptr;
    }
    at[0] = static_cast<char>(0xFF);
    for (int i = 0; i < 4; ++i) {
        at[1 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    return at + max_size_field;
}

// Invalid "size too large to encode": what a size put_size refuses fails with.
MarshalError size_too_large();

// Appends the count field of `size` as put_size writes it; fails with size_too_large() where put_size refuses.
std::expected<void, MarshalError> write_size(std::string& out, std::size_t size);

} // namespace keelcodec
