#include "formation_editor/formation_editor.hpp"

#include "editor/editor_face.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "formation_editor/editor_frame.hpp"
#include "formation_editor/formation_file.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"

#include <QVBoxLayout>

#include <utility>

namespace corvel::formation_editor {

QString formation_editor_title(const QString& name)
{
    return translate("formationEditor.title", {{"name", name}});
}

FormationEditor::FormationEditor(store::Store& store, std::filesystem::path path, std::string name,
                                 editor::EditorWindow& window)
    : QWidget(&window), window_(window), document_(new FormationDocument(std::move(path), std::move(name), this)),
      files_(std::make_unique<editor::FileFlows>(*this, std::make_unique<FormationFile>(*document_), store))
{
    setObjectName(QStringLiteral("formation-editor"));
    // The editor's focus handle: it takes the focus when its window is activated and on a press in the 3-D view,
    // so the editor's keys act while no input has the focus. Tab passes it by: it shows nothing of its own.
    setFocusPolicy(Qt::ClickFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* frame = new EditorFrame(*this);
    face_ = new editor::EditorFace(*document_, editor::EditorFaceSpec{
                                                   .failed_title_key = "formationEditor.loadFailed",
                                                   .content = frame,
                                                   .parts = frame->parts(),
                                                   .focus = [this] { return static_cast<QWidget*>(this); },
                                                   .reload = [this] { files_->load(); },
                                                   .save = [this] { files_->save(); },
                                               });
    column->addWidget(face_);
}

FormationEditor::~FormationEditor() = default;

} // namespace corvel::formation_editor
