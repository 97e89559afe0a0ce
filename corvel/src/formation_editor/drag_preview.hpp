#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstddef>

namespace corvel::formation_editor::list {

// What a formation row carries while it is dragged: its name and its position when the drag began.
struct DraggedFormation {
    QString name;
    std::size_t index = 0;
};

// The pill with the dragged formation's name that follows the pointer, 8 px right of and below it: it stands at the
// pointer minus `offset` (where the row was pressed) and pads itself by offset + 8 px.
class FormationDragPreview final : public QWidget {
    Q_OBJECT

public:
    FormationDragPreview(const DraggedFormation& dragged, QPointF offset, QWidget* window);

    const QString& name() const { return name_; }
    std::size_t index() const { return index_; }
    QPointF offset() const { return offset_; }

    // Follows the pointer at `pointer` (in the window's coordinates).
    void follow(QPoint pointer);

private:
    QString name_;
    std::size_t index_;
    QPointF offset_;
};

} // namespace corvel::formation_editor::list
