#pragma once

#include <QWidget>

class QStackedWidget;

namespace corvel::editor {
class FileChangedBanner;
class LoadFailedBody;
} // namespace corvel::editor

namespace corvel::formation_editor {

class EditorToolbar;
class FormationEditor;
class FormationInspector;
class FormationListPanel;

// What the editor shows: the file-changed banner, then the body of its load state: the loading text, the failure
// with Retry, or the three panes (list 232 px, the 3-D view filling the rest, the inspector 360 px) above the
// toolbar. It syncs itself on every change of the editor.
class EditorFrame final : public QWidget {
    Q_OBJECT

public:
    explicit EditorFrame(FormationEditor& editor);

    FormationListPanel& list_panel() const { return *list_panel_; }
    // The centre pane, where the 3-D view goes; it takes the width the side panes leave.
    QWidget& viewport_slot() const { return *viewport_slot_; }
    FormationInspector& inspector() const { return *inspector_; }

private:
    void sync();

    FormationEditor& editor_;
    editor::FileChangedBanner* banner_;
    QStackedWidget* bodies_;
    editor::LoadFailedBody* failed_;
    QWidget* loaded_;
    FormationListPanel* list_panel_;
    QWidget* viewport_slot_;
    FormationInspector* inspector_;
    EditorToolbar* toolbar_;
};

} // namespace corvel::formation_editor
