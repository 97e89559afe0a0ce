/*
 * Connects the save bar's actions to the editor and keeps its state in step with the document.
 * Undo, redo and reset go straight to the document, while Save goes through the editor's file
 * flows, which run the write in the background.
 */
#include "formation_editor/editor_toolbar.hpp"

#include "editor/file_flows.hpp"
#include "formation_editor/formation_editor.hpp"
#include "i18n/i18n.hpp"

namespace corvel::formation_editor {

// The actions capture the `editor` parameter, because the base class is built before the member
// `editor_` is set.
EditorToolbar::EditorToolbar(FormationEditor& editor, QWidget* parent)
    : SaveToolbar(editor::SaveToolbarSpec{
                      .object_name = QStringLiteral("formation-toolbar"),
                      .save_label = translate("formationEditor.save"),
                      .hint = std::nullopt,
                      .undo = [&editor] { editor.document().undo(); },
                      .redo = [&editor] { editor.document().redo(); },
                      .reset = [&editor] { editor.document().reset_to_saved(); },
                      .save = [&editor] { editor.files().save(); },
                      .content = [&editor] { return static_cast<QWidget*>(&editor); },
                  },
                  parent),
      editor_(editor)
{
    sync();
}

// Reads everything afresh from the document and keeps no state, so it can be called after any
// change.
void EditorToolbar::sync()
{
    const auto& document = editor_.document();
    SaveToolbar::sync({.can_undo = !document.history().undo_entries().empty(),
                       .can_redo = !document.history().redo_entries().empty(),
                       .unsaved = document.is_dirty(),
                       .saving = document.saving()});
}

} // namespace corvel::formation_editor
