#pragma once

#include <QFrame>

class QLabel;

namespace corvel::ui {
class IconButton;
}

namespace corvel::formation_editor {

class FormationEditor;

// The 360 px right pane: the selected formation's name with Duplicate and Delete, and its eight probe rows of
// N/S, W/E and U/D inputs (km); a hint when nothing is selected. It places the editor's own inputs.
class FormationInspector final : public QFrame {
    Q_OBJECT

public:
    explicit FormationInspector(FormationEditor& editor, QWidget* parent = nullptr);

    void sync();

private:
    FormationEditor& editor_;
    QWidget* body_;
    QLabel* no_selection_;
};

} // namespace corvel::formation_editor
