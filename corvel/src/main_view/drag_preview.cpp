#include "main_view/drag_preview.hpp"

#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace corvel::main_view {
namespace {

constexpr int POINTER_GAP = 8;
constexpr int AVATAR_SIZE = 20;
constexpr int CHIP_RADIUS = 6;
// Room for the shadow right of and below the chip; the padding before the chip already holds its other sides.
constexpr int SHADOW_ROOM = 12;

// The kit's medium shadow (a soft one 4 px down, a tighter one 2 px down), drawn as layers of growing rounded
// rectangles whose alphas add up towards the chip's edge.
void paint_shadow(QPainter& painter, const QRectF& chip)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const struct {
        double down;
        int spread;
        int alpha;
    } layers[] = {{4, 6, 4}, {2, 3, 6}};
    for (const auto& layer : layers)
        for (int grow = layer.spread; grow >= 0; --grow) {
            painter.setBrush(QColor(0, 0, 0, layer.alpha));
            const auto area = chip.translated(0, layer.down).adjusted(-grow, -grow + 1, grow, grow);
            painter.drawRoundedRect(area, CHIP_RADIUS + grow, CHIP_RADIUS + grow);
        }
}

} // namespace

DragPreview::DragPreview(const FileOrBackup& payload, QPointF offset, std::optional<QImage> portrait)
    : label_(QString::fromStdString(payload.label())), offset_(offset), portrait_(std::move(portrait)),
      kind_(payload.kind()), chip_(new QFrame(this))
{
    setObjectName(QStringLiteral("drag-preview"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* wrapper = new QHBoxLayout(this);
    wrapper->setContentsMargins(qRound(offset.x()) + POINTER_GAP, qRound(offset.y()) + POINTER_GAP, 0, 0);
    wrapper->setSizeConstraint(QLayout::SetFixedSize);
    wrapper->addWidget(chip_);

    const auto& colors = ui::theme();
    chip_->setObjectName(QStringLiteral("drag-chip"));
    chip_->setAttribute(Qt::WA_StyledBackground);
    chip_->setStyleSheet(QStringLiteral("QFrame#drag-chip { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                        " QLabel { color: %3; font-size: %4px; background: transparent; }")
                             .arg(ui::css(colors.popover), ui::css(colors.border), ui::css(colors.popover_foreground))
                             .arg(ui::rem(0.875)));
    auto* row = new QHBoxLayout(chip_);
    row->setContentsMargins(ui::rem(0.375), ui::rem(0.25), ui::rem(0.75), ui::rem(0.25));
    row->setSpacing(ui::rem(0.5));
    row->addWidget(ui::avatar(kind_, portrait_, AVATAR_SIZE));
    auto* name = new QLabel(label_);
    name->setObjectName(QStringLiteral("drag-label"));
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    adjustSize();
}

QPixmap DragPreview::pixmap(bool composited)
{
    adjustSize();
    const qreal ratio = devicePixelRatioF();
    const QRect chip = chip_->geometry();
    if (!composited) {
        // The chip alone and opaque to its corners: nothing see-through for the desktop to show as a block.
        QPixmap pixmap(chip.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(ui::theme().popover);
        chip_->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return pixmap;
    }
    QPixmap pixmap((size() + QSize(SHADOW_ROOM, SHADOW_ROOM)) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint_shadow(painter, QRectF(chip));
    }
    // Without the window background, so everything but the chip and its shadow stays see-through.
    render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

QPoint DragPreview::hot_spot(bool composited) const
{
    return composited ? offset_.toPoint() : QPoint(-POINTER_GAP, -POINTER_GAP);
}

} // namespace corvel::main_view
