#pragma once

#include "main_view/sort_state.hpp"

#include <QWidget>

class QLabel;

namespace corvel::main_window {

// A clickable column header: its label, then, while its column is the active one, a chevron up (ascending) or
// down. A click reports the header's column; the caller changes the order and syncs the header.
class SortHeader final : public QWidget {
    Q_OBJECT

public:
    // The header owns `label`.
    SortHeader(const QString& id, QWidget* label, SortColumn column, QWidget* parent = nullptr);

    SortColumn column() const { return column_; }
    void sync(const SortState& current);

signals:
    void clicked(corvel::main_window::SortColumn column);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The style sheet turns the labels to the foreground colour while the header is marked hovered.
    void set_hovered(bool hovered);

    SortColumn column_;
    QLabel* chevron_;
};

} // namespace corvel::main_window
