/*
 * Assembles the editor widget around one document. The constructor makes the document, wraps it in
 * a LayoutFile for the file flows, and gives the editor face a list of builder functions in place
 * of finished panes. The builders share the member pointers and depend on their order: the
 * inspector's step reads list_, and the toolbar's step dereferences canvas_. Loading and saving,
 * whether asked for by the face or the toolbar, go through files_.
 */
#include "layout_editor/layout_editor.hpp"

#include "editor/editor_face.hpp"
#include "editor/file_flows.hpp"
#include "i18n/i18n.hpp"
#include "layout_editor/layout_canvas.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_file.hpp"
#include "layout_editor/layout_toolbar.hpp"
#include "layout_editor/window_inspector.hpp"
#include "layout_editor/window_list.hpp"
#include "ui/reading_order.hpp"
#include "ui/yielding_panes.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace corvel::layout_editor {
namespace {

// On a small screen (800 x 500 at scale 2) the side panes give way until the canvas keeps this much, down to widths
// their rows still fit in.
constexpr int CANVAS_LEAST_WIDTH = 360;
constexpr int LIST_LEAST_WIDTH = 184;
constexpr int INSPECTOR_LEAST_WIDTH = 232;

} // namespace

QString window_title(const QString& name)
{
    return translate("layoutEditor.title", {{"name", name}});
}

// The header declares document_ before files_, so the document exists by the time LayoutFile takes
// a reference to it. Keep that order when adding members.
LayoutEditor::LayoutEditor(store::Store& store, std::filesystem::path path, std::string name, QWidget* parent)
    : QWidget(parent), document_(new LayoutDocument(std::move(path), std::move(name), this)),
      files_(std::make_unique<editor::FileFlows>(*this, std::make_unique<LayoutFile>(*document_), store))
{
    setObjectName(QStringLiteral("layout-editor"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("editor-face"));
    auto* content_column = new QVBoxLayout(content);
    content_column->setContentsMargins(0, 0, 0, 0);
    content_column->setSpacing(0);
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    // The stretch of 1 gives the panes the height left over by the toolbar, which is added below
    // them later.
    content_column->addLayout(panes, 1);
    // Built after the window's first frame, one part a turn; each takes the document as it is by then.
    std::vector<std::function<void()>> parts{
        [this, panes] {
            // list_ stays null until this step has run, and the same goes for canvas_ and
            // inspector_ in theirs.
            list_ = new WindowList(*document_);
            panes->addWidget(list_);
            list_->sync();
            list_->ensurePolished();
        },
        [this, panes] {
            canvas_ = new LayoutCanvas(*document_);
            // Only the canvas has a stretch factor, so it takes the spare width.
            panes->addWidget(canvas_, 1);
            canvas_->sync();
            canvas_->ensurePolished();
        },
        [this, panes, content] {
            inspector_ = new WindowInspector(*document_);
            panes->addWidget(inspector_);
            inspector_->ensurePolished();
            // Runs in the inspector's step because both side panes must exist for their minimum
            // widths to be read. Fully narrowed, the row needs 184 + 360 + 232 = 776 px.
            ui::yield_panes_to_centre(*content,
                                      {{list_, list_->minimumWidth(), LIST_LEAST_WIDTH},
                                       {inspector_, inspector_->minimumWidth(), INSPECTOR_LEAST_WIDTH}},
                                      CANVAS_LEAST_WIDTH);
        },
        [this, content_column] {
            auto* toolbar = new LayoutToolbar(
                *document_, [this] { files_->save(); }, *canvas_);
            content_column->addWidget(toolbar);
            toolbar->ensurePolished();
        },
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The focus, reload and save functions look up canvas_ and files_ when called, not now:
    // canvas_ is still null here.
    face_ = new editor::EditorFace(*document_, editor::EditorFaceSpec{
                                                   .failed_title_key = "layoutEditor.loadFailed",
                                                   .content = content,
                                                   .parts = std::move(parts),
                                                   .focus = [this] { return static_cast<QWidget*>(canvas_); },
                                                   .reload = [this] { files_->load(); },
                                                   .save = [this] { files_->save(); },
                                               });
    column->addWidget(face_);
}

// Defined here because the header only forward-declares FileFlows, and unique_ptr needs the
// complete type to delete it.
LayoutEditor::~LayoutEditor() = default;

// In its window at last: the title bar's buttons come first.
void LayoutEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ui::order_tab_chain(*window());
}

} // namespace corvel::layout_editor
