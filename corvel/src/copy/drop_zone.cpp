#include "copy/drop_zone.hpp"

#include "main_view/file_or_backup_mime.hpp"
#include "ui/theme.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace corvel::copy {
namespace {

// A drop zone's background while a payload is over it: its accent at this alpha.
constexpr double DROP_HIGHLIGHT_ALPHA = 0.12;

} // namespace

DropZone::DropZone(const QString& id, QColor accent, Accepts accepts, QWidget* parent)
    : QWidget(parent), accent_(accent), accepts_(std::move(accepts))
{
    setObjectName(id);
    setProperty("role", "drop-zone");
    setAcceptDrops(true);
    setAttribute(Qt::WA_StyledBackground);
}

const main_view::FileOrBackup* DropZone::accepted(const QMimeData* data) const
{
    const auto* payload = main_view::FileOrBackupMime::source_of(data);
    return payload != nullptr && accepts_(*payload) ? payload : nullptr;
}

void DropZone::dragEnterEvent(QDragEnterEvent* event)
{
    if (accepted(event->mimeData()) == nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    set_highlighted(true);
}

void DropZone::dragMoveEvent(QDragMoveEvent* event)
{
    // The source may have changed since the drag entered.
    if (accepted(event->mimeData()) != nullptr)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    set_highlighted(false);
    event->accept();
}

void DropZone::dropEvent(QDropEvent* event)
{
    set_highlighted(false);
    const auto* payload = accepted(event->mimeData());
    if (payload == nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const main_view::FileOrBackup copy = *payload;
    emit dropped(copy);
}

void DropZone::set_highlighted(bool on)
{
    if (on == highlighted_)
        return;
    highlighted_ = on;
    auto highlight = accent_;
    highlight.setAlphaF(static_cast<float>(DROP_HIGHLIGHT_ALPHA));
    // Matched by role, never by name: the style must not reach the rows inside.
    setStyleSheet(on ? QStringLiteral("QWidget[role=\"drop-zone\"] { background: %1; }").arg(ui::css(highlight))
                     : QString());
}

} // namespace corvel::copy
