#pragma once

#include <QWidget>

namespace corvel::formation_editor {

class EditorToolbar;
class FormationEditor;
class FormationInspector;
class FormationListPanel;

// The editor face of the formation editor: the three panes (list 232 px, the 3-D view filling the rest, the
// inspector 360 px) above the toolbar. It syncs its views on every change of the editor and of its document.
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

    FormationListPanel* list_panel_;
    QWidget* viewport_slot_;
    FormationInspector* inspector_;
    EditorToolbar* toolbar_;
};

} // namespace corvel::formation_editor
