#pragma once

#include "main_view/main_view_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace corvel::main_window {

// Why a file cannot become a copy target; each has a translated toast.
enum class TargetRefusal { NoSource, TypeMismatch, InvalidTarget };

// The translation keys of a refusal's toast title and message.
std::string_view refusal_title_key(TargetRefusal refusal);
std::string_view refusal_message_key(TargetRefusal refusal);

// What adding a target did: refused (and why), added, or nothing because the file already is a target.
struct AddTargetOutcome {
    std::optional<TargetRefusal> refusal;
    bool added = false;
};

// Appends `file` to the targets. Checked in this order: no source, another kind than the source's, the file
// source itself; a file already among the targets is left as it is, silently.
AddTargetOutcome add_target(MainViewState& view, corvel_core::SettingsFile file);

// A section's "Add all": every file of `kind` of the profile, in the profile's order, except the file source and
// files already targets. Refuses only without a source; a source of another kind adds nothing, silently.
// Result: the refusal, if any.
std::optional<TargetRefusal> add_all_targets(MainViewState& view, const corvel_core::Profile& profile,
                                             corvel_core::SettingsKind kind);

// Removes every target with this path (the others keep their order).
void remove_target(MainViewState& view, const std::string& path);

// The copy panel headers' clear functions.
void clear_source(MainViewState& view);
void clear_targets(MainViewState& view);

// Sets a copy group's tick.
void toggle_copy_group(MainViewState& view, std::string_view group_id, bool ticked);

// Whether the targets zone takes a dropped payload: a settings file, when there is no source or it is of the
// source's kind. Anything else is refused without a word.
bool targets_zone_accepts(const MainViewState& view, const CopySource& payload);

// Whether a row's target button is disabled: no source, or a source of another kind.
bool target_blocked(const MainViewState& view, corvel_core::SettingsKind kind);

// Whether the file is the copy source (a File source with its path) or one of the targets.
bool is_source_file(const MainViewState& view, const corvel_core::SettingsFile& file);
bool is_target_file(const MainViewState& view, const corvel_core::SettingsFile& file);

// Whether the copy button can be pressed: a source, at least one target and no copy running.
bool copy_enabled(const MainViewState& view);

} // namespace corvel::main_window
