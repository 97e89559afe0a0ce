#pragma once

#include <corvel_core/share/diff.hpp>

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// The texts that describe one group of a share pack, shared by both share dialogs.
namespace corvel::share {

// The group's label, "copyGroups.<id>" translated (the key itself when no table has it).
QString copy_group_label(std::string_view id);

// How much the group holds: formations, overview profiles and tabs, dialogs or settings, counted.
QString group_counts_text(const corvel_core::ShareGroupContent& content);

// The group's items (formation names, "tab (profile)" then the unused profiles, dialog titles in the display
// language), the first 8 joined and "+n more" after them; absent for a settings group or one without items.
std::optional<QString> summarize_group_items(const corvel_core::ShareGroupContent& content);

// The texts joined one after another with ", " in every language.
QString join_list(const std::vector<QString>& items);

} // namespace corvel::share
