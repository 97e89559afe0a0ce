#include "formation_editor/formation_editor.hpp"

#include "actions/editor_keys.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "formation_editor/editor_frame.hpp"
#include "formation_editor/formation_file.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"

#include <corvel_core/support/platform.hpp>

#include <utility>

namespace corvel::formation_editor {

QString formation_editor_title(const std::string& name)
{
    return translate("formationEditor.title", {{"name", QString::fromStdString(name)}});
}

FormationEditor::FormationEditor(store::Store& store, std::string path, std::string name, editor::EditorWindow& window)
    : QWidget(&window), window_(window), document_(new FormationDocument(std::move(path), std::move(name), this)),
      files_(std::make_unique<editor::FileFlows<FormationFile>>(
          *this, *document_, store, corvel_core::platform::path_from_text(document_->path())))
{
    setObjectName(QStringLiteral("formation-editor"));
    // The editor's focus handle: it takes the focus when its window is activated and on a press in the 3-D view,
    // so the editor's keys act while no input has the focus. Tab passes it by: it shows nothing of its own.
    setFocusPolicy(Qt::ClickFocus);

    connect(document_, &FormationDocument::name_changed, this,
            [this] { window_.set_title(formation_editor_title(document_->name())); });

    window_.set_title(formation_editor_title(document_->name()));
    actions::bind_editor_keys(
        window_, actions::EditorKeyContext::FormationEditor,
        {[this] { document_->undo(); }, [this] { document_->redo(); }, [this] { files_->save_action(); }});
    new EditorFrame(*this);
}

FormationEditor::~FormationEditor() = default;

} // namespace corvel::formation_editor
