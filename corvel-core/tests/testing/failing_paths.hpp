#pragma once

#include <filesystem>

namespace corvel_core::testing {

// Makes `path` a file that cannot be written, even by root: a folder stands in its place, so opening it for writing
// fails ("not a regular file") and so does renaming a file over it ("Is a directory"). Returns `path`.
std::filesystem::path make_unwritable_file(const std::filesystem::path& path);

// Makes `path` a folder that cannot be created or written into: a plain file stands in its place, so creating it or
// anything below it fails. Returns `path`.
std::filesystem::path make_unwritable_folder(const std::filesystem::path& path);

} // namespace corvel_core::testing
