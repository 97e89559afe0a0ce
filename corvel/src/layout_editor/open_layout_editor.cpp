#include "layout_editor/open_layout_editor.hpp"

#include "actions/editor_keys.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/layout_file.hpp"

namespace corvel::layout_editor {

void open_layout_editor(store::Store& store, const std::filesystem::path& path, const std::string& name)
{
    editor::open_editor_window(store, path.string(), [&]() -> editor::EditorWindow* {
        auto* window = new editor::EditorWindow(QSize(1360, 820), QSize(1040, 600), "icons/panels-top-left.svg");
        auto* editor = new LayoutEditor(store, path, name);
        auto* document = &editor->document();
        window->set_content(editor);
        window->set_close_guard(editor->files().close_guard());
        window->set_title(window_title(QString::fromStdString(name)));
        QObject::connect(document, &LayoutDocument::name_changed, window,
                         [window](const QString& changed) { window->set_title(window_title(changed)); });
        actions::bind_editor_keys(*window, actions::EditorKeyContext::LayoutEditor,
                                  {[document] { document->undo(); }, [document] { document->redo(); },
                                   [editor] { editor->files().save_action(); }});
        return window;
    });
}

} // namespace corvel::layout_editor
