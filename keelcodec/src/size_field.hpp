#pragma once

#include "keelcodec/error.hpp"

#include <cstddef>
#include <expected>
#include <string>

namespace keelcodec {

// Appends the count field of `size`: one byte below 255, else 0xFF and 32 bits little-endian. The reader takes
// those 32 bits as signed, so 2^31 and more cannot be expressed: Invalid "size too large to encode".
std::expected<void, MarshalError> write_size(std::string& out, std::size_t size);

} // namespace keelcodec
