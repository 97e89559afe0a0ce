#pragma once

#include <filesystem>
#include <optional>

namespace corvel_core {

// Why a file of ours was read as the defaults and so set aside before a save wrote over it.
enum class SetAsideReason {
    unparsable,       // its text is not what the file must hold, or it could not be read
    too_large,        // larger than the bound of our files (16 MiB)
    not_regular_file, // a named pipe, a device or a folder stands at its name, which a save would replace or fail on
};

// What saving one of Corvel's own files (settings.json, aliases.json) did besides writing it.
struct OwnFileSave {
    // Where the file found there went, when it was read as the defaults: "<name>.broken-<unix seconds>" beside it,
    // kept because the save replaced its content by those defaults.
    std::optional<std::filesystem::path> set_aside;
    // Why it was set aside; meaningful only with `set_aside`.
    SetAsideReason set_aside_reason = SetAsideReason::unparsable;
};

} // namespace corvel_core
