/*
 * Builds the Transform section and keeps it in step with the editor. A picked chip goes to the
 * editor, not to the widgets; sync then reads the editor's choices back and shows the matching
 * chips and rows. Apply parses the chosen tool's field and hands the number to the document, whose
 * refusal is shown in a note beside the button. The tool's numeric value links everything: it is
 * the chip index and the index of its rows.
 */
#include "formation_editor/transform_section.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector_parts.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"
#include "ui/metrics.hpp"
#include "ui/option_chips.hpp"
#include "ui/plain_labels.hpp"
#include "ui/text_button.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace corvel::formation_editor {
namespace {

// A column of the given rows, without spacing of its own.
QWidget* rows_of(std::initializer_list<QWidget*> rows)
{
    // The holder starts without a parent; the layout it is later added to gives it one, and the
    // rows become its children in the same way.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (auto* row : rows)
        column->addWidget(row);
    return holder;
}

// Takes the input by reference because the section keeps its own pointer to it for parsing; the
// row only places it between label and unit.
QWidget* field_row(const QString& label, QLineEdit& input, const QString& unit)
{
    auto* row = labeled_field_row(label);
    row->layout()->addWidget(field_cell(input));
    row->layout()->addWidget(unit_suffix(unit));
    return row;
}

QWidget* strip_row(const QString& label, ui::ChipStrip* strip)
{
    auto* row = labeled_field_row(label);
    row->layout()->addWidget(strip);
    return row;
}

} // namespace

// The order matters at the end: sync touches the chips, the rows and the refusal note, so all of
// them must exist before it runs.
TransformSection::TransformSection(FormationEditor& editor) : editor_(editor)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    section_ = new CollapsibleSection(editor_, InspectorSection::Transform, translate("formationEditor.transform"));
    outer->addWidget(section_);
    auto& body = section_->body();
    // The chips hold callbacks into the editor. QPointer turns null when the editor is destroyed,
    // so a late pick does nothing instead of calling a dead object.
    const QPointer<FormationEditor> handle(&editor_);
    // Turns one of the editor's pick methods into a callback that takes the chip index, so each
    // strip below needs to name only its method.
    const auto picker = [handle](void (FormationEditor::*pick)(int)) {
        return [handle, pick](int index) {
            if (!handle.isNull())
                (handle.data()->*pick)(index);
        };
    };

    auto* tool_row = new QWidget;
    auto* tool_layout = new QHBoxLayout(tool_row);
    tool_layout->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), ui::rem(0.375));
    // The strips are created with no chip chosen; the sync that ends the constructor marks the
    // current ones.
    tools_ = ui::option_chips(QStringLiteral("transform-tool"),
                              {translate("formationEditor.toolScale"), translate("formationEditor.rotate"),
                               translate("formationEditor.mirror"), translate("formationEditor.move")},
                              std::nullopt, picker(&FormationEditor::transform_tool_picked));
    tool_layout->addWidget(tools_);
    body.addWidget(tool_row);

    rotate_axes_ = ui::option_chips(QStringLiteral("rotate-axis"), axis_chip_labels(), std::nullopt,
                                    picker(&FormationEditor::rotate_axis_picked));
    mirror_axes_ = ui::option_chips(QStringLiteral("mirror-axis"), axis_chip_labels(), std::nullopt,
                                    picker(&FormationEditor::mirror_axis_picked));
    // Built from MOVE_DIRECTIONS in table order, so a chip's index is its row there. sync depends
    // on this when it asks move_direction_chip for the chip to mark.
    QStringList directions;
    for (const auto& direction : MOVE_DIRECTIONS)
        directions << ui::from_utf8(direction.label);
    directions_ = ui::option_chips(QStringLiteral("move-direction"), directions, std::nullopt,
                                   picker(&FormationEditor::move_direction_picked));

    factor_ = tool_input("scale-factor", QStringLiteral("2"));
    degrees_ = tool_input("rotate-degrees", QStringLiteral("45"));
    distance_ = tool_input("move-distance", QStringLiteral("1000"));
    // The entries must stay in the order of TransformTool's values, as sync shows the entry whose
    // index equals the chosen tool. Rotate and Move have two rows each, held together by rows_of
    // so that they appear and vanish as one.
    tool_rows_ = {
        field_row(translate("formationEditor.factor"), *factor_, QStringLiteral("\u00D7")),
        rows_of({strip_row(translate("formationEditor.axis"), rotate_axes_),
                 field_row(translate("formationEditor.degrees"), *degrees_, QStringLiteral("\u00B0"))}),
        strip_row(translate("formationEditor.axis"), mirror_axes_),
        rows_of({strip_row(translate("formationEditor.direction"), directions_),
                 field_row(translate("formationEditor.distance"), *distance_, QStringLiteral("km"))}),
    };
    for (auto* rows : tool_rows_)
        body.addWidget(rows);

    auto* apply_row = new QWidget;
    auto* apply_layout = new QVBoxLayout(apply_row);
    apply_layout->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.75));
    auto* apply = new ui::TextButton(QStringLiteral("apply-transform"), translate("formationEditor.apply"),
                                     ui::ButtonStyle::Outline, ui::ButtonSize::Small);
    apply->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(apply, &QPushButton::clicked, this, &TransformSection::apply);
    apply_layout->addWidget(apply);
    refused_ = new RefusalNote(editor_.document(), QStringLiteral("transform-refused"));
    apply_layout->addWidget(refused_);
    body.addWidget(apply_row);
    // textEdited fires for the user's typing but not for setText, so the note goes away once the
    // user starts to correct the value.
    for (auto* field : {factor_, degrees_, distance_})
        connect(field, &QLineEdit::textEdited, refused_, &RefusalNote::clear);
    sync();
}

