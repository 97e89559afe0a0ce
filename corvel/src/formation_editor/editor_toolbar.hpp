#pragma once

#include <QFrame>

namespace corvel::ui {
class IconButton;
class TextButton;
} // namespace corvel::ui

namespace corvel::formation_editor {

class FormationEditor;

// The 52 px bar under the panes: undo and redo, the unsaved marker, and Reset and Save at the right end.
class EditorToolbar final : public QFrame {
    Q_OBJECT

public:
    explicit EditorToolbar(FormationEditor& editor, QWidget* parent = nullptr);

    void sync();

private:
    FormationEditor& editor_;
    ui::IconButton* undo_;
    ui::IconButton* redo_;
    QWidget* unsaved_;
    ui::TextButton* reset_;
    ui::TextButton* save_;
};

} // namespace corvel::formation_editor
