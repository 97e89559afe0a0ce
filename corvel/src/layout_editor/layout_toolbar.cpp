/*
 * Fills in the shared save toolbar with the layout document's actions and refreshes its state
 * whenever the document reports a change.
 */
#include "layout_editor/layout_toolbar.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_document.hpp"

namespace corvel::layout_editor {

// The actions capture the `document` parameter because the base class is built before document_ is
// set. Document and canvas must outlive the bar.
LayoutToolbar::LayoutToolbar(LayoutDocument& document, std::function<void()> save, QWidget& canvas)
    : SaveToolbar(editor::SaveToolbarSpec{
          .object_name = QStringLiteral("layout-toolbar"),
          .save_label = translate("layoutEditor.save"),
          .hint = translate("layoutEditor.closeClient"),
          .undo = [&document] { document.undo(); },
          .redo = [&document] { document.redo(); },
          .reset = [&document] { document.reset_layout(); },
          .save = std::move(save),
          .content = [&canvas] { return &canvas; },
      }),
      document_(document)
{
    connect(&document, &LayoutDocument::changed, this, &LayoutToolbar::sync);
    // Sets the initial state, since the signal covers only later changes.
    sync();
}

void LayoutToolbar::sync()
{
    SaveToolbar::sync({.can_undo = !document_.history().undo_entries().empty(),
                       .can_redo = !document_.history().redo_entries().empty(),
                       .unsaved = document_.is_dirty(),
                       .saving = document_.saving()});
}

} // namespace corvel::layout_editor
