#pragma once

#include "editor/save_toolbar.hpp"

namespace corvel::layout_editor {

class LayoutEditor;

// The bar along the editor's bottom: undo, redo, the unsaved marker, the log-out hint, reset and save.
class LayoutToolbar final : public editor::SaveToolbar {
    Q_OBJECT

public:
    explicit LayoutToolbar(LayoutEditor& editor);

    void sync();

private:
    LayoutEditor& editor_;
};

} // namespace corvel::layout_editor
