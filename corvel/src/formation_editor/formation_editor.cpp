#include "formation_editor/formation_editor.hpp"

#include "actions/editor_keys.hpp"
#include "editor/editor_window.hpp"
#include "formation_editor/editor_frame.hpp"
#include "i18n/i18n.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"

#include <QTimer>

#include <utility>

namespace corvel::formation_editor {

QString formation_editor_title(const std::string& name)
{
    return translate("formationEditor.title", {{"name", QString::fromStdString(name)}});
}

FormationEditor::FormationEditor(std::string path, std::string name, editor::EditorWindow& window)
    : QWidget(&window), window_(window), document_(new FormationDocument(std::move(path), std::move(name), this)),
      store_(store::global_store())
{
    setObjectName(QStringLiteral("formation-editor"));
    // The editor's focus handle: it takes the focus when its window is activated and on a press in the 3-D view,
    // so the editor's keys act while no input has the focus. Tab passes it by: it shows nothing of its own.
    setFocusPolicy(Qt::ClickFocus);

    connect(&store_, &store::Store::store_event, this, &FormationEditor::recheck_file);
    connect(document_, &FormationDocument::name_changed, this,
            [this] { window_.set_title(formation_editor_title(document_->name())); });

    window_.set_title(formation_editor_title(document_->name()));
    actions::bind_editor_keys(
        window_, actions::EditorKeyContext::FormationEditor,
        {[this] { document_->undo(); }, [this] { document_->redo(); }, [this] { save_action(); }});
    new EditorFrame(*this);
    // The first read starts from the event loop, once the window is shown: a result handed to a window not yet
    // shown is dropped as stale.
    QTimer::singleShot(0, this, &FormationEditor::reload);
}

FormationEditor::~FormationEditor() = default;

void FormationEditor::save_action()
{
    // Only from the editor face: a reload or a failed retry shows no editor, and its edits are not to be written.
    if (document_->unsaved_edits() && !document_->saving())
        save();
}

void FormationEditor::save_then(std::function<void()> then)
{
    after_save_.wait(std::move(then));
    if (!document_->saving())
        save();
}

} // namespace corvel::formation_editor
