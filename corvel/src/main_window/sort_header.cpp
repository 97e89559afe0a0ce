/*
 * Clicks go out as a signal carrying the header's column; the sort state comes back in through
 * sync, which picks the chevron's icon path. sync_chevron draws from that stored path, so a theme
 * change can redraw it without knowing the sort.
 */
#include "main_window/sort_header.hpp"

#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace corvel::main_window {

SortHeader::SortHeader(const QString& id, QWidget* label, SortColumn column)
    : column_(column), chevron_(new QLabel)
{
    setObjectName(id);
    setProperty("role", "sort-header");
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.25));
    row->addWidget(label);
    chevron_->setObjectName(QStringLiteral("chevron"));
    chevron_->setFixedSize(ui::ICON_SIZE_XSMALL, ui::ICON_SIZE_XSMALL);
    row->addWidget(chevron_);
    row->addStretch(1);
    // The icon's colour is fixed in the pixmap when it is made, so a new theme needs a new pixmap.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &SortHeader::sync_chevron);
    sync_chevron();
}

void SortHeader::sync(const SortState& sort)
{
    // On the active column, ascending gives chevron-up and descending chevron-down; on any other
    // column the path is empty, which hides the chevron.
    const char* path = sort.column != column_ ? "" : sort.ascending ? "icons/chevron-up.svg" : "icons/chevron-down.svg";
    // The view makes this compare the text, not the pointers; an unchanged path skips the redraw.
    if (std::string_view(path) == chevron_path_)
        return;
    chevron_path_ = path;
    sync_chevron();
}

void SortHeader::sync_chevron()
{
    chevron_->setVisible(*chevron_path_ != '\0');
    if (*chevron_path_ != '\0')
        chevron_->setPixmap(ui::icon_pixmap(chevron_path_, ui::theme().muted_foreground, ui::ICON_SIZE_XSMALL,
                                            chevron_->devicePixelRatioF()));
}

void SortHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the header drops the click, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(column_);
    QWidget::mouseReleaseEvent(event);
}

} // namespace corvel::main_window
