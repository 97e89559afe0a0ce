/*
 * Shows a busy text, a failure or nothing in one row of icon and text, and starts hidden. Each
 * show method sets what its state needs, so they can follow each other in any order and the last
 * call decides.
 */
#include "share/status_line.hpp"

#include "i18n/i18n.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace corvel::share {

StatusLine::StatusLine(QWidget* parent) : QWidget(parent), icon_(new QLabel(this)), text_(new QLabel(this))
{
    setObjectName(QStringLiteral("share-status"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.75));
    row->setSpacing(ui::rem(0.5));
    icon_->setFixedSize(ui::ICON_SIZE_MEDIUM, ui::ICON_SIZE_MEDIUM);
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_->setObjectName(QStringLiteral("share-status-text"));
    // Left to itself, QLabel would guess the format and render a failure text that looks like
    // markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    ui::set_text_size(*text_, ui::rem(0.875));
    row->addWidget(text_, 1);
    // The icon is a pixmap painted in one theme's colour, so it has to be built again when the
    // theme changes.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &StatusLine::sync_icon);
    show_nothing();
}

void StatusLine::show_busy()
{
    icon_->hide();
    text_->setText(translate("common.loading"));
    ui::set_text_tone(*text_, ui::TextTone::Muted);
    show();
}

void StatusLine::show_failure(const QString& text)
{
    icon_->show();
    sync_icon();
    text_->setText(text);
    ui::set_text_tone(*text_, ui::TextTone::Danger);
    show();
}

void StatusLine::show_nothing()
{
    text_->clear();
    hide();
}

QString StatusLine::text() const
{
    return text_->text();
}

void StatusLine::sync_icon()
{
    icon_->setPixmap(
        ui::icon_pixmap("icons/triangle-alert.svg", ui::theme().danger, ui::ICON_SIZE_MEDIUM, devicePixelRatioF()));
}

} // namespace corvel::share
