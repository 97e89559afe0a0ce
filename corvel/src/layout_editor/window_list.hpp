#pragma once

#include "layout_editor/window_sections.hpp"

#include <QScrollArea>

#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace corvel::layout_editor {

class LayoutDocument;
class WindowRow;

// The list of the layout's windows by section, at the editor's left. Rebuilt only when its rows change; a new
// selection only restyles the rows.
class WindowList final : public QScrollArea {
    Q_OBJECT

public:
    explicit WindowList(LayoutDocument& document);

    void sync();

private:
    void rebuild();
    void sync_selection();

    LayoutDocument& document_;
    QWidget* content_;
    QVBoxLayout* column_;
    std::vector<WindowSection> sections_;
    std::vector<WindowRow*> rows_;
};

} // namespace corvel::layout_editor
