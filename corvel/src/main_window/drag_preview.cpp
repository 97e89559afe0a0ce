/*
 * Draws the small chip, an avatar beside a name, that stands for a dragged item. The constructor
 * builds it as an ordinary widget whose empty left and top margins push the chip away from the
 * origin; pixmap() then renders that widget into a see-through image.
 */
#include "main_window/drag_preview.hpp"

#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace corvel::main_window {
namespace {

constexpr int POINTER_GAP = 8;
constexpr int AVATAR_SIZE = 20;

} // namespace

DragPreview::DragPreview(const CopySource& payload, QPointF offset, std::optional<QImage> portrait)
    : label_(QString::fromStdString(payload.label())), offset_(offset), portrait_(std::move(portrait)),
      kind_(payload.kind()), chip_(new QFrame(this))
{
    setObjectName(QStringLiteral("drag-preview"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* wrapper = new QHBoxLayout(this);
    // The margins hold the chip off by the offset plus the gap: an offset of (12.4, 7.6) gives 12
    // + 8 = 20 on the left and 8 + 8 = 16 on top.
    wrapper->setContentsMargins(qRound(offset.x()) + POINTER_GAP, qRound(offset.y()) + POINTER_GAP, 0, 0);
    wrapper->setSizeConstraint(QLayout::SetFixedSize);
    wrapper->addWidget(chip_);

    const auto& colors = ui::theme();
    chip_->setObjectName(QStringLiteral("drag-chip"));
    chip_->setAttribute(Qt::WA_StyledBackground);
    // QLabel is itself a QFrame, so the object name in the selector keeps the border off the
    // labels inside.
    chip_->setStyleSheet(QStringLiteral("QFrame#drag-chip { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                        " QLabel { color: %3; font-size: %4px; background: transparent; }")
                             .arg(ui::css(colors.popover), ui::css(colors.border), ui::css(colors.popover_foreground))
                             .arg(ui::rem(0.875)));
    auto* row = new QHBoxLayout(chip_);
    row->setContentsMargins(ui::rem(0.375), ui::rem(0.25), ui::rem(0.75), ui::rem(0.25));
    row->setSpacing(ui::rem(0.5));
    // Reads the member, since the portrait parameter has been moved from.
    row->addWidget(ui::avatar(kind_, portrait_, AVATAR_SIZE));
    auto* name = new QLabel(label_);
    name->setObjectName(QStringLiteral("drag-label"));
    // A name holding markup such as <b> is shown as typed.
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    adjustSize();
}

QPixmap DragPreview::pixmap()
{
    adjustSize();
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: 120 × 30 at ratio 1.5 gives 180 × 45, and the ratio set next lets
    // render draw in widget units. A new pixmap's pixels are undefined, hence the fill first.
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // Without the window background, so everything but the chip stays see-through.
    render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

} // namespace corvel::main_window
