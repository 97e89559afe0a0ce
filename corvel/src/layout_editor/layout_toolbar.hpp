#pragma once

#include "editor/save_toolbar.hpp"

#include <functional>

namespace corvel::layout_editor {

class LayoutDocument;

// The bar along the editor's bottom: undo, redo, the unsaved marker, the log-out hint, reset and save (`save`
// writes the file). It follows the document.
class LayoutToolbar final : public editor::SaveToolbar {
    Q_OBJECT

public:
    // `canvas` takes the focus after Reset.
    LayoutToolbar(LayoutDocument& document, std::function<void()> save, QWidget& canvas);

private:
    void sync();

    LayoutDocument& document_;
};

} // namespace corvel::layout_editor
