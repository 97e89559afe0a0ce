#pragma once

#include <filesystem>
#include <optional>

namespace corvel_core {

// What saving one of Corvel's own files (settings.json, aliases.json) did besides writing it.
struct OwnFileSave {
    // Where the file found there went, when it did not parse: "<name>.broken-<unix seconds>" beside it, kept
    // because the save replaced its content by what was read as the defaults.
    std::optional<std::filesystem::path> set_aside;
};

} // namespace corvel_core
