#include "adler32.hpp"

#include <zlib.h>

namespace keelcodec {

std::uint32_t adler32(std::string_view data)
{
    const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
    return static_cast<std::uint32_t>(adler32_z(adler32_z(0, nullptr, 0), bytes, data.size()));
}

} // namespace keelcodec
