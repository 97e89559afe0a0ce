/*
 * Orders settings files by time or by name without moving them: sorted_files sorts pointers, and
 * compare_settings_files decides each pair.
 */
#include "file_lists/file_order.hpp"

#include "main_view/main_view.hpp"

#include "ui/lower_case.hpp"

#include <algorithm>

namespace corvel::file_lists {
namespace {

const std::string& name_of(const corvel_core::SettingsFile& file)
{
    // Only the fetched name of a character and the alias of an account count: a character's alias does not.
    if (file.kind == corvel_core::SettingsKind::Char)
        return file.character ? file.character->name : file.id;
    return file.alias ? *file.alias : file.id;
}

} // namespace

bool compare_settings_files(const main_view::SortState& sort, const corvel_core::SettingsFile& a,
                            const corvel_core::SettingsFile& b)
{
    // Descending swaps the operands instead of negating the result, which would put equal keys
    // before each other and break the sort. For times 10 (a) and 20 (b), descending asks whether
    // 20 < 10, so a does not come first.
    const auto& first = sort.ascending ? a : b;
    const auto& second = sort.ascending ? b : a;
    if (sort.column == main_view::SortColumn::Time)
        return first.modified < second.modified;
    return ui::compare_names(name_of(first), name_of(second)) < 0;
}

std::vector<const corvel_core::SettingsFile*> sorted_files(const std::vector<corvel_core::SettingsFile>& files,
                                                           const main_view::SortState& sort)
{
    // The pointers lead into files, so the result holds only while that list lives and is not
    // changed.
    std::vector<const corvel_core::SettingsFile*> order;
    order.reserve(files.size());
    for (const auto& file : files)
        order.push_back(&file);
    std::ranges::stable_sort(order,
                             [&sort](const auto* a, const auto* b) { return compare_settings_files(sort, *a, *b); });
    return order;
}

} // namespace corvel::file_lists
