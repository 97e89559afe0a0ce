#pragma once

#include <functional>
#include <string_view>

class QWidget;

namespace corvel::actions {

// The two editors' key contexts; each editor window carries one on its outermost widget.
enum class EditorKeyContext { FormationEditor, LayoutEditor };

// "FormationEditor" or "LayoutEditor".
std::string_view key_context_name(EditorKeyContext context);

// What an editor does for its three actions.
struct EditorActions {
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> save;
};

// Binds Ctrl+Z to undo, Ctrl+Shift+Z and Control+Y to redo and Ctrl+S to save while the focus is inside
// `editor_window` (Cmd on macOS for all but Control+Y). Other windows never see them, and a focused text field
// keeps its own undo and redo keys. The shortcuts are named "<module>::Undo", "::Redo" and "::Save".
void bind_editor_keys(QWidget& editor_window, EditorKeyContext context, const EditorActions& handlers);

} // namespace corvel::actions
