/*
 * Selects which windows the canvas draws and the list shows. Both start from the placeable test
 * and return indices, valid only while the entries keep their order.
 */
#include "layout_editor/window_filters.hpp"

#include <algorithm>

namespace corvel::layout_editor {

// The set holds views into the entries' strings, so the entries must outlive it unchanged.
StackTargets::StackTargets(const Entries& entries)
{
    for (const auto& entry : entries)
        if (entry.stack)
            targets_.insert(*entry.stack);
}

bool is_placeable(const WindowEntry& entry, const StackTargets& targets)
{
    if (!entry.has_geometry || entry.stack)
        return false;
    // Ordinary windows pass at once. Only chat stack or numbered keys need a member.
    return !corvel_core::is_chat_stack_or_numbered_key(entry) || targets.has_members(entry.id);
}

bool is_drawn(const WindowEntry& entry, const StackTargets& targets, const CanvasFilter& filter)
{
    return is_placeable(entry, targets) && (entry.open || filter.show_closed) &&
           visible_at_location(filter.docked, entry);
}

std::vector<std::size_t> drawn_windows(const Entries& entries, const CanvasFilter& filter,
                                       const std::optional<std::string>& selected)
{
    const StackTargets targets(entries);
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (is_drawn(entries[i], targets, filter))
            drawn.push_back(i);
    // Ranks are 0 closed, 1 closed and selected, 2 open, 3 open and selected, so a selected closed
    // window still sorts below the open ones.
    const auto rank = [&](std::size_t i) {
        return 2 * static_cast<int>(entries[i].open) + static_cast<int>(selected && *selected == entries[i].id);
    };
    // Stability keeps windows of equal rank in list order.
    std::stable_sort(drawn.begin(), drawn.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    return drawn;
}

std::vector<std::size_t> listed_windows(const Entries& entries, bool docked)
{
    // Built once per call, over all entries, because a member left out of the list still makes its
    // container placeable.
    const StackTargets targets(entries);
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (is_placeable(entries[i], targets) && visible_at_location(docked, entries[i]))
            listed.push_back(i);
    return listed;
}

} // namespace corvel::layout_editor
