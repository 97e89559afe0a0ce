#pragma once

#include <expected>
#include <string>

namespace corvel_core {

// The value of an operation, or the fixed English text of why it failed.
template <class T> using Result = std::expected<T, std::string>;

} // namespace corvel_core
