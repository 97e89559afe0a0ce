#pragma once

namespace corvel_core {

// Either of the separators a path in a settings tree, an archive or a typed target may use.
constexpr bool is_path_separator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace corvel_core
