/*
 * Builds the inspector controls for generating a probe pattern and sends their values to the
 * document. The kind, axis and range live in the editor's choices: picks go there through the
 * editor's methods, and sync reads them back onto the chips and the range button. The spread is
 * kept only as text in its field and is parsed when the apply button is clicked. The apply step
 * then combines both sources into one apply_pattern call and shows a refusal note if that returns
 * false.
 */
#include "formation_editor/pattern_section.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector_parts.hpp"
#include "formation_editor/range_menus.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"
#include "ui/menu_items.hpp"
#include "ui/metrics.hpp"
#include "ui/option_chips.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace corvel::formation_editor {
namespace {

constexpr int PATTERN_RANGE_BUTTON_WIDTH = 96;

QString range_label(double range)
{
    return format_number(range) + QStringLiteral(" AU");
}

} // namespace

PatternSection::PatternSection(FormationEditor& editor) : editor_(editor)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    section_ = new CollapsibleSection(editor_, InspectorSection::Pattern, translate("formationEditor.pattern"));
    outer->addWidget(section_);
    auto& body = section_->body();
    // The callbacks below hold this guarded pointer, which turns null when the editor is
    // destroyed; the plain editor_ reference could not tell them that.
    const QPointer<FormationEditor> handle(&editor_);

    auto* kind_row = new QWidget;
    auto* kind_layout = new QHBoxLayout(kind_row);
    kind_layout->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), ui::rem(0.375));
    QStringList kinds;
    // The order of these names must follow PatternKind: pattern_kind_picked casts the chip's index
    // straight to that type, and sync casts it back to mark the chosen chip.
    for (const char* kind : {"pinpoint", "ring", "line", "sphere"})
        kinds << translate(std::string("formationEditor.patterns.") + kind);
    kinds_ = ui::option_chips(QStringLiteral("pattern-kind"), kinds, std::nullopt, [handle](int index) {
        if (!handle.isNull())
            handle->pattern_kind_picked(index);
    });
    kind_layout->addWidget(kinds_);
    body.addWidget(kind_row);

    auto* spread_row = labeled_field_row(translate("formationEditor.spread"));
    spread_ = tool_input("pattern-spread", QStringLiteral("500"));
    spread_row->layout()->addWidget(field_cell(*spread_));
    spread_row->layout()->addWidget(unit_suffix(QStringLiteral("km")));
    body.addWidget(spread_row);

    auto* axis_row = labeled_field_row(translate("formationEditor.axis"));
    axes_ = ui::option_chips(QStringLiteral("pattern-axis"), axis_chip_labels(), std::nullopt, [handle](int index) {
        if (!handle.isNull())
            handle->pattern_axis_picked(index);
    });
    axis_row->layout()->addWidget(axes_);
    body.addWidget(axis_row);

    auto* range_row = labeled_field_row(translate("formationEditor.range"));
    auto* range_cell = new QWidget;
    // Ignored drops the cell's own width hint, so the row's layout decides how wide it gets; the
    // stretch after the button takes up the rest.
    range_cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* range_layout = new QHBoxLayout(range_cell);
    range_layout->setContentsMargins(0, 0, 0, 0);
    range_ =
        new ui::TextButton(QStringLiteral("pattern-range"), {}, ui::ButtonStyle::Outline, ui::ButtonSize::ExtraSmall);
    range_->setFixedWidth(PATTERN_RANGE_BUTTON_WIDTH);
    // The current range is read when this callback runs, not when the section is built, so the
    // menu gets the range in force at that moment.
    ui::attach_drop_down_menu(*range_, [handle](QMenu& menu) {
        if (handle.isNull())
            return;
        const double current = handle->choices().pattern_range;
        fill_range_menu(menu, offered_ranges(current), current, [handle](double range) {
            if (!handle.isNull())
                handle->set_pattern_range(range);
        });
    });
    range_layout->addWidget(range_);
    range_layout->addStretch(1);
    range_row->layout()->addWidget(range_cell);
    range_row->layout()->addWidget(unit_suffix({}));
    body.addWidget(range_row);

    auto* apply_block = new QWidget;
    auto* apply_layout = new QVBoxLayout(apply_block);
    apply_layout->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.75));
    apply_layout->setSpacing(ui::rem(0.5));
    auto* apply = new ui::TextButton(QStringLiteral("apply-pattern"), translate("formationEditor.applyPattern"),
                                     ui::ButtonStyle::Outline, ui::ButtonSize::Small);
    apply->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(apply, &QPushButton::clicked, this, &PatternSection::apply);
    apply_layout->addWidget(apply);
    refused_ = new RefusalNote(editor_.document(), QStringLiteral("pattern-refused"));
    apply_layout->addWidget(refused_);
    // textEdited fires for typing but not for setText, so this clears the note on the user's own
    // edits and not on text set from code.
    connect(spread_, &QLineEdit::textEdited, refused_, &RefusalNote::clear);
    auto* hint = new QLabel(translate("formationEditor.patternHint"));
    hint->setObjectName(QStringLiteral("pattern-hint"));
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    ui::set_text_size(*hint, 10);
    // The colour is written into the style sheet as text, so it must be built again each time the
    // theme changes.
    const auto sync_hint = [hint] {
        hint->setStyleSheet(
            QStringLiteral("color: %1;").arg(ui::css(ui::with_alpha(ui::theme().muted_foreground, 0.8))));
    };
    sync_hint();
    connect(&ui::Theme::instance(), &ui::Theme::changed, hint, sync_hint);
    apply_layout->addWidget(hint);
    body.addWidget(apply_block);
    // Runs last because it uses the section, both chip strips and the range button, which must
    // exist by now.
    sync();
}

void PatternSection::apply()
{
    const auto spread = parse_distance(spread_->text());
    if (!spread)
        return;
    const auto& choices = editor_.choices();
    if (!editor_.document().apply_pattern(choices.pattern_kind, *spread, choices.pattern_axis, choices.pattern_range))
        refused_->refuse(spread_);
}

// Only reads the choices and updates the widgets, and leaves the spread text alone, so it can run
// after a change without disturbing what is being typed there.
void PatternSection::sync()
{
    section_->sync();
    const auto& choices = editor_.choices();
    show_chosen_chip(*kinds_, static_cast<int>(choices.pattern_kind));
    show_chosen_chip(*axes_, axis_chip(choices.pattern_axis));
    const auto label = range_label(choices.pattern_range);
    if (range_->text() != label)
        range_->set_label(label);
}

} // namespace corvel::formation_editor
