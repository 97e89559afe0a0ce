#pragma once

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// One window of a character's saved layout.
struct WindowEntry {
    bool has_geometry = false; // the file holds a usable position and size for it
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t screen_w = 0; // the screen the geometry was saved on; 0 when not stored
    std::int64_t screen_h = 0;
    std::string id;                   // the window's key as the tree holds it, e.g. "bytes:inventory"
    std::optional<std::string> stack; // its value in "bytes:stacksWindows", as the tree holds it
    bool open = false;
    bool locked = false;
    bool minimized = false;
    std::optional<bool> compact; // not set when the file holds no boolean for it
    std::optional<bool> light_background;

    bool operator==(const WindowEntry&) const = default;
};

// The window layout of one character file.
struct WindowLayout {
    std::vector<WindowEntry> windows; // in byte order of their ids
    std::int64_t neocom_width = 48;
    bool neocom_right = false;
    bool compact_default = false;
};

// A tree number as a 64-bit integer: integers as they are (saturated above the signed range), floats rounded
// half away from zero and saturated, NaN as 0; nothing for any other value.
std::optional<std::int64_t> value_as_integer(const Json& value);

// The window layout of a character file's tree; ill-formed parts read as empty or default.
WindowLayout window_layout_of(const Json& root);

// The window layout of a character file (window_layout_of). Errors: those of decode_settings_file. Reads only.
Result<WindowLayout> read_window_layout(const std::filesystem::path& path);

// Stores the geometry and flags of `entries` in the file's window lists, rewriting (and restamping) only the lists
// whose contents change; no key is removed and nothing else is touched. Backs the file up first
// ("pre-window-layout") when `auto_backup` is on. Errors, in this order: "Settings file does not exist", the
// decode's, the backup's, "Settings file has an unexpected structure", "Settings 'windows' section has an unexpected
// structure", the encode's, "Failed to write settings file: {}".
Result<void> write_window_layout(const std::filesystem::path& path, const std::vector<WindowEntry>& entries,
                                 bool auto_backup);

// write_window_layout, only over the version `over` of the file (an editor's save): a file holding other bytes now
// is neither backed up nor written, and the result tells the version found.
Result<WriteOver> write_window_layout_over(const std::filesystem::path& path, const FileVersion& over,
                                           const std::vector<WindowEntry>& entries, bool auto_backup);

// The window's id after its first ':' (the whole id when it holds none): the game's window name.
std::string_view window_key_suffix(const WindowEntry& entry);

// Whether the window's name is "ChatWindowStack" or a run of ASCII digits.
bool is_chat_stack_or_numbered_key(const WindowEntry& entry);

} // namespace corvel_core
