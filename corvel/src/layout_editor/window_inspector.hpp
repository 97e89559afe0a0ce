#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace corvel::ui {
class Switch;
}

namespace corvel::layout_editor {

class LayoutEditor;

// The pane at the editor's right showing the selected window: label, base name, stacked tabs, the four geometry
// inputs with the other-screen note, and the five state switches. Built once; sync() fills it from the editor.
class WindowInspector final : public QWidget {
    Q_OBJECT

public:
    explicit WindowInspector(LayoutEditor& editor);

    void sync();
    // What a drag step changes: the other-screen note (the inputs are the editor's).
    void sync_geometry();

private:
    QWidget* build_details();
    void sync_note();

    LayoutEditor& editor_;
    QStackedLayout* faces_;
    QLabel* label_;
    QLabel* base_name_;
    QWidget* tabs_;
    QWidget* tabs_header_holder_;
    QVBoxLayout* tab_lines_;
    QLabel* note_;
    std::array<ui::Switch*, 5> flags_{};
};

} // namespace corvel::layout_editor
