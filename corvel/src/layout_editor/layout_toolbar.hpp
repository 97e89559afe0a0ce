#pragma once

#include <QFrame>

namespace corvel::ui {
class IconButton;
class TextButton;
} // namespace corvel::ui

namespace corvel::layout_editor {

class LayoutEditor;

// The bar along the editor's bottom: undo, redo, the unsaved badge, the log-out hint, reset and save.
class LayoutToolbar final : public QFrame {
    Q_OBJECT

public:
    explicit LayoutToolbar(LayoutEditor& editor);

    void sync();

private:
    LayoutEditor& editor_;
    ui::IconButton* undo_;
    ui::IconButton* redo_;
    QWidget* badge_;
    ui::TextButton* reset_;
    ui::TextButton* save_;
};

} // namespace corvel::layout_editor
