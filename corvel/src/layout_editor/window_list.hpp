#pragma once

#include "layout_editor/window_sections.hpp"

#include <QScrollArea>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvel::ui {
class LazyColumn;
}

namespace corvel::layout_editor {

class LayoutDocument;
class WindowRow;

// The list of the layout's windows by section, at the editor's left. A section header or row is built only once it
// comes near the view; a change of the sections keeps every built header and row that shows the same, and a new
// selection only restyles the rows.
class WindowList final : public QScrollArea {
    Q_OBJECT

public:
    explicit WindowList(LayoutDocument& document);

    void sync();
    // The row of the window `id` when it is built, else null.
    WindowRow* row(const std::string& id) const;

private:
    // One line of the list: a section's header or one of its rows.
    struct Line {
        std::size_t section = 0;
        std::optional<std::size_t> row;
    };

    void rebuild();
    QWidget* build_line(std::size_t index);
    void sync_selection();

    LayoutDocument& document_;
    ui::LazyColumn* column_;
    std::vector<WindowSection> sections_;
    std::vector<Line> lines_;
};

} // namespace corvel::layout_editor
