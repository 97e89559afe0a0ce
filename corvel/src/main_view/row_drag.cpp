#include "main_view/row_drag.hpp"

#include "main_view/drag_preview.hpp"
#include "main_view/file_or_backup_mime.hpp"
#include "os/platform.hpp"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPointer>

namespace corvel::main_view {
namespace {

// Watches presses and moves on a row and turns a long enough move into a drag.
class DragStarter final : public QObject {
public:
    DragStarter(QWidget& row, std::function<RowDrag()> what) : QObject(&row), row_(row), what_(std::move(what)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &row_)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton)
                pressed_at_ = press->position().toPoint();
        }
        else if (event->type() == QEvent::MouseButtonRelease) {
            pressed_at_.reset();
        }
        else if (event->type() == QEvent::MouseMove && pressed_at_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) &&
                (move->position().toPoint() - *pressed_at_).manhattanLength() >= QApplication::startDragDistance()) {
                const auto press = *pressed_at_;
                pressed_at_.reset();
                auto* drag = make_row_drag(row_, what_(), press);
                // Run from the application object, not from inside the row's event: the drag has an event loop of
                // its own, in which a sync may retire the row.
                QMetaObject::invokeMethod(
                    qApp,
                    [drag = QPointer<QDrag>(drag)] {
                        if (drag)
                            drag->exec(Qt::CopyAction);
                    },
                    Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }

private:
    QWidget& row_;
    std::function<RowDrag()> what_;
    std::optional<QPoint> pressed_at_;
};

} // namespace

QDrag* make_row_drag(QWidget& row, RowDrag drag, QPoint press_pos)
{
    DragPreview preview(drag.source, QPointF(press_pos), drag.portrait);
    // Owned by the window, which outlives any row retired while the drag runs.
    auto* qdrag = new QDrag(row.window());
    qdrag->setMimeData(new FileOrBackupMime(std::move(drag.source)));
    const bool composited = os::desktop_composites();
    qdrag->setPixmap(preview.pixmap(composited));
    qdrag->setHotSpot(preview.hot_spot(composited));
    return qdrag;
}

void make_drag_source(QWidget& row, std::function<RowDrag()> what)
{
    row.installEventFilter(new DragStarter(row, std::move(what)));
}

} // namespace corvel::main_view
