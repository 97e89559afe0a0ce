#include "ui/hover_looks.hpp"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace corvel::ui {
namespace {

class HoverLooks final : public QObject {
public:
    explicit HoverLooks(QObject& application) : QObject(&application)
    {
        setObjectName(QStringLiteral("hover-looks"));
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        // Only a widget with a hover look asks for hover tracking; the repaint comes after Qt has marked the
        // widget under the pointer or not.
        if ((type == QEvent::Enter || type == QEvent::Leave) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->testAttribute(Qt::WA_Hover))
                widget->update();
        }
        // A wheel event goes on to each parent that passes it; one crossing check after it is handled is enough.
        if (type == QEvent::Wheel && watched->isWidgetType() && !crossing_pending_) {
            crossing_pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this, window = QPointer<QWidget>(static_cast<QWidget*>(watched)->window()),
                 at = static_cast<QWheelEvent*>(event)->globalPosition()] {
                    crossing_pending_ = false;
                    if (window != nullptr)
                        cross_where_the_pointer_stands(*window, at);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // A scroll moves the content under a pointer that stays put, and Qt tells the widgets it now is or no longer is
    // over only when the pointer next moves: a move where it stands, through its window, has Qt send the leaves,
    // enters and hover events now.
    static void cross_where_the_pointer_stands(QWidget& top, const QPointF& global)
    {
        auto* window = top.windowHandle();
        if (window == nullptr)
            return;
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, QGuiApplication::mouseButtons(),
                         QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(window, &move);
    }

    bool crossing_pending_ = false;
};

} // namespace

void keep_hover_looks_current()
{
    auto* application = QCoreApplication::instance();
    if (application->findChild<QObject*>(QStringLiteral("hover-looks"), Qt::FindDirectChildrenOnly) == nullptr)
        new HoverLooks(*application);
}

} // namespace corvel::ui
