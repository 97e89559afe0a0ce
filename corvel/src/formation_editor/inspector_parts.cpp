/*
 * Builds the collapsible sections, the refusal line and the small field widgets that the
 * inspector's tools are put together from. A section keeps no open or closed state of its own: its
 * header passes a click or key press to the editor, and sync() reads the editor's collapsed set
 * back into the body and the chevron. The refusal line keeps a copy of the formations it was given
 * over and compares later changes with it, so it can tell when it is out of date. The builder
 * functions return widgets without a parent, which the caller has to place in a layout.
 */
#include "formation_editor/inspector_parts.hpp"

#include "formation_editor/formation_editor.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/focus_ring.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/number_field.hpp"
#include "ui/option_chips.hpp"
#include "ui/plain_labels.hpp"
#include "ui/scroll_into_view.hpp"
#include "ui/style_sheet.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace corvel::formation_editor {
namespace {

constexpr int LABEL_WIDTH = 72;
constexpr int UNIT_WIDTH = 18;
constexpr int EXTRA_SMALL_INPUT_HEIGHT = 24;

// The header's whole row is the toggle, by a click or by Space or Enter once Tab reached it; it tells its section
// when the pointer enters or leaves.
class SectionHeader final : public QFrame {
public:
    SectionHeader(std::function<void()> clicked, std::function<void(bool)> hovered)
        : clicked_(std::move(clicked)), hovered_(std::move(hovered))
    {
        // Tab alone gives the header the focus; a click toggles the section without bringing up
        // the focus ring.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const auto key = event->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
            // Other keys go to the base class, which leaves them unhandled so that they can travel
            // on to the parent widgets.
            QFrame::keyPressEvent(event);
            return;
        }
        clicked_();
    }
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        ui::paint_focus_ring(painter, rect(), 4);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QFrame::focusInEvent(event);
        // The ring is drawn only while hasFocus() holds, so both focus events ask for a repaint.
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QFrame::focusOutEvent(event);
        update();
    }
    // Accepting the press makes Qt send the matching release here; an ignored press would pass to
    // the parent along with its release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The toggle happens on release and only inside the header, so a press can still be called
        // off by dragging away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }
    void enterEvent(QEnterEvent*) override { hovered_(true); }
    void leaveEvent(QEvent*) override { hovered_(false); }

private:
    std::function<void()> clicked_;
    std::function<void(bool)> hovered_;
};

// Takes every press in it, so a click beside a trailing control does not reach the header below.
class TrailingSlot final : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

CollapsibleSection::CollapsibleSection(FormationEditor& editor, InspectorSection id, const QString& title,
                                       QWidget* trailing)
    : editor_(editor), id_(id)
{
    const auto number = QString::number(static_cast<int>(id));
    setObjectName(QStringLiteral("inspector-section-") + number);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The click only changes the editor's set. Nothing in the section moves until sync() is
    // called, whereas hovering is local state and redraws the header at once.
    header_ = new SectionHeader([this] { editor_.toggle_section(static_cast<std::uint8_t>(id_)); },
                                [this](bool over) {
                                    hovered_ = over;
                                    sync_header();
                                });
    header_->setProperty("role", "header-bar");
    header_->setAttribute(Qt::WA_StyledBackground);
    header_->setAttribute(Qt::WA_Hover);
    header_->setObjectName(QStringLiteral("section-") + number);
    header_->setFixedHeight(ui::HEADER_BAR_HEIGHT);
    header_->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(ui::rem(1), 0, ui::rem(1), 0);
    row->setSpacing(ui::rem(0.5));
    auto* group = new QHBoxLayout;
    group->setSpacing(ui::rem(0.375));
    chevron_ = new QLabel;
    chevron_->setFixedSize(ui::ICON_SIZE_XSMALL, ui::ICON_SIZE_XSMALL);
    group->addWidget(chevron_);
    title_ = ui::caption(title);
    ui::set_text_size(*title_, ui::SMALL_TEXT_PX, QFont::Medium);
    group->addWidget(title_);
    row->addLayout(group);
    row->addStretch(1);
    if (trailing != nullptr) {
        auto* slot = new TrailingSlot;
        slot->setObjectName(QStringLiteral("section-trailing-") + number);
        // Children inherit the header's pointing hand; the arrow shows that a click in this slot
        // does not toggle the section.
        slot->setCursor(Qt::ArrowCursor);
        auto* slot_row = new QHBoxLayout(slot);
        slot_row->setContentsMargins(0, 0, 0, 0);
        slot_row->addWidget(trailing);
        row->addWidget(slot);
    }
    column->addWidget(header_);

    body_ = new QWidget;
    body_layout_ = new QVBoxLayout(body_);
    body_layout_->setContentsMargins(0, 0, 0, 0);
    body_layout_->setSpacing(0);
    column->addWidget(body_);
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &CollapsibleSection::sync_header);
    // Has to come last: it writes to the body, the chevron and the title, which must all exist by
    // then.
    sync();
}

bool CollapsibleSection::collapsed() const
{
    return editor_.choices().collapsed_sections.contains(static_cast<std::uint8_t>(id_));
}

void CollapsibleSection::sync()
{
    body_->setVisible(!collapsed());
    sync_header();
}

