#pragma once

#include "layout_editor/window_rules.hpp"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace corvel::layout_editor {

// One row of the window list as drawn.
struct WindowRowModel {
    std::string id;
    QString label;
    std::string icon;
    bool open = false;
    bool locked = false;

    bool operator==(const WindowRowModel&) const = default;
};

// One section of the window list: its category, its rows in order, and how many of them are open.
struct WindowSection {
    WindowCategory category;
    std::vector<WindowRowModel> rows;
    std::size_t open_count = 0;

    bool operator==(const WindowSection&) const = default;
};

// The list's sections for the location: the listed windows grouped by category in category order (empty ones
// left out); within a section open windows first, then by label lower-cased (compared as UTF-8 bytes), ties in
// list order.
std::vector<WindowSection> window_sections(const Entries& entries, bool docked);

} // namespace corvel::layout_editor
