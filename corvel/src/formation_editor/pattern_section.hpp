#pragma once

#include <QWidget>

class QLineEdit;

namespace corvel::ui {
class ChipStrip;
class TextButton;
} // namespace corvel::ui

namespace corvel::formation_editor {

class CollapsibleSection;
class RefusalNote;
class FormationEditor;

// The Pattern section: kind, spread, axis and scan range of a generated formation of eight probes, and Apply,
// which replaces the selected formation's probes.
class PatternSection final : public QWidget {
    Q_OBJECT

public:
    explicit PatternSection(FormationEditor& editor);

    void sync();

private:
    // Replaces the selected formation's probes by the pattern; a spread that does not parse does nothing, one that
    // puts a probe beyond the coordinate bound is refused with the reason.
    void apply();

    FormationEditor& editor_;
    CollapsibleSection* section_;
    QLineEdit* spread_;
    ui::ChipStrip* kinds_;
    ui::ChipStrip* axes_;
    ui::TextButton* range_;
    RefusalNote* refused_;
};

} // namespace corvel::formation_editor
