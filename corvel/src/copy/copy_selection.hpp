#pragma once

#include "main_view/main_view_state.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/model.hpp>

#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

namespace corvel::main_view {
class MainView;
}

namespace corvel::copy {

// The copy panel's ticks: copy-group id to whether the group is taken from the source.
using CopyGroupTicks = std::map<std::string, bool>;

// Whether the group is ticked: its entry in `ticks`, or its copy default when it has none.
bool copy_group_ticked(const corvel_core::CopyGroup& group, const CopyGroupTicks& ticks);

// The groups of COPY_GROUPS that apply to a source of `kind`, lazily, in table order.
inline auto applicable_copy_groups(corvel_core::SettingsKind kind)
{
    return corvel_core::COPY_GROUPS | std::views::filter([kind](const corvel_core::CopyGroup& group) {
               return corvel_core::group_applies_to(group, kind);
           });
}

// The ids, lazily and in table order, of the groups that apply to `kind` and are not ticked: the groups whose
// values every target keeps. `ticks` must outlive the sequence.
inline auto kept_copy_group_ids(corvel_core::SettingsKind kind, const CopyGroupTicks& ticks)
{
    return applicable_copy_groups(kind) | std::views::filter([&ticks](const corvel_core::CopyGroup& group) {
               return !copy_group_ticked(group, ticks);
           }) |
           std::views::transform([](const corvel_core::CopyGroup& group) -> std::string_view { return group.id; });
}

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
AddTargetOutcome add_target(main_view::MainViewState& view, corvel_core::SettingsFile file);

// A section's "Add all": every file of `kind` of the profile, in the profile's order, except the file source and
// files already targets. Refuses only without a source; a source of another kind adds nothing, silently.
// Result: the refusal, if any.
std::optional<TargetRefusal> add_all_targets(main_view::MainViewState& view, const corvel_core::Profile& profile,
                                             corvel_core::SettingsKind kind);

// Removes every target with this path (the others keep their order).
void remove_target(main_view::MainViewState& view, const std::string& path);

// Whether the targets zone takes a dropped payload: a settings file, when there is no source or it is of the
// source's kind. Anything else is refused without a word.
bool targets_zone_accepts(const main_view::MainViewState& view, const main_view::FileOrBackup& payload);

// Whether a row's target button is disabled: no source, or a source of another kind.
bool target_blocked(const main_view::MainViewState& view, corvel_core::SettingsKind kind);

// Whether the file is the copy source (a File source with its path) or one of the targets.
bool is_source_file(const main_view::MainViewState& view, const corvel_core::SettingsFile& file);
bool is_target_file(const main_view::MainViewState& view, const corvel_core::SettingsFile& file);

// Whether the copy button can be pressed: a source, at least one target and no copy running.
bool copy_enabled(const main_view::MainViewState& view);

// What the file rows, the section headers and the copy panel do to the view beyond its plain setters. Each
// changes the view, or refuses with a translated error toast; none starts a task or touches a file.

// A row's target button: the file becomes a target, or a toast says why not ("No source selected", "Type
// mismatch", "Invalid target"); a file already a target changes nothing.
void target_button_clicked(main_view::MainView& view, const corvel_core::SettingsFile& file);
// A drop on the targets zone: a file goes the target button's way, a backup does nothing.
void drop_on_targets_zone(main_view::MainView& view, const main_view::FileOrBackup& payload);
// A section's "Add all".
void add_all_targets_clicked(main_view::MainView& view, const corvel_core::Profile& profile,
                             corvel_core::SettingsKind kind);

} // namespace corvel::copy
