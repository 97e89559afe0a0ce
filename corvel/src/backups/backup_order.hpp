#pragma once

#include "main_view/sort_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <vector>

namespace corvel::main_window {

// Whether a comes strictly before b in the backups list: by creation time or by lower-cased name, reversed when
// descending. Equal keys are never before each other, so a stable sort keeps their scan order either way.
bool compare_backups(const SortState& sort, const corvel_core::BackupEntry& a, const corvel_core::BackupEntry& b);

// A copy of the backups in list order under `sort` (stable).
std::vector<corvel_core::BackupEntry> sorted_backups(const std::vector<corvel_core::BackupEntry>& backups,
                                                     const SortState& sort);

} // namespace corvel::main_window
