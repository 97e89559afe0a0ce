#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace corvel_core {

// Why an operation that touches more than one file or folder failed, and on which.
struct PathError {
    std::filesystem::path path; // the file or folder the failed step worked on
    std::string reason;         // the fixed English text, as a Result's error
    bool operator==(const PathError&) const = default;
};

// The value of such an operation, or where and why it failed.
template <class T> using PathResult = std::expected<T, PathError>;

} // namespace corvel_core
