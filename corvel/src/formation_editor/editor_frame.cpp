#include "formation_editor/editor_frame.hpp"

#include "formation_editor/editor_toolbar.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector.hpp"
#include "formation_editor/list_panel.hpp"
#include "formation_editor/viewport.hpp"
#include "ui/reading_order.hpp"
#include "ui/yielding_panes.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::formation_editor {
namespace {

// On a small screen (800 x 500 at scale 2) the side panes give way until the 3-D view keeps this much, down to
// widths their rows still fit in.
constexpr int VIEWPORT_LEAST_WIDTH = 300;
constexpr int LIST_LEAST_WIDTH = 184;
constexpr int INSPECTOR_LEAST_WIDTH = 296;

} // namespace

EditorFrame::EditorFrame(FormationEditor& editor) : QWidget(&editor), editor_(editor)
{
    setObjectName(QStringLiteral("formation-editor-loaded"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    panes_ = new QHBoxLayout;
    panes_->setContentsMargins(0, 0, 0, 0);
    panes_->setSpacing(0);
    column_->addLayout(panes_, 1);
}

std::vector<std::function<void()>> EditorFrame::parts()
{
    // Each part takes the document as it is by then, and polishes what it built.
    return {
        [this] {
            list_panel_ = new FormationListPanel(editor_);
            panes_->addWidget(list_panel_);
            list_panel_->ensurePolished();
        },
        [this] {
            viewport_slot_ = new QWidget;
            viewport_slot_->setObjectName(QStringLiteral("viewport-slot"));
            viewport_slot_->setMinimumWidth(0);
            auto* viewport = new QVBoxLayout(viewport_slot_);
            viewport->setContentsMargins(0, 0, 0, 0);
            viewport->addWidget(new FormationViewport(editor_));
            panes_->addWidget(viewport_slot_, 1);
            viewport_slot_->ensurePolished();
        },
        [this] {
            inspector_ = new FormationInspector(editor_);
            panes_->addWidget(inspector_);
            inspector_->ensurePolished();
            ui::yield_panes_to_centre(
                *this,
                {{list_panel_, list_panel_->minimumWidth(),
                  std::clamp(list_panel_->header_width(), LIST_LEAST_WIDTH, list_panel_->minimumWidth())},
                 {inspector_, inspector_->minimumWidth(), INSPECTOR_LEAST_WIDTH}},
                VIEWPORT_LEAST_WIDTH);
        },
        [this] {
            toolbar_ = new EditorToolbar(editor_);
            column_->addWidget(toolbar_);
            toolbar_->ensurePolished();
            // The document's changes also reach the editor's face, which orders the tab chain after them.
            connect(&editor_.document(), &FormationDocument::changed, this, &EditorFrame::sync);
            connect(&editor_, &FormationEditor::changed, this, [this] {
                sync();
                // Section bodies and tool fields come and go with the window's choices; Tab follows them in
                // reading order.
                ui::order_tab_chain(*window());
            });
            sync();
        },
    };
}

void EditorFrame::sync()
{
    list_panel_->sync();
    inspector_->sync();
    toolbar_->sync();
}

} // namespace corvel::formation_editor
