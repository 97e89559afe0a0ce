#pragma once

#include "formation_editor/formation.hpp"

#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <vector>

namespace corvel::formation_editor {

// The custom formations of an account settings file in editor units (km, AU), in the order of their ids; empty
// when it holds none. Errors: those of decode_settings_file. Only reads.
corvel_core::Result<std::vector<Formation>> read_formation_file(const std::filesystem::path& path);

} // namespace corvel::formation_editor
