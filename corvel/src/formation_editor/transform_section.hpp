#pragma once

#include <QWidget>

#include <array>

namespace corvel::ui {
class ChipStrip;
}

namespace corvel::formation_editor {

class CollapsibleSection;
class FormationEditor;

// The Transform section: the tool strip (Scale, Rotate, Mirror, Move), the chosen tool's rows and Apply, which
// changes every probe of the selected formation at once. The tools' texts stay in the editor's inputs.
class TransformSection final : public QWidget {
    Q_OBJECT

public:
    explicit TransformSection(FormationEditor& editor);

    void sync();

private:
    FormationEditor& editor_;
    CollapsibleSection* section_;
    ui::ChipStrip* tools_;
    ui::ChipStrip* rotate_axes_;
    ui::ChipStrip* mirror_axes_;
    ui::ChipStrip* directions_;
    // The rows of each tool, by its value.
    std::array<QWidget*, 4> tool_rows_{};
};

} // namespace corvel::formation_editor
