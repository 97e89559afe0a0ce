/*
 * Shows the selected formation's probes as a table of editable rows, with a column header, a range
 * menu for all probes and a note that offers to fill missing ones. Rows are made once and kept;
 * each knows its probe only by number and looks it up in the document whenever it reads a value.
 * Edits go straight to the document. Two refresh paths come back: sync updates visibility,
 * selection and ranges, while the document's replaced and probe_replaced signals rewrite the
 * coordinate texts. One refusal note is shared by all the rows.
 */
#include "formation_editor/probes_section.hpp"

#include "editor/field_undo_keys.hpp"
#include "formation_editor/coordinate_field_filter.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector_parts.hpp"
#include "formation_editor/range_menus.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/field_value.hpp"
#include "ui/menu_items.hpp"
#include "ui/metrics.hpp"
#include "ui/number_field.hpp"
#include "ui/plain_labels.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace corvel::formation_editor {
namespace {

constexpr int TINY_TEXT_PX = 10;
constexpr int PROBE_RANGE_BUTTON_WIDTH = 60;
// The header and the rows build their cells from these same columns, which keeps the headings
// above their fields.
const ui::TableColumn NUMBER_COLUMN{24.0f, false};
const ui::TableColumn COORDINATE_COLUMN{std::nullopt, false};
const ui::TableColumn RANGE_COLUMN{64.0f, false};

// The probe's number: a click toggles its selection.
class ProbeNumber final : public QLabel {
public:
    explicit ProbeNumber(std::function<void()> clicked) : clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press stops it from passing on to the row and the widgets around it; the click
    // itself counts on release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

} // namespace

// One probe's row. Its look follows the editor: tinted with a blue bar while selected, muted while the probe is
// hovered here or in the 3-D view; the pointer entering and leaving it lights its probe.
class ProbeRow final : public QFrame {
public:
    ProbeRow(FormationEditor& editor, RefusalNote& refused, std::size_t probe) : editor_(editor), probe_(probe)
    {
        setObjectName(QStringLiteral("probe-row-%1").arg(probe));
        auto* cells = new QHBoxLayout(this);
        cells->setContentsMargins(ui::rem(1), 3, ui::rem(1), 3);
        cells->setSpacing(ui::rem(0.25));
        number_ = new ProbeNumber([this] { editor_.document().toggle_probe_selected(probe_); });
        number_->setObjectName(QStringLiteral("probe-index-%1").arg(probe));
        // Probes are counted from 0 in code and from 1 on screen, padded to two digits: probe 0
        // shows 01.
        number_->setText(QStringLiteral("%1").arg(probe + 1, 2, 10, QLatin1Char('0')));
        number_->setFont(ui::monospace_font(TINY_TEXT_PX));
        cells->addWidget(ui::table_cell(NUMBER_COLUMN, number_));
        for (std::size_t column = 0; column < AXIS_OPTIONS.size(); ++column) {
            const auto axis = AXIS_OPTIONS[column].axis;
            auto* input = new ui::NumberField;
            input->setObjectName(
                QStringLiteral("probe-%1-%2").arg(probe).arg(QString::fromUtf8(axis_letter(axis).data(), 1)));
            input->setFont(ui::monospace_font(ui::SMALL_TEXT_PX));
            // The callbacks look the probe up by number on each use instead of holding a pointer
            // to it, so they survive the document replacing its probes. A missing probe reads as
            // nullopt.
            ui::bind_field_value<double>(
                *input, {parse_coordinate, [this, axis] { return coordinate_now(axis); },
                         [this, axis](double km) { editor_.document().set_coordinate(probe_, axis, km); },
                         [this] { show_coordinates(); }});
            // A distance past the bound says why it is refused; the binding marks every refused text.
            connect(input, &QLineEdit::textEdited, &refused, [&refused](const QString& text) {
                // parse_distance accepts numbers that parse_coordinate turns down for their size,
                // so the pair of tests separates too far from unreadable. Unreadable text clears
                // the note, as does a valid coordinate.
                if (parse_distance(text) && !parse_coordinate(text))
                    refused.refuse(nullptr);
                else
                    refused.clear();
            });
            new editor::FieldUndoKeys(*input);
            input->installEventFilter(new CoordinateFieldFilter(editor_, refused, probe, axis, input));
            cells->addWidget(ui::table_cell(COORDINATE_COLUMN, field_cell(*input)), 1);
            // Kept in the order of AXIS_OPTIONS, which show_coordinates relies on when it writes
            // each axis to its field.
            inputs_[column] = input;
        }
        range_ = new ui::TextButton(QStringLiteral("range-%1").arg(probe), {}, ui::ButtonStyle::Outline,
                                    ui::ButtonSize::ExtraSmall);
        range_->setFixedWidth(PROBE_RANGE_BUTTON_WIDTH);
        // The row outlives its probe, so the number is checked against the current formation
        // before the range is read; leaving early adds no entries to the menu.
        ui::attach_drop_down_menu(*range_, [this, editor = QPointer<FormationEditor>(&editor_)](QMenu& menu) {
            const auto* formation = editor_.document().selected_formation();
            if (formation == nullptr || probe_ >= formation->probes.size())
                return;
            const double current = formation->probes[probe_].range;
            // The pick handler captures the probe's number and a guarded pointer to the editor,
            // not the row, so it doesn't depend on the row still existing.
            fill_range_menu(menu, offered_ranges(current), current, [editor, probe = probe_](double range) {
                if (!editor.isNull())
                    editor->document().set_probe_range(probe, range);
            });
        });
        cells->addWidget(ui::table_cell(RANGE_COLUMN, range_));
        // The number's colour is stored in a style sheet and must be rewritten for a new theme;
        // sync also schedules the repaint of the row's background.
        connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { sync(); });
    }

