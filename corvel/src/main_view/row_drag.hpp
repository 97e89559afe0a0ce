#pragma once

#include "main_view/file_or_backup.hpp"

#include <QImage>
#include <QPoint>

#include <functional>
#include <optional>

class QDrag;
class QWidget;

namespace corvel::main_view {

// What a row hands to a drag: a copy of its record and, for the preview, its portrait.
struct RowDrag {
    FileOrBackup source;
    std::optional<QImage> portrait;
};

// A drag from `row` carrying the source as a FileOrBackupMime, previewed by its DragPreview with the pointer at
// `press_pos` inside the row. Not started: the caller executes it.
QDrag* make_row_drag(QWidget& row, RowDrag drag, QPoint press_pos);

// Makes `row` a drag source: a left-button press on the row (not on its buttons) that moves farther than the
// platform's drag distance starts a move drag of what `what` gives at that moment.
void make_drag_source(QWidget& row, std::function<RowDrag()> what);

} // namespace corvel::main_view
