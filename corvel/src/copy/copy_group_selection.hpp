#pragma once

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/model.hpp>

#include <map>
#include <ranges>
#include <string>
#include <string_view>

namespace corvel::main_window {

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
inline auto next_unchecked_copy_group(corvel_core::SettingsKind kind, const CopyGroupTicks& ticks)
{
    return applicable_copy_groups(kind) | std::views::filter([&ticks](const corvel_core::CopyGroup& group) {
               return !copy_group_ticked(group, ticks);
           }) |
           std::views::transform([](const corvel_core::CopyGroup& group) -> std::string_view { return group.id; });
}

} // namespace corvel::main_window
