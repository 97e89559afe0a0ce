#pragma once

#include <corvel_core/settings/model.hpp>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core {

// How the share export offers a copy group: offered unticked, offered ticked, or never shared at all.
enum class ShareDefault : std::uint8_t { Unticked = 0, Ticked = 1, Never = 2 };

// One topic of a settings file. A group inside the ui section owns the ui entries whose key text begins with
// one of its patterns; any other group owns the top-level sections whose key text equals one of them.
struct CopyGroup {
    std::string_view id;
    bool in_ui_section = false;
    std::span<const std::string_view> patterns;
    std::span<const SettingsKind> kinds;
    bool copy_default = false;
    ShareDefault share_default = ShareDefault::Unticked;
};

// The fourteen copy groups, in the fixed order every walk over them follows.
extern const std::array<CopyGroup, 14> COPY_GROUPS;

// The group whose id equals `id` exactly (case-sensitive), or nullptr.
const CopyGroup* copy_group(std::string_view id);

// Whether the group owns a key (of the ui section for a ui group, of the top level otherwise), by its key text:
// prefix match for a ui group, equality for a top-level group; byte-exact.
bool group_owns_key(const CopyGroup& group, std::string_view key);

// Whether the group applies to files of that kind.
bool group_applies_to(const CopyGroup& group, SettingsKind kind);

// The group of that id when a share may carry it for files of that kind: a known group, not one that is never
// shared, and meant for that kind; otherwise nullptr.
const CopyGroup* shareable_group(std::string_view id, SettingsKind kind);

// The key under which a missing ui section is created: the byte string "ui".
inline constexpr std::string_view new_ui_section_key = "bytes:ui";

// Whether a top-level key names the ui section: its key text is exactly "ui", whatever kind of string it is.
bool is_ui_section_key(std::string_view key);

// The first of the top-level keys that names the ui section, or new_ui_section_key when none does.
std::string ui_section_key(std::span<const std::string> top_level_keys);

// ui_section_key over the keys of a settings tree's root object (new_ui_section_key when the root is not an
// object). Every reader and writer of the ui section finds it by this key.
std::string root_ui_section_key(const nlohmann::ordered_json& root);

// Every group id mapped to whether its switch in the copy panel starts ticked.
std::map<std::string, bool> default_copy_selection();

} // namespace corvel_core
