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

LayoutEditor::LayoutEditor(store::Store& store, std::filesystem::path path, std::string name, QWidget* parent)
    : QWidget(parent), document_(new LayoutDocument(std::move(path), std::move(name), this)),
      files_(std::make_unique<editor::FileFlows<LayoutFile>>(*this, *document_, store))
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
    list_ = new WindowList(*document_);
    canvas_ = new LayoutCanvas(*document_);
    inspector_ = new WindowInspector(*document_);
    panes->addWidget(list_);
    panes->addWidget(canvas_, 1);
    panes->addWidget(inspector_);
    content_column->addLayout(panes, 1);
    ui::yield_panes_to_centre(*content,
                              {{list_, list_->minimumWidth(), LIST_LEAST_WIDTH},
                               {inspector_, inspector_->minimumWidth(), INSPECTOR_LEAST_WIDTH}},
                              CANVAS_LEAST_WIDTH);
    content_column->addWidget(new LayoutToolbar(
        *document_, [this] { files_->save(); }, *canvas_));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new editor::EditorFace(*document_, editor::EditorFaceSpec{
                                                             .failed_title_key = "layoutEditor.loadFailed",
                                                             .content = content,
                                                             .focus = [this] { return static_cast<QWidget*>(canvas_); },
                                                             .reload = [this] { files_->load(); },
                                                             .save = [this] { files_->save(); },
                                                         }));
}

LayoutEditor::~LayoutEditor() = default;

// In its window at last: the title bar's buttons come first.
void LayoutEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ui::order_tab_chain(*window());
}

} // namespace corvel::layout_editor