// Three outcomes are possible: the document takes the change, the document refuses it and the note
// says why, or the text does not parse and nothing happens at all.
void TransformSection::apply()
{
    const auto& choices = editor_.choices();
    auto& document = editor_.document();
    // The field the value came from, for the note to refer to. It stays null for Mirror, which
    // reads no field; applied stays true there, so refuse is never given the null.
    QLineEdit* read = nullptr;
    bool applied = true;
    switch (choices.transform_tool) {
    case TransformTool::Scale:
        read = factor_;
        if (const auto factor = parse_number_input(*factor_))
            applied = document.scale(*factor);
        break;
    case TransformTool::Rotate:
        read = degrees_;
        if (const auto degrees = parse_number_input(*degrees_))
            applied = document.rotate(*degrees, choices.rotate_axis);
        break;
    case TransformTool::Mirror:
        document.mirror(choices.mirror_axis);
        break;
    case TransformTool::Move:
        read = distance_;
        if (const auto distance = parse_distance(distance_->text()))
            applied = document.move(*distance, choices.move_sign, choices.move_axis);
        break;
    }
    if (!applied)
        refused_->refuse(read);
}

void TransformSection::sync()
{
    section_->sync();
    const auto& choices = editor_.choices();
    const auto tool = static_cast<std::size_t>(choices.transform_tool);
    // The reason stands beside the tool that was refused.
    if (tool != shown_tool_)
        refused_->clear();
    // Stored after the comparison above, so the note is cleared only when the tool really changes
    // and survives a sync for other reasons.
    shown_tool_ = tool;
    for (std::size_t rows = 0; rows < tool_rows_.size(); ++rows)
        tool_rows_[rows]->setVisible(rows == tool);
    show_chosen_chip(*tools_, static_cast<int>(tool));
    show_chosen_chip(*rotate_axes_, axis_chip(choices.rotate_axis));
    show_chosen_chip(*mirror_axes_, axis_chip(choices.mirror_axis));
    // A direction is kept as a sign and an axis rather than as an index, so its chip is looked up:
    // sign -1 on axis X gives chip 3, "E".
    show_chosen_chip(*directions_, move_direction_chip(choices.move_sign, choices.move_axis));
}

} // namespace corvel::formation_editor
