#pragma once

#include <QWidget>

#include <array>
#include <cstddef>

class QLineEdit;

namespace corvel::ui {
class ChipStrip;
}

namespace corvel::formation_editor {

class CollapsibleSection;
class RefusalNote;
class FormationEditor;

// The Transform section: the tool strip (Scale, Rotate, Mirror, Move), the chosen tool's rows and Apply, which
// changes every probe of the selected formation at once. The tools' fields keep their texts while other tools are
// chosen.
class TransformSection final : public QWidget {
    Q_OBJECT

public:
    explicit TransformSection(FormationEditor& editor);

    void sync();

private:
    // Runs the chosen tool on the selected formation; a field that does not parse stops it, a result beyond the
    // coordinate bound is refused with the reason.
    void apply();

    FormationEditor& editor_;
    CollapsibleSection* section_;
    QLineEdit* factor_;
    QLineEdit* degrees_;
    QLineEdit* distance_;
    ui::ChipStrip* tools_;
    ui::ChipStrip* rotate_axes_;
    ui::ChipStrip* mirror_axes_;
    ui::ChipStrip* directions_;
    // The rows of each tool, by its value.
    std::array<QWidget*, 4> tool_rows_{};
    RefusalNote* refused_;
    std::size_t shown_tool_ = 0;
};

} // namespace corvel::formation_editor
