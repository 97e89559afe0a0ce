#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace corvel_core {

// The failure of a Result with a fixed text.
inline std::unexpected<std::string> fail(std::string_view text)
{
    return std::unexpected(std::string(text));
}

} // namespace corvel_core
