#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace corvel::formation_editor {

class BalanceSection;
class CollapsibleSection;
class FormationEditor;
class PatternSection;
class ProbesSection;
class TransformSection;

// The 360 px right pane: the selected formation in five collapsible sections (Formation with its name and the
// duplicate and delete buttons, Probes, Transform, Pattern, Balance), scrolling when taller than the pane; a hint
// when nothing is selected. The name field types into the selected formation.
class FormationInspector final : public QFrame {
    Q_OBJECT

public:
    explicit FormationInspector(FormationEditor& editor, QWidget* parent = nullptr);

    void sync();

private:
    void show_name();

    FormationEditor& editor_;
    QLineEdit* name_input_;
    QStackedLayout* faces_;
    CollapsibleSection* formation_;
    ProbesSection* probes_;
    TransformSection* transform_;
    PatternSection* pattern_;
    BalanceSection* balance_;
};

} // namespace corvel::formation_editor
