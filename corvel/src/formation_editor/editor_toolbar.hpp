#pragma once

#include "editor/save_toolbar.hpp"

namespace corvel::formation_editor {

class FormationEditor;

// The bar under the panes: undo and redo, the unsaved marker, and Reset and Save at the right end.
class EditorToolbar final : public editor::SaveToolbar {
    Q_OBJECT

public:
    explicit EditorToolbar(FormationEditor& editor, QWidget* parent = nullptr);

    void sync();

private:
    FormationEditor& editor_;
};

} // namespace corvel::formation_editor
