#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace corvel::formation_editor {

class EditorToolbar;
class FormationEditor;
class FormationInspector;
class FormationListPanel;

// The editor face of the formation editor: the three panes (list 232 px, the 3-D view filling the rest, the
// inspector 360 px) above the toolbar, built by its parts after the window's first frame. Once built, it syncs its
// views on every change of the editor and of its document.
class EditorFrame final : public QWidget {
    Q_OBJECT

public:
    explicit EditorFrame(FormationEditor& editor);

    // The steps that build the panes and the toolbar, in order; the views below exist once the last has run.
    std::vector<std::function<void()>> parts();

    FormationListPanel& list_panel() const { return *list_panel_; }
    // The centre pane, where the 3-D view goes; it takes the width the side panes leave.
    QWidget& viewport_slot() const { return *viewport_slot_; }
    FormationInspector& inspector() const { return *inspector_; }

private:
    void sync();

    FormationEditor& editor_;
    QVBoxLayout* column_;
    QHBoxLayout* panes_;
    FormationListPanel* list_panel_ = nullptr;
    QWidget* viewport_slot_ = nullptr;
    FormationInspector* inspector_ = nullptr;
    EditorToolbar* toolbar_ = nullptr;
};

} // namespace corvel::formation_editor
