#pragma once

#include "main_view/file_or_backup.hpp"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <optional>

namespace corvel::main_view {

// What follows the pointer while a row is dragged: a chip with the item's avatar (20 px) and its name, placed
// 8 px right of and below the pointer. The chip has no width limit and never cuts the name.
class DragPreview final : public QWidget {
    Q_OBJECT

public:
    // `offset`: where the pointer was inside the dragged row when the drag started.
    DragPreview(const FileOrBackup& payload, QPointF offset, std::optional<QImage> portrait);

    const QString& label() const { return label_; }
    QPointF offset() const { return offset_; }
    const std::optional<QImage>& portrait() const { return portrait_; }
    corvel_core::SettingsKind kind() const { return kind_; }
    QWidget& chip() const { return *chip_; }

    // The drag's picture and its hot spot. Where the desktop composites: the chip and its shadow on a transparent
    // pixmap whose top-left corner is the row's, with the hot spot at offset(), where the pointer grabbed the row.
    // Elsewhere transparent pixels would show as an opaque block: the chip alone, opaque, with the hot spot 8 px
    // above and left of it. Either way the chip lands 8 px right of and below the pointer.
    QPixmap pixmap(bool composited);
    QPoint hot_spot(bool composited) const;

private:
    QString label_;
    QPointF offset_;
    std::optional<QImage> portrait_;
    corvel_core::SettingsKind kind_;
    QWidget* chip_;
};

} // namespace corvel::main_view
