#pragma once

#include "editor/history.hpp"
#include "layout_editor/window_rules.hpp"

#include <optional>
#include <string>

namespace corvel::layout_editor {

// One undo step: the whole window list and the selected window's key.
struct LayoutSnapshot {
    Entries entries;
    std::optional<std::string> selected;

    bool operator==(const LayoutSnapshot&) const = default;
};

using LayoutHistory = editor::History<LayoutSnapshot>;

} // namespace corvel::layout_editor
