#pragma once

#include "main_window/sort_state.hpp"

#include <QWidget>

class QLabel;

namespace corvel::main_window {

// A clickable column header of a list: its label, then, on the active column, a chevron up (ascending) or down.
// The text turns to the foreground colour under the pointer.
class SortHeader final : public QWidget {
    Q_OBJECT

public:
    SortHeader(const QString& id, QWidget* label, SortColumn column);

    SortColumn column() const { return column_; }
    // Shows the chevron when `sort` is on this column.
    void sync(const SortState& sort);

signals:
    void clicked(corvel::main_window::SortColumn column);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sync_chevron();

    SortColumn column_;
    QLabel* chevron_;
    const char* chevron_path_ = "";
};

} // namespace corvel::main_window