    // The three fields show the probe's coordinates, or nothing when the formation has no such probe.
    void show_coordinates()
    {
        const auto* probe = shown_probe();
        for (std::size_t column = 0; column < AXIS_OPTIONS.size(); ++column)
            show_field_text(*inputs_[column], probe != nullptr
                                                  ? format_number(coordinate(*probe, AXIS_OPTIONS[column].axis))
                                                  : QString());
    }

    // Leaves the coordinate fields alone, so a change of selection or hover cannot overwrite a
    // number being typed; show_coordinates rewrites those on the document's own signals.
    void sync()
    {
        const bool selected = editor_.document().selected_probe() == probe_;
        set_style_sheet(
            *number_,
            QStringLiteral("color: %1;").arg(ui::css(selected ? ui::ACCENTS.blue : ui::theme().muted_foreground)));
        const auto* formation = editor_.document().selected_formation();
        if (formation != nullptr && probe_ < formation->probes.size()) {
            const auto label = format_number(formation->probes[probe_].range);
            if (range_->text() != label)
                range_->set_label(label);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Layers go on from the bottom: the blue tint, the muted layer, then the 3 px bar last so
        // that it keeps its full colour. On a selected row only the pointer over the row itself
        // adds the muted layer, not a hover coming from the document.
        if (editor_.document().selected_probe() == probe_) {
            auto tint = ui::ACCENTS.blue;
            tint.setAlphaF(0.1f);
            painter.fillRect(rect(), tint);
            if (underMouse())
                painter.fillRect(rect(), ui::with_alpha(ui::theme().muted, 0.6));
            painter.fillRect(QRect(0, 0, 3, height()), ui::ACCENTS.blue);
        }
        else if (editor_.document().hovered_probe() == probe_ || underMouse()) {
            painter.fillRect(rect(), ui::with_alpha(ui::theme().muted, 0.6));
        }
    }
    void enterEvent(QEnterEvent*) override { editor_.document().hover_probe_row(probe_, true); }
    void leaveEvent(QEvent*) override
    {
        editor_.document().hover_probe_row(probe_, false);
        // The drawing also depends on underMouse, which the document knows nothing of, so the row
        // repaints here even if the hovered probe didn't change.
        update();
    }

private:
    // The probe this row shows; null when the selected formation has none at its place.
    const Probe* shown_probe() const
    {
        // The pointer leads into the formation's own list, so it is good only until that list
        // changes; callers use it at once and do not store it.
        const auto* formation = editor_.document().selected_formation();
        return formation != nullptr && probe_ < formation->probes.size() ? &formation->probes[probe_] : nullptr;
    }

    std::optional<double> coordinate_now(Axis axis) const
    {
        const auto* probe = shown_probe();
        return probe != nullptr ? std::optional(coordinate(*probe, axis)) : std::nullopt;
    }

    FormationEditor& editor_;
    std::size_t probe_;
    // A ProbeNumber, named by its base: the file-local class has no name outside this file.
    QLabel* number_;
    std::array<QLineEdit*, 3> inputs_{};
    ui::TextButton* range_;
};

ProbesSection::ProbesSection(FormationEditor& editor) : editor_(editor)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    section_ = new CollapsibleSection(editor_, InspectorSection::Probes, translate("formationEditor.probes"));
    outer->addWidget(section_);
    auto& body = section_->body();

