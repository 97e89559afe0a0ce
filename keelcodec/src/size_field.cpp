/*
 * Wraps put_size for callers that append to a string: write_size encodes into a stack buffer
 * first, so a refused size leaves `out` unchanged.
 */
#include "size_field.hpp"

#include <array>

namespace keelcodec {

MarshalError size_too_large()
{
    return MarshalError::invalid("size too large to encode");
}

std::expected<void, MarshalError> write_size(std::string& out, std::size_t size)
{
    std::array<char, max_size_field> field;
    char* end = put_size(field.data(), size);
    if (end == nullptr) {
        return std::unexpected(size_too_large());
    }
    out.append(field.data(), static_cast<std::size_t>(end - field.data()));
    return {};
}

} // namespace keelcodec
