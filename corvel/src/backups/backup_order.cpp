/*
 * Reduces time or name to one three-way result, whose sign is then read according to the sort
 * direction.
 */
#include "backups/backup_order.hpp"

#include "main_view/name_order.hpp"

#include <algorithm>

namespace corvel::main_window {

bool compare_backups(const SortState& sort, const corvel_core::BackupEntry& a, const corvel_core::BackupEntry& b)
{
    int order = 0;
    if (sort.column == SortColumn::Time)
        order = a.created < b.created ? -1 : (a.created > b.created ? 1 : 0);
    else
        order = compare_names(a.name, b.name);
    // A tie gives 0, which is false both ways. Negating the ascending answer instead would place
    // equal backups before each other and break the strict order that sorting requires.
    return sort.ascending ? order < 0 : order > 0;
}

std::vector<corvel_core::BackupEntry> sorted_backups(const std::vector<corvel_core::BackupEntry>& backups,
                                                     const SortState& sort)
{
    auto sorted = backups;
    std::ranges::stable_sort(sorted, [&sort](const auto& a, const auto& b) { return compare_backups(sort, a, b); });
    return sorted;
}

} // namespace corvel::main_window
