/*
 * Builds the grouped window list in two passes: the first turns each listed entry into a row with
 * its category and sort label, the second picks out, sorts and copies the rows of one category at
 * a time.
 */
#include "layout_editor/window_sections.hpp"

#include "layout_editor/window_filters.hpp"

#include <algorithm>

namespace corvel::layout_editor {

std::vector<WindowSection> window_sections(const Entries& entries, bool docked)
{
    struct Keyed {
        WindowRowModel row;
        WindowCategory category;
        std::string sort_label; // built once, so the sort compares bytes only
    };
    std::vector<Keyed> listed;
    for (const auto index : listed_windows(entries, docked)) {
        const auto& entry = entries[index];
        auto label = entry_label(entry, entries);
        auto sort_label = label.toLower().toStdString();
        listed.push_back({{entry.id, std::move(label), std::string(window_icon(entry)), entry.open, entry.locked},
                          window_category(entry),
                          std::move(sort_label)});
    }
    std::vector<WindowSection> sections;
    for (const auto category : WINDOW_CATEGORIES) {
        // Pointers into `listed` stay valid because it no longer grows here, and the sort moves
        // pointers instead of whole rows.
        std::vector<const Keyed*> members;
        for (const auto& keyed : listed)
            if (keyed.category == category)
                members.push_back(&keyed);
        if (members.empty())
            continue;
        // An open "Wallet" precedes a closed "Agents"; with both open, "agents" sorts before
        // "wallet". Stability keeps equal labels in the order of `listed`.
        std::stable_sort(members.begin(), members.end(), [](const Keyed* a, const Keyed* b) {
            if (a->row.open != b->row.open)
                return a->row.open;
            return a->sort_label < b->sort_label;
        });
        WindowSection section{category, {}, 0};
        for (const auto* member : members) {
            section.open_count += member->row.open ? 1 : 0;
            section.rows.push_back(member->row);
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace corvel::layout_editor
