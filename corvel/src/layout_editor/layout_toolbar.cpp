#include "layout_editor/layout_toolbar.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_editor.hpp"

namespace corvel::layout_editor {

LayoutToolbar::LayoutToolbar(LayoutEditor& editor)
    : SaveToolbar(editor::SaveToolbarSpec{
          .object_name = QStringLiteral("layout-toolbar"),
          .save_label = translate("layoutEditor.save"),
          .hint = translate("layoutEditor.closeClient"),
          .undo = [&editor] { editor.undo(); },
          .redo = [&editor] { editor.redo(); },
          .reset = [&editor] { editor.reset_layout(); },
          .save = [&editor] { editor.save(); },
      }),
      editor_(editor)
{
}

void LayoutToolbar::sync()
{
    SaveToolbar::sync({.can_undo = !editor_.history().undo_entries().empty(),
                       .can_redo = !editor_.history().redo_entries().empty(),
                       .unsaved = editor_.has_unsaved_edits(),
                       .saving = editor_.saving()});
}

} // namespace corvel::layout_editor
