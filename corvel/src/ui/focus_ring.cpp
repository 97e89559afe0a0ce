#include "ui/focus_ring.hpp"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace corvel::ui {

QColor focus_ring_colour()
{
    return QColor::fromHslF(212.0f / 360.0f, 0.90f, 0.55f);
}

QString focus_style_sheet(const ThemeColors&)
{
    const auto ring = QStringLiteral("%1px solid %2").arg(FOCUS_RING_WIDTH).arg(css(focus_ring_colour()));
    // Later than the buttons' own rules and as specific, so the ring wins over each variant's border; a ghost
    // button gives up as much padding as its ring takes, so nothing moves.
    return QStringLiteral("QPushButton[role=\"button\"][variant]:focus { border: %1; }\n"
                          "QToolButton[role=\"ghost\"]:focus { border: %1; padding: %2px; }\n"
                          "QPushButton[role=\"chip\"]:focus { border: %1; }\n"
                          "QLineEdit:focus { border: %1; padding: 2px 5px; }\n")
        .arg(ring, QString::number(4 - FOCUS_RING_WIDTH));
}

namespace {

// The ring of a scroll area, drawn over its viewport by a child that lets the pointer through and is shown only
// while the area has the focus.
class ScrollAreaRing final : public QWidget {
public:
    explicit ScrollAreaRing(QAbstractScrollArea& area) : QWidget(&area)
    {
        setObjectName(QStringLiteral("focus-ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        area.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            setGeometry(parentWidget()->rect());
            show();
            raise();
        }
        else if (event->type() == QEvent::FocusOut)
            hide();
        else if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint_focus_ring(painter, rect(), 4);
    }
};

} // namespace

void ring_scroll_area(QAbstractScrollArea& area)
{
    area.setFocusPolicy(Qt::TabFocus);
    new ScrollAreaRing(area);
}

void paint_focus_ring(QPainter& painter, const QRectF& bounds, qreal radius)
{
    const qreal half = FOCUS_RING_WIDTH / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focus_ring_colour(), FOCUS_RING_WIDTH));
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius, radius);
    painter.restore();
}

} // namespace corvel::ui
