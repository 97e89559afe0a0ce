#pragma once

#include "layout_editor/window_rules.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvel::layout_editor {

// The keys that some entry is stacked into, collected once so each test is a lookup instead of a walk.
class StackTargets {
public:
    explicit StackTargets(const Entries& entries);
    bool has_members(std::string_view key) const { return targets_.contains(key); }

private:
    std::unordered_set<std::string_view> targets_;
};

// A window that has a place of its own on the screen: it has geometry, is stacked into nothing, and, when it is a
// chat stack container, something is stacked into it.
bool is_placeable(const WindowEntry& entry, const StackTargets& targets);

// What the canvas shows besides the placeable test.
struct CanvasFilter {
    bool show_closed = false;
    bool docked = false;
};

bool is_drawn(const WindowEntry& entry, const StackTargets& targets, const CanvasFilter& filter);

// Positions in `entries` of the windows the canvas draws, in drawing order: closed ones first, then open ones,
// the selected window last within its group; otherwise in list order.
std::vector<std::size_t> drawn_windows(const Entries& entries, const CanvasFilter& filter,
                                       const std::optional<std::string>& selected);

// Positions of the windows the window list shows (open and closed alike), in list order.
std::vector<std::size_t> listed_windows(const Entries& entries, bool docked);

} // namespace corvel::layout_editor
