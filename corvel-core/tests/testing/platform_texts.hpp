#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the platform itself says and spells, for tests that provoke a failure or need a name that is not text: the
// texts come from the same error codes the library reports, never from a table of one system's wording.
namespace corvel_core::testing {

// Putting a file in a folder's place (a rename onto it): "Is a directory"; on Windows the system's access-denied text.
// (Opening a folder as a file is the library's own refusal, "not a regular file".)
std::string folder_in_place_of_file_text();

// Opening or starting a file that does not exist: "No such file or directory"; on Windows the system's
// file-not-found text.
std::string missing_file_text();

// Creating a file in a folder that does not exist: "No such file or directory"; on Windows the system's
// path-not-found text.
std::string missing_folder_text();

// Opening a file below a plain file as if that were a folder: "Not a directory"; on Windows the system's
// path-not-found text.
std::string file_in_place_of_folder_text();

// Writing a file that another process holds open without sharing writes; Windows only (elsewhere empty).
std::string file_in_use_text();

// A path whose last component has no text form: a byte that is not UTF-8 (0xFF), on Windows an unpaired
// surrogate (U+D800), between `before` and `after`.
std::filesystem::path name_that_is_not_text(std::string_view before, std::string_view after);

} // namespace corvel_core::testing
