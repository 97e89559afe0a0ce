/*
 * Supplies the store's editor windows with a factory that builds a layout editor for one file.
 */
#include "layout_editor/open_layout_editor.hpp"

#include "actions/editor_keys.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "layout_editor/layout_editor.hpp"

#include <corvel_core/support/platform.hpp>

namespace corvel::layout_editor {

void open_layout_editor(store::Store& store, const std::string& path, const std::string& name)
{
    // The factory holds its captures by reference, so it must not be kept beyond this call.
    editor::open_editor_window(store, path, [&]() -> editor::EditorWindow* {
        auto* window = new editor::EditorWindow(QSize(1360, 820), QSize(1040, 600), "icons/panels-top-left.svg");
        auto* editor = new LayoutEditor(store, corvel_core::platform::path_from_text(path), name);
        // The editor becomes the window's content before its file flows are bound to that window.
        window->set_content(editor);
        editor->files().bind_window(*window, actions::EditorKeyContext::LayoutEditor, &window_title);
        return window;
    });
}

} // namespace corvel::layout_editor
