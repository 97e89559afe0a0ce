#include "formation_editor/editor_frame.hpp"

#include "editor/file_changed_banner.hpp"
#include "editor/file_flows.hpp"
#include "editor/load_bodies.hpp"
#include "formation_editor/editor_toolbar.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/formation_file.hpp"
#include "formation_editor/inspector.hpp"
#include "formation_editor/list_panel.hpp"
#include "formation_editor/viewport.hpp"
#include "ui/reading_order.hpp"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvel::formation_editor {

EditorFrame::EditorFrame(FormationEditor& editor) : QWidget(&editor), editor_(editor)
{
    setObjectName(QStringLiteral("formation-editor-frame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new editor::FileChangedBanner(
        "formationEditor.fileChanged", "formationEditor.reload", [this] { editor_.files().load(); },
        [this] { return static_cast<QWidget*>(&editor_); });
    column->addWidget(banner_);

    bodies_ = new QStackedWidget;
    bodies_->addWidget(new editor::LoadingBody("formationEditor.loading"));
    failed_ = new editor::LoadFailedBody("formationEditor.loadFailed", [this] { editor_.files().load(); });
    bodies_->addWidget(failed_);

    loaded_ = new QWidget;
    loaded_->setObjectName(QStringLiteral("formation-editor-loaded"));
    auto* loaded = new QVBoxLayout(loaded_);
    loaded->setContentsMargins(0, 0, 0, 0);
    loaded->setSpacing(0);
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    list_panel_ = new FormationListPanel(editor_);
    viewport_slot_ = new QWidget;
    viewport_slot_->setObjectName(QStringLiteral("viewport-slot"));
    viewport_slot_->setMinimumWidth(0);
    auto* viewport = new QVBoxLayout(viewport_slot_);
    viewport->setContentsMargins(0, 0, 0, 0);
    viewport->addWidget(new FormationViewport(editor_));
    inspector_ = new FormationInspector(editor_);
    panes->addWidget(list_panel_);
    panes->addWidget(viewport_slot_, 1);
    panes->addWidget(inspector_);
    loaded->addLayout(panes, 1);
    toolbar_ = new EditorToolbar(editor_);
    loaded->addWidget(toolbar_);
    bodies_->addWidget(loaded_);
    column->addWidget(bodies_, 1);

    auto* editor_layout = new QVBoxLayout(&editor_);
    editor_layout->setContentsMargins(0, 0, 0, 0);
    editor_layout->addWidget(this);

    connect(&editor_, &FormationEditor::changed, this, &EditorFrame::sync);
    connect(&editor_.document(), &FormationDocument::changed, this, &EditorFrame::sync);
    sync();
}

void EditorFrame::sync()
{
    const auto& document = editor_.document();
    banner_->setVisible(document.file_changed());
    const auto& state = document.load_state();
    switch (state.kind) {
    case editor::LoadState::Kind::Loading:
        bodies_->setCurrentIndex(0);
        break;
    case editor::LoadState::Kind::Failed:
        failed_->set_error(QString::fromStdString(state.error));
        bodies_->setCurrentIndex(1);
        break;
    case editor::LoadState::Kind::Loaded:
        bodies_->setCurrentWidget(loaded_);
        break;
    }
    list_panel_->sync();
    inspector_->sync();
    toolbar_->sync();
    // Rows, tool fields and section bodies come and go with the state; Tab follows them in reading order.
    ui::order_tab_chain(*window());
}

} // namespace corvel::formation_editor
