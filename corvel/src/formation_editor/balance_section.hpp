#pragma once

#include <QWidget>

namespace corvel::ui {
class ElidedLabel;
class TextButton;
} // namespace corvel::ui

namespace corvel::formation_editor {

class CollapsibleSection;
class RefusalNote;
class FormationEditor;

// The Balance section: whether the formation launches as drawn (its mean position within half a kilometre of the
// origin) or how far it shifts, and the Balance button, enabled only while it is off-centre. The info mark in the
// header explains why.
class BalanceSection final : public QWidget {
    Q_OBJECT

public:
    explicit BalanceSection(FormationEditor& editor);

    void sync();

private:
    FormationEditor& editor_;
    CollapsibleSection* section_;
    QWidget* dot_;
    ui::ElidedLabel* message_;
    ui::TextButton* balance_;
    RefusalNote* refused_;
};

} // namespace corvel::formation_editor