    auto* header = new QWidget;
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.25));
    header_row->setSpacing(ui::rem(0.25));
    header_row->addWidget(ui::table_cell(NUMBER_COLUMN, ui::empty_element()));
    for (const auto& option : AXIS_OPTIONS) {
        auto* heading = new QLabel(ui::from_utf8(option.plus) + QLatin1Char('/') + ui::from_utf8(option.minus));
        heading->setObjectName(ui::from_utf8(option.label_key));
        heading->setToolTip(translate(option.label_key));
        heading->setContentsMargins(ui::rem(0.5), 0, 0, 0);
        ui::set_text_tone(*heading, ui::TextTone::Muted);
        ui::set_text_size(*heading, TINY_TEXT_PX);
        header_row->addWidget(ui::table_cell(COORDINATE_COLUMN, heading), 1);
    }
    auto* all_ranges = new ui::TextButton(QStringLiteral("all-ranges"), QStringLiteral("AU \u25BE"),
                                          ui::ButtonStyle::Ghost, ui::ButtonSize::ExtraSmall);
    all_ranges->setFixedWidth(PROBE_RANGE_BUTTON_WIDTH);
    all_ranges->setToolTip(translate("formationEditor.setAllRanges"));
    ui::attach_drop_down_menu(*all_ranges, [editor = QPointer<FormationEditor>(&editor_)](QMenu& menu) {
        // The full fixed list is offered with no current value, because the probes may have
        // different ranges.
        const std::vector<double> ranges(PROBE_RANGES_AU.begin(), PROBE_RANGES_AU.end());
        fill_range_menu(menu, ranges, std::nullopt, [editor](double range) {
            if (!editor.isNull())
                editor->document().set_all_ranges(range);
        });
    });
    header_row->addWidget(ui::table_cell(RANGE_COLUMN, all_ranges));
    body.addWidget(header);

    // Created before the rows, which take it by reference, but added to the layout after them so
    // that it appears underneath.
    refused_ = new RefusalNote(editor_.document(), QStringLiteral("probes-refused"));
    refused_->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), 0);
    for (std::size_t probe = 0; probe < rows_.size(); ++probe) {
        rows_[probe] = new ProbeRow(editor_, *refused_, probe);
        body.addWidget(rows_[probe]);
    }
    body.addWidget(refused_);

    auto* note_holder = new QWidget;
    auto* note_margin = new QVBoxLayout(note_holder);
    note_margin->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), 0);
    auto* note_box = new QFrame;
    note_box->setObjectName(QStringLiteral("fewer-probes"));
    note_box->setAttribute(Qt::WA_StyledBackground);
    auto* note_row = new QHBoxLayout(note_box);
    note_row->setContentsMargins(ui::rem(0.75), ui::rem(0.5), ui::rem(0.75), ui::rem(0.5));
    note_row->setSpacing(ui::rem(0.5));
    note_text_ = new QLabel;
    note_text_->setObjectName(QStringLiteral("fewer-probes-text"));
    note_text_->setWordWrap(true);
    note_text_->setTextFormat(Qt::PlainText);
    ui::set_text_size(*note_text_, ui::SMALL_TEXT_PX);
    note_row->addWidget(note_text_, 1);
    fill_ = new ui::TextButton(QStringLiteral("fill-probes"), {}, ui::ButtonStyle::Outline, ui::ButtonSize::ExtraSmall);
    connect(fill_, &QPushButton::clicked, &editor_.document(), &FormationDocument::fill_probes);
    note_row->addWidget(fill_);
    note_margin->addWidget(note_box);
    body.addWidget(note_holder);
    // The outer holder is what sync hides, so the margins around the box disappear together with
    // it.
    note_ = note_holder;

    auto* hint = new QLabel(translate("formationEditor.inputHint"));
    hint->setObjectName(QStringLiteral("input-hint"));
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    hint->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), ui::rem(0.75));
    ui::set_text_size(*hint, TINY_TEXT_PX);
    body.addWidget(hint);

    const auto sync_colours = [this, note_box, hint] {
        const auto& colours = ui::theme();
        const auto& amber = colours.amber;
        // The selector names the box because QLabel is itself a QFrame: a bare QFrame rule would
        // also style the text inside. The name has to match the object name set above.
        note_box->setStyleSheet(QStringLiteral("QFrame#fewer-probes { background: %1; border-radius: 6px; }")
                                    .arg(ui::css(ui::with_alpha(amber, 0.1))));
        note_text_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::css(amber)));
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(ui::css(ui::with_alpha(colours.muted_foreground, 0.8))));
    };
    sync_colours();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, sync_colours);
    // A replaced document can change every probe, so all rows are rewritten, hidden ones included;
    // a row without a probe goes blank.
    connect(&editor_.document(), &FormationDocument::replaced, this, [this] {
        for (auto* row : rows_)
            row->show_coordinates();
    });
    connect(&editor_.document(), &FormationDocument::probe_replaced, this, [this](std::size_t probe) {
        if (probe < rows_.size())
            rows_[probe]->show_coordinates();
    });
    // The signals report later changes only, so the first texts must be written here.
    for (auto* row : rows_)
        row->show_coordinates();
    sync();
}

void ProbesSection::sync()
{
    section_->sync();
    const auto* formation = editor_.document().selected_formation();
    // Without a formation the count is 0, which hides all rows and reports eight missing probes.
    // With five probes, rows 0 to 4 show, the note names 5 and the button offers 3.
    const std::size_t count = formation != nullptr ? formation->probes.size() : 0;
    for (std::size_t probe = 0; probe < rows_.size(); ++probe) {
        rows_[probe]->setVisible(probe < count);
        if (probe < count)
            rows_[probe]->sync();
    }
    // The counts are unsigned, so the test keeps a count above the maximum from wrapping round to
    // a huge number.
    const std::size_t missing = count < MAX_PROBES ? MAX_PROBES - count : 0;
    note_->setVisible(missing > 0);
    if (missing > 0) {
        note_text_->setText(translate("formationEditor.fewerProbes", {{"count", QString::number(count)}}));
        fill_->set_label(translate("formationEditor.fillProbes", {{"count", QString::number(missing)}}));
    }
}

} // namespace corvel::formation_editor
