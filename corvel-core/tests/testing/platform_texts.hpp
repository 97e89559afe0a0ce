#pragma once

#include <string>

namespace corvel_core::testing {

// The platform's text for opening a folder as a file, as the library reports it: POSIX says the path is a
// directory, Windows denies access.
std::string folder_as_file_text();

} // namespace corvel_core::testing