// The chevron is a pixmap painted in a fixed colour, so it has to be made again whenever the hover
// state, the theme or the collapsed state changes. The title takes the same tone.
void CollapsibleSection::sync_header()
{
    const auto& colours = ui::theme();
    const auto& tone = hovered_ ? colours.foreground : colours.muted_foreground;
    chevron_->setPixmap(ui::icon_pixmap(collapsed() ? "icons/chevron-right.svg" : "icons/chevron-down.svg", tone,
                                        ui::ICON_SIZE_XSMALL, devicePixelRatioF()));
    set_style_sheet(*title_, QStringLiteral("color: %1;").arg(ui::css(tone)));
}

RefusalNote::RefusalNote(const FormationDocument& document, const QString& id) : document_(document)
{
    setObjectName(id);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    ui::set_text_size(*this, ui::SMALL_TEXT_PX);
    hide();
    sync_colour();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &RefusalNote::sync_colour);
    // A replaced document clears the refusal without any comparison, even if the new formations
    // equal the old ones.
    connect(&document, &FormationDocument::replaced, this, &RefusalNote::clear);
    // Typing and scrubbing change the formations without replacing them: the refusal goes with that change too.
    connect(&document, &FormationDocument::changed, this, [this] {
        // Compared by value, so a change signal that leaves the formations equal to the stored
        // copy keeps the refusal on show.
        if (refused_over_ && *refused_over_ != document_.formations())
            clear();
    });
}

void RefusalNote::refuse(QLineEdit* field)
{
    // Takes the error mark off the field of an earlier refusal first; otherwise two fields could
    // stay marked when the second refusal names another one.
    clear();
    const auto reason = translate("formationEditor.beyondBound");
    setText(reason);
    // Shown before scrolling, because a hidden label takes up no room in its layout and there
    // would be no place to scroll to.
    show();
    refused_over_ = document_.formations();
    ui::scroll_into_view(*this);
    field_ = field;
    if (field_) {
        ui::set_style_property(*field_, "invalid", true);
        field_->setToolTip(reason);
    }
}

void RefusalNote::clear()
{
    hide();
    refused_over_.reset();
    // The guarded pointer turns null if the field was destroyed in the meantime, and it is also
    // null when the refusal named no field. Calling this with nothing refused is harmless.
    if (field_) {
        ui::set_style_property(*field_, "invalid", false);
        field_->setToolTip({});
    }
    field_.clear();
}

void RefusalNote::sync_colour()
{
    set_style_sheet(*this, QStringLiteral("color: %1;").arg(ui::css(ui::theme().danger)));
}

// The caller reaches the row's layout through the returned widget and appends its controls after
// the label. A label too long for the fixed width wraps and makes the row taller, so the controls
// still start in one line.
QWidget* labeled_field_row(const QString& label)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(ui::rem(1), ui::rem(0.25), ui::rem(1), ui::rem(0.25));
    layout->setSpacing(ui::rem(0.5));
    auto* text = new QLabel(label);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFixedWidth(LABEL_WIDTH);
    ui::set_text_tone(*text, ui::TextTone::Muted);
    ui::set_text_size(*text, ui::SMALL_TEXT_PX);
    layout->addWidget(text);
    return row;
}

QLabel* unit_suffix(const QString& unit)
{
    auto* label = new QLabel(unit);
    label->setTextFormat(Qt::PlainText);
    ui::set_text_tone(*label, ui::TextTone::Muted);
    // The size is set before the width is measured, since the measure uses this label's own font.
    // If "km" takes 21 px the suffix becomes 22 px wide; if it takes 15 px, UNIT_WIDTH wins.
    ui::set_text_size(*label, ui::SMALL_TEXT_PX);
    // Every suffix is as wide as the widest, so the fields of all rows end in one line.
    label->setFixedWidth(std::max(UNIT_WIDTH, label->fontMetrics().horizontalAdvance(QStringLiteral("km")) + 1));
    return label;
}

// One label for each entry of the table, so a chip's index is also the index of its option there.
QStringList axis_chip_labels()
{
    QStringList labels;
    for (const auto& option : AXIS_OPTIONS)
        labels << ui::from_utf8(option.plus) + QLatin1Char('/') + ui::from_utf8(option.minus);
    return labels;
}

QWidget* field_cell(QWidget& input)
{
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    input.setFixedHeight(EXTRA_SMALL_INPUT_HEIGHT);
    input.setMinimumWidth(0);
    layout->addWidget(&input);
    // Ignored drops the input's preferred width from the layout's reckoning, so a long text cannot
    // widen the row; together with the zero minimum width it lets the cell shrink with the pane.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return cell;
}

void show_chosen_chip(ui::ChipStrip& strip, int index)
{
    const auto shown = strip.property("chosen-chip");
    // The last index is kept as a property on the strip itself. Validity is checked first because
    // an unset property also converts to 0, and the first call with index 0 would then be skipped.
    if (shown.isValid() && shown.toInt() == index)
        return;
    strip.setProperty("chosen-chip", index);
    strip.set_selected(index);
}

void show_field_text(QLineEdit& field, const QString& text)
{
    field.setText(text);
    // setText leaves the cursor at the end, which scrolls a long text to its tail. In a focused
    // field the cursor is not sent back to the start, where it would get in the way of typing.
    if (!field.hasFocus())
        field.setCursorPosition(0);
}

QLineEdit* tool_input(const char* id, const QString& text)
{
    auto* input = new ui::NumberField(text);
    input->setObjectName(QString::fromUtf8(id));
    return input;
}

void set_style_sheet(QWidget& widget, const QString& sheet)
{
    if (widget.styleSheet() != sheet)
        widget.setStyleSheet(sheet);
}

} // namespace corvel::formation_editor
