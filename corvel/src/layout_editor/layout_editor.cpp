#include "layout_editor/layout_editor.hpp"

#include "editor/file_changed_banner.hpp"
#include "editor/file_flows.hpp"
#include "editor/load_bodies.hpp"
#include "i18n/i18n.hpp"
#include "layout_editor/layout_canvas.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_file.hpp"
#include "layout_editor/layout_toolbar.hpp"
#include "layout_editor/window_inspector.hpp"
#include "layout_editor/window_list.hpp"
#include "ui/reading_order.hpp"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvel::layout_editor {
namespace {

enum Face { LoadingFace, FailedFace, EditorFace };

} // namespace

QString window_title(const QString& name)
{
    return translate("layoutEditor.title", {{"name", name}});
}

LayoutEditor::LayoutEditor(store::Store& store, std::filesystem::path path, std::string name, QWidget* parent)
    : QWidget(parent), document_(new LayoutDocument(std::move(path), std::move(name), this)),
      files_(std::make_unique<editor::FileFlows<LayoutFile>>(*this, *document_, store, document_->path()))
{
    setObjectName(QStringLiteral("layout-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new editor::FileChangedBanner(
        "formationEditor.fileChanged", "formationEditor.reload", [this] { files_->load(); },
        [this] { return static_cast<QWidget*>(canvas_); });
    column->addWidget(banner_);

    faces_ = new QStackedLayout;
    faces_->insertWidget(LoadingFace, new editor::LoadingBody("formationEditor.loading"));
    failed_ = new editor::LoadFailedBody("layoutEditor.loadFailed", [this] { files_->load(); });
    faces_->insertWidget(FailedFace, failed_);
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("editor-face"));
    auto* face_column = new QVBoxLayout(face);
    face_column->setContentsMargins(0, 0, 0, 0);
    face_column->setSpacing(0);
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    list_ = new WindowList(*document_);
    canvas_ = new LayoutCanvas(*document_);
    inspector_ = new WindowInspector(*document_);
    panes->addWidget(list_);
    panes->addWidget(canvas_, 1);
    panes->addWidget(inspector_);
    face_column->addLayout(panes, 1);
    face_column->addWidget(new LayoutToolbar(
        *document_, [this] { files_->save(); }, *canvas_));
    faces_->insertWidget(EditorFace, face);
    column->addLayout(faces_, 1);

    // After the views: the faces and the tab chain follow views already in line with the document.
    connect(document_, &LayoutDocument::changed, this, &LayoutEditor::sync_face);
    sync_face();
}

LayoutEditor::~LayoutEditor() = default;

void LayoutEditor::sync_face()
{
    const auto& state = document_->load_state();
    const int face = state.kind == editor::LoadState::Kind::Loading  ? LoadingFace
                     : state.kind == editor::LoadState::Kind::Failed ? FailedFace
                                                                     : EditorFace;
    failed_->set_error(QString::fromStdString(state.error));
    faces_->setCurrentIndex(face);
    banner_->setVisible(document_->file_changed());
    // Controls come and go with every change: the face, the banner, the list's rows, the inspector's fields.
    order_tabs();
}

// In its window at last: the title bar's buttons come first.
void LayoutEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    order_tabs();
}

void LayoutEditor::order_tabs()
{
    ui::order_tab_chain(*window());
}

} // namespace corvel::layout_editor
