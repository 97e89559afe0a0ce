#pragma once

#include <QWidget>

#include <array>
#include <cstddef>

class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::formation_editor {

class CollapsibleSection;
class RefusalNote;
class FormationEditor;
class ProbeRow;

// The Probes section: the axis header with the all-ranges menu, a row per probe (its number, which toggles the
// selection, its three coordinate inputs and its range menu), the note offering to fill a formation of fewer than
// eight probes, and the input hint. There are inputs for eight probes: a formation read with more shows rows for its
// first eight and keeps the rest untouched.
class ProbesSection final : public QWidget {
    Q_OBJECT

public:
    explicit ProbesSection(FormationEditor& editor);

    void sync();

private:
    FormationEditor& editor_;
    CollapsibleSection* section_;
    std::array<ProbeRow*, 8> rows_{};
    QWidget* note_;
    QLabel* note_text_;
    RefusalNote* refused_;
    ui::TextButton* fill_;
};

} // namespace corvel::formation_editor
