#pragma once

#include "formation_editor/formation.hpp"
#include "formation_editor/tool_choices.hpp"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace corvel::ui {
class ChipStrip;
}

// The pieces every inspector section is made of: the collapsible section with its header, the labelled field row
// and the unit suffix.
namespace corvel::formation_editor {

class FormationDocument;
class FormationEditor;

// One collapsible section: a 36 px header (chevron and upper-case title, element id "section-<id>") whose click
// toggles the section, an optional trailing slot ("section-trailing-<id>") whose clicks never do, and the body,
// shown only while the section is expanded.
class CollapsibleSection final : public QWidget {
    Q_OBJECT

public:
    CollapsibleSection(FormationEditor& editor, InspectorSection id, const QString& title, QWidget* trailing = nullptr);

    // The caller fills the body.
    QVBoxLayout& body() const { return *body_layout_; }
    bool collapsed() const;
    // Shows or hides the body after the editor's collapsed set.
    void sync();

private:
    void sync_header();

    FormationEditor& editor_;
    InspectorSection id_;
    QFrame* header_;
    QLabel* chevron_;
    QLabel* title_;
    QWidget* body_;
    QVBoxLayout* body_layout_;
    bool hovered_ = false;
};

// The line under a tool that says why it refused a change: a probe would lie beyond the coordinate bound. It is
// scrolled into view as it is given; the tool field the change was read from, when there is one, carries the error
// border meanwhile. Both go with the next change of the formations however it is made (typed, scrubbed, by a tool),
// with another selection, or when clear() is called (the field was edited).
class RefusalNote final : public QLabel {
public:
    RefusalNote(const FormationDocument& document, const QString& id);

    void refuse(QLineEdit* field);
    void clear();

private:
    void sync_colour();

    const FormationDocument& document_;
    QPointer<QLineEdit> field_;
    // The formations the refusal was given over, while it shows.
    std::optional<std::vector<Formation>> refused_over_;
};

// A row of a 72 px muted label followed by the controls the caller appends.
QWidget* labeled_field_row(const QString& label);

// The 18 px muted unit after a field ("km", "×", "°"; empty keeps the column).
QLabel* unit_suffix(const QString& unit);

// "N/S", "W/E", "U/D": the axis chips' labels in the order of AXIS_OPTIONS.
QStringList axis_chip_labels();

// A field cell that takes the free width of its row holding `input` at the kit's extra-small height.
QWidget* field_cell(QWidget& input);

// Shows chip `index` as chosen; a strip already showing it is left alone (the inspector syncs on every keystroke).
void show_chosen_chip(ui::ChipStrip& strip, int index);

// Shows `text` in a field the editor rewrites; a field without the focus shows the start of a text wider than
// itself, not its end.
void show_field_text(QLineEdit& field, const QString& text);

// A number field of the tools' settings, starting with `text`.
QLineEdit* tool_input(const char* id, const QString& text);

// Gives `widget` the style sheet `sheet` unless it has it already (a new sheet re-polishes the widget).
void set_style_sheet(QWidget& widget, const QString& sheet);

} // namespace corvel::formation_editor
