#include "layout_editor/layout_editor.hpp"

#include "desktop/path_text.hpp"
#include "editor/file_changed_banner.hpp"
#include "editor/load_bodies.hpp"
#include "i18n/i18n.hpp"
#include "layout_editor/layout_canvas.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_toolbar.hpp"
#include "layout_editor/window_inspector.hpp"
#include "layout_editor/window_list.hpp"
#include "store/global_store.hpp"
#include "store/store_event.hpp"
#include "tasks/background_job.hpp"
#include "ui/reading_order.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvel::layout_editor {
namespace {

struct Refreshed {
    corvel_core::Result<std::string> name;
    corvel_core::Result<corvel_core::WindowLayout> layout;
};

enum Face { LoadingFace, FailedFace, EditorFace };

} // namespace

QString window_title(const QString& name)
{
    return translate("layoutEditor.title", {{"name", name}});
}

LayoutEditor::LayoutEditor(std::filesystem::path path, std::string name, QWidget* parent)
    : QWidget(parent), document_(new LayoutDocument(std::move(path), std::move(name), this))
{
    setObjectName(QStringLiteral("layout-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new editor::FileChangedBanner(
        "formationEditor.fileChanged", "formationEditor.reload", [this] { load(); },
        [this] { return static_cast<QWidget*>(canvas_); });
    column->addWidget(banner_);

    faces_ = new QStackedLayout;
    faces_->insertWidget(LoadingFace, new editor::LoadingBody("formationEditor.loading"));
    failed_ = new editor::LoadFailedBody("layoutEditor.loadFailed", [this] { load(); });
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
        *document_, [this] { save(); }, *canvas_));
    faces_->insertWidget(EditorFace, face);
    column->addLayout(faces_, 1);

    // After the views: the faces and the tab chain follow views already in line with the document.
    connect(document_, &LayoutDocument::changed, this, &LayoutEditor::sync_face);
    connect(document_, &LayoutDocument::save_succeeded, this, [this] {
        ui::toast(*this, translate("layoutEditor.saved"), translate("layoutEditor.savedDesc"));
        store::global_store().refresh();
    });
    connect(document_, &LayoutDocument::save_failed, this, [this](const QString& error) {
        ui::toast_error(*this, translate("layoutEditor.saveFailed"),
                        ui::failure_text(desktop::qt_text(document_->path()), error));
    });
    connect(&store::global_store(), &store::Store::store_event, this, &LayoutEditor::on_store_event);
    sync_face();
    // Once the window is shown: a result arriving for a window not shown yet would be dropped as stale.
    QMetaObject::invokeMethod(this, &LayoutEditor::load, Qt::QueuedConnection);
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

void LayoutEditor::load()
{
    document_->start_load();
    tasks::run_job(
        *this, [path = document_->path()] { return corvel_core::read_window_layout(path); },
        [](LayoutEditor& editor, corvel_core::Result<corvel_core::WindowLayout> result) {
            editor.document_->on_loaded(std::move(result));
        });
}

void LayoutEditor::on_store_event(const store::StoreEvent& event)
{
    if (event.kind != store::StoreEvent::Kind::Refreshed)
        return;
    tasks::run_job(
        *this,
        [paths = store::global_store().paths(), path = document_->path()] {
            return Refreshed{corvel_core::display_name_for_file(paths, path), corvel_core::read_window_layout(path)};
        },
        [](LayoutEditor& editor, Refreshed refreshed) {
            editor.document_->on_refreshed(std::move(refreshed.name), std::move(refreshed.layout));
        });
}

void LayoutEditor::on_save_action()
{
    // Only from the editor face: a reload or a failed retry shows no editor, and its edits are not to be written.
    if (!document_->unsaved_edits() || document_->saving())
        return;
    save();
}

void LayoutEditor::save_then(std::function<void()> then)
{
    if (document_->save_then(std::move(then)))
        save();
}

void LayoutEditor::save()
{
    auto request = document_->start_save();
    const bool auto_backup = store::global_store().config().auto_backup;
    // On the one write worker: never beside a copy, an import or another save of this file; quitting waits.
    tasks::run_write_job(
        *this,
        [path = document_->path(), file_entries = std::move(request.file_entries), auto_backup] {
            return corvel_core::write_window_layout(path, file_entries, auto_backup);
        },
        [pending_saved = std::move(request.pending_saved)](LayoutEditor& editor,
                                                           corvel_core::Result<void> result) mutable {
            if (editor.document_->on_saved(std::move(pending_saved), result))
                editor.save();
        });
}

} // namespace corvel::layout_editor
