/*
 * Builds a formation editor inside a new window through a factory handed to open_editor_window,
 * then finds the editor again among the window's children to return it.
 */
#include "formation_editor/open_formation_editor.hpp"

#include "actions/editor_keys.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "formation_editor/formation_editor.hpp"

#include <corvel_core/support/platform.hpp>

namespace corvel::formation_editor {

FormationEditor& open_formation_editor(store::Store& store, const std::string& path, const std::string& name)
{
    // The factory captures path and name by reference, so it may only run during this call and
    // must not be kept for later.
    auto& window = editor::open_editor_window(store, path, [&store, &path, &name] {
        auto* window = new editor::EditorWindow(QSize(1280, 800), QSize(1040, 640), "icons/radar.svg");
        window->setObjectName(QStringLiteral("formation-editor-window"));
        auto* editor = new FormationEditor(store, corvel_core::platform::path_from_text(path), name, *window);
        window->set_content(editor);
        editor->files().bind_window(*window, actions::EditorKeyContext::FormationEditor, &formation_editor_title);
        return window;
    });
    return *window.findChild<FormationEditor*>();
}

} // namespace corvel::formation_editor
