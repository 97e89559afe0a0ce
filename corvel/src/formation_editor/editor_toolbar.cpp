#include "formation_editor/editor_toolbar.hpp"

#include "formation_editor/formation_editor.hpp"
#include "i18n/i18n.hpp"

namespace corvel::formation_editor {

EditorToolbar::EditorToolbar(FormationEditor& editor, QWidget* parent)
    : SaveToolbar(editor::SaveToolbarSpec{
                      .object_name = QStringLiteral("formation-toolbar"),
                      .save_label = translate("formationEditor.save"),
                      .hint = std::nullopt,
                      .undo = [&editor] { editor.undo(); },
                      .redo = [&editor] { editor.redo(); },
                      .reset = [&editor] { editor.reset_to_saved(); },
                      .save = [&editor] { editor.save_clicked(); },
                  },
                  parent),
      editor_(editor)
{
    sync();
}

void EditorToolbar::sync()
{
    SaveToolbar::sync({.can_undo = !editor_.history().undo_entries().empty(),
                       .can_redo = !editor_.history().redo_entries().empty(),
                       .unsaved = editor_.is_dirty(),
                       .saving = editor_.saving()});
}

} // namespace corvel::formation_editor
