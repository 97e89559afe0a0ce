/*
 * Shows one confirmation as a row that owns the widgets of both its collapsed and its expanded
 * form from the start; sync merely picks which of them are visible. The row does not remember
 * whether it is on or open. A left press or a request from the switch calls one of the two
 * handlers given at construction, and the owner answers by updating its own state and calling
 * sync. A new row therefore needs a sync before it is shown.
 */
#include "confirmations/confirmation_row.hpp"

#include "i18n/i18n.hpp"
#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/style_sheet.hpp"
#include "ui/switch.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace corvel::confirmations {
namespace {

// Holds the switch and keeps a press beside it from reaching the row, so switching never expands the row.
class PressStop final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A plain QWidget ignores a press, and Qt then offers it to the parent; accepting it ends its
    // way here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

const char* category_icon(ConfirmationCategory category)
{
    switch (category) {
    case ConfirmationCategory::Question:
        return "icons/message-circle-question-mark.svg";
    case ConfirmationCategory::Warning:
        return "icons/triangle-alert.svg";
    case ConfirmationCategory::Notice:
        return "icons/info.svg";
    case ConfirmationCategory::Welcome:
        return "icons/sparkles.svg";
    case ConfirmationCategory::Other:
        return "icons/inbox.svg";
    }
    // Reached only by a value that is none of the enumerators, which then gets the icon of Other.
    return "icons/inbox.svg";
}

// Both handlers are called without a test, so neither may be empty. The entry is read during
// construction and no reference to it is kept.
ConfirmationRow::ConfirmationRow(const ConfirmationEntry& entry, std::function<void()> on_press,
                                 std::function<void(bool on)> on_switch, QWidget* parent)
    : QFrame(parent), on_press_(std::move(on_press)), has_preview_(false), has_body_(entry.body.has_value())
{
    setObjectName(QStringLiteral("confirmation-") + ui::from_utf8(entry.key));
    setProperty("role", "confirmation-row");
    // Makes Qt repaint the row when the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    const auto& colours = ui::theme();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(0.5), ui::rem(0.625), ui::rem(0.5), ui::rem(0.625));
    row->setSpacing(ui::rem(0.75));
    auto* kind = ui::icon_label(category_icon(entry.kind), ui::with_alpha(colours.muted_foreground, 0.7),
                                ui::ICON_SIZE_SMALL, this);
    kind->setContentsMargins(0, 2, 0, 0);
    row->addWidget(kind, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::rem(0.125));
    const auto key = ui::from_utf8(entry.key);
    // The title exists twice because one form is a single elided line and the other wraps. Both
    // carry the same role, so one style rule fits both.
    short_title_ = new ui::ElidedLabel(entry.title, this);
    short_title_->setObjectName(QStringLiteral("confirmation-title-") + key);
    short_title_->setProperty("role", "confirmation-title");
    full_title_ = ui::plain_label(entry.title, "confirmation-title", this);
    full_title_->setWordWrap(true);
    texts->addWidget(short_title_);
    texts->addWidget(full_title_);
    const auto preview = body_preview(entry.body);
    // Kept apart from the text because the label cannot tell "no body" from a body of white space
    // only, whose preview is present but empty.
    has_preview_ = preview.has_value();
    preview_ = new ui::ElidedLabel(preview.value_or(QString()), this);
    preview_->setProperty("role", "confirmation-detail");
    texts->addWidget(preview_);
    body_ = ui::plain_label(entry.body.value_or(QString()), "confirmation-detail", this);
    body_->setObjectName(QStringLiteral("confirmation-body-") + key);
    body_->setWordWrap(true);
    texts->addWidget(body_);
    key_ = ui::plain_label(key, "confirmation-key", this);
    key_->setObjectName(QStringLiteral("confirmation-key-") + key);
    key_->setWordWrap(true);
    key_->setContentsMargins(0, ui::rem(0.25), 0, 0);
    texts->addWidget(key_);
    row->addLayout(texts, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(ui::rem(0.75));
    const char* answer_key = answer_label_key(entry.answer);
    // An answer without a label leaves the text empty, and sync takes empty text as the sign to
    // keep the label hidden.
    answer_ = ui::plain_label(answer_key != nullptr ? translate(answer_key) : QString(), "confirmation-detail", this);
    answer_->setObjectName(QStringLiteral("confirmation-answer-") + key);
    controls->addWidget(answer_);
    auto* switch_box = new PressStop(this);
    auto* switch_layout = new QHBoxLayout(switch_box);
    switch_layout->setContentsMargins(0, 0, 0, 0);
    // The switch is a child of switch_box, not of the row, so a press it does not take meets the
    // box first.
    switch_ = new ui::Switch(QStringLiteral("switch-") + key, ui::SwitchSize::Small, switch_box);
    switch_layout->addWidget(switch_);
    controls->addWidget(switch_box);
    chevron_ = new QLabel(this);
    controls->addWidget(chevron_);
    row->addLayout(controls);
    row->setAlignment(controls, Qt::AlignTop);

    // The connection owns this handler; on_press_ is a member because mousePressEvent has to reach
    // it.
    connect(switch_, &ui::Switch::requested, this, [on_switch = std::move(on_switch)](bool on) { on_switch(on); });
    answer_->setVisible(false);
}

// Collapsed, the row shows the elided title and, if there is one, the preview; open, it shows the
// wrapped title, the body if there is one, and the key. The answer depends on `on` alone: a
// switched-on row with answer 1 shows its label in both forms, a switched-off row in neither.
void ConfirmationRow::sync(bool on, bool open)
{
    switch_->setChecked(on);
    answer_->setVisible(on && !answer_->text().isEmpty());
    // Both titles get the property, as the hidden one may be the visible one after the next press.
    ui::set_style_property(*short_title_, "on", on);
    ui::set_style_property(*full_title_, "on", on);
    short_title_->setVisible(!open);
    full_title_->setVisible(open);
    preview_->setVisible(!open && has_preview_);
    body_->setVisible(open && has_body_);
    key_->setVisible(open);
    // Drawn anew at each sync, with the theme's colour and the pixel ratio of the screen the row
    // is on at that time.
    chevron_->setPixmap(ui::icon_pixmap(open ? "icons/chevron-up.svg" : "icons/chevron-down.svg",
                                        ui::with_alpha(ui::theme().muted_foreground, 0.6), ui::ICON_SIZE_SMALL,
                                        devicePixelRatioF()));
}

void ConfirmationRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        // The handler comes last: it runs the owner's update of the whole list, and nothing of the
        // row is used after it.
        on_press_();
        return;
    }
    // Other buttons get the default handling, which lets the press travel on to the parent.
    QFrame::mousePressEvent(event);
}

} // namespace corvel::confirmations
