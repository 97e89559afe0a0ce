#pragma once

#include "layout_editor/geometry_input.hpp"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace corvel::ui {
class Switch;
}

namespace corvel::layout_editor {

class LayoutDocument;

// The pane at the editor's right showing the selected window: label, base name, stacked tabs, the four geometry
// inputs with the other-screen note, and the five state switches. Built once; it follows the document.
class WindowInspector final : public QWidget {
    Q_OBJECT

public:
    explicit WindowInspector(LayoutDocument& document);

    QLineEdit& geometry_input(RectField field) const { return *inputs_[static_cast<std::size_t>(field)]; }

private:
    void sync();
    // The inputs show the document's geometry texts, replacing what they held.
    void rewrite_inputs();
    QWidget* build_details();
    void sync_note();

    LayoutDocument& document_;
    QStackedLayout* faces_;
    QLabel* label_;
    QLabel* base_name_;
    QWidget* tabs_;
    QWidget* tabs_header_holder_;
    QVBoxLayout* tab_lines_;
    QLabel* note_;
    std::array<QLineEdit*, 4> inputs_{};
    std::array<ui::Switch*, 5> flags_{};
};

} // namespace corvel::layout_editor
