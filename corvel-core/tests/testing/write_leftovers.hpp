#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvel_core::testing {

// The names anywhere below `folder` that only a write in progress may leave: journals (claimed ones too) and lock
// files.
std::vector<std::string> write_leftovers(const std::filesystem::path& folder);

} // namespace corvel_core::testing
