#include "formation_editor/open_formation_editor.hpp"

#include "editor/editor_window.hpp"
#include "formation_editor/formation_editor.hpp"

namespace corvel::formation_editor {

FormationEditor& open_formation_editor(const std::string& path, const std::string& name)
{
    auto& window = editor::open_editor_window(path, [&path, &name] {
        auto* window = new editor::EditorWindow(QSize(1280, 800), QSize(1040, 640), "icons/radar.svg");
        window->setObjectName(QStringLiteral("formation-editor-window"));
        auto* editor = new FormationEditor(path, name, *window);
        window->set_content(editor);
        window->set_close_guard({[editor] { return editor->document().unsaved_edits(); },
                                 [editor](std::function<void()> then) { editor->save_then(std::move(then)); }});
        return window;
    });
    return *window.findChild<FormationEditor*>();
}

} // namespace corvel::formation_editor
