#include "size_field.hpp"

#include <cstdint>
#include <limits>

namespace keelcodec {

std::expected<void, MarshalError> write_size(std::string& out, std::size_t size)
{
    if (size < 0xFF) {
        out.push_back(static_cast<char>(size));
        return {};
    }
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::unexpected(MarshalError::invalid("size too large to encode"));
    }
    out.push_back(static_cast<char>(0xFF));
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    return {};
}

} // namespace keelcodec
