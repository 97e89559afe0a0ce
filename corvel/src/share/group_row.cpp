/*
 * Builds one list row with a checkbox, a label, a detail text and sometimes a summary, and reports
 * clicks upwards. Both constructors share the header code, which also creates the row's layout.
 * The row does not own the selection: a click emits a request with the group's id, and the owner
 * sets the resulting tick from outside. Label clicks are routed through the checkbox, so both ways
 * of ticking emit the same signal.
 */
#include "share/group_row.hpp"

#include "i18n/i18n.hpp"
#include "share/share_texts.hpp"
#include "ui/check_box.hpp"
#include "ui/line_clamped_label.hpp"
#include "ui/metrics.hpp"
#include "ui/text_style.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace corvel::share {
namespace {

QString id_text(const std::string& id)
{
    return QString::fromStdString(id);
}

QLabel* small_label(const QString& text, ui::TextTone tone, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    ui::set_text_size(*label, ui::SMALL_TEXT_PX);
    ui::set_text_tone(*label, tone);
    return label;
}

} // namespace

GroupRow::GroupRow(const std::string& group, const QString& detail, const std::optional<QString>& summary,
                   QWidget* parent)
    : QFrame(parent), group_(group)
{
    setObjectName(QStringLiteral("share-group-") + id_text(group_));
    setProperty("role", "share-group-row");
    setAttribute(Qt::WA_Hover);
    // Has to run before the summary is added, because it installs the layout that layout() returns
    // below.
    build_header(detail, true);
    if (summary) {
        // At most two lines, the first two: a longer summary ends in "…".
        auto* text = new ui::LineClampedLabel(*summary, 2, this);
        ui::set_text_size(*text, ui::SMALL_TEXT_PX);
        ui::set_text_tone(*text, ui::TextTone::Faint);
        text->setObjectName(QStringLiteral("share-summary-") + id_text(group_));
        // The left margin sets the summary in from the row's edge, under the header.
        text->setContentsMargins(ui::rem(1.5), 0, 0, 0);
        layout()->addWidget(text);
    }
}

GroupRow::GroupRow(const std::string& group, QWidget* parent) : QFrame(parent), group_(group)
{
    setProperty("role", "share-group-row-unset");
    // This path never makes the label clickable, so the disabled checkbox cannot be ticked from
    // the row.
    build_header(translate("share.notSet"), false);
}

void GroupRow::build_header(const QString& detail, bool available)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::rem(0.75), ui::rem(0.5), ui::rem(0.75), ui::rem(0.5));
    column->setSpacing(ui::rem(0.125));
    auto* header = new QHBoxLayout;
    header->setSpacing(ui::rem(0.75));
    check_ = new ui::CheckBox(QStringLiteral("share-check-") + id_text(group_), this);
    check_->setEnabled(available);
    // clicked fires for user clicks and click(), but not for setChecked. An owner that answers the
    // request with set_ticked therefore cannot start a loop. The checkbox has already flipped by
    // then, so ticked is the new state.
    connect(check_, &QCheckBox::clicked, this, [this](bool ticked) { emit tick_requested(group_, ticked); });
    header->addWidget(check_);
    label_ = new QLabel(copy_group_label(group_), this);
    // The checkbox has no visible text of its own here, so it takes the label's text for screen
    // readers.
    check_->setAccessibleName(label_->text());
    label_->setObjectName(QStringLiteral("share-label-") + id_text(group_));
    label_->setTextFormat(Qt::PlainText);
    ui::set_text_size(*label_, ui::rem(0.875));
    if (available) {
        label_->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the row watches the label's events and detects the
        // click in eventFilter.
        label_->installEventFilter(this);
    }
    else {
        ui::set_text_tone(*label_, ui::TextTone::Faint);
    }
    header->addWidget(label_);
    // The stretch takes the spare width and pushes the detail text to the end of the row.
    header->addStretch(1);
    auto* detail_label = small_label(detail, available ? ui::TextTone::Muted : ui::TextTone::Faint, this);
    detail_label->setObjectName(QStringLiteral("share-detail-") + id_text(group_));
    header->addWidget(detail_label);
    column->addLayout(header);
}

void GroupRow::set_ticked(bool ticked)
{
    check_->setChecked(ticked);
}

bool GroupRow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the label counts; other events and buttons go on to the base
    // class.
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // click() toggles the checkbox and emits clicked, so tick_requested follows just as it
        // does for a direct click. Returning true then keeps the release from the label.
        check_->click();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace corvel::share
