#pragma once

#include "main_view/sort_state.hpp"

#include <QAbstractButton>

class QLabel;

namespace corvel::main_view {

// A column header that sorts: its label, then, while its column is the active one, a chevron up (ascending) or
// down. A button to the keyboard and to assistive tools: Tab reaches it and draws the focus ring, Space and Enter
// press it, and its accessible name is what its labels say. A press reports the header's column; the caller
// changes the order and syncs the header.
class SortHeader final : public QAbstractButton {
    Q_OBJECT

public:
    // The header owns `label`.
    SortHeader(const QString& id, QWidget* label, SortColumn column, QWidget* parent = nullptr);

    SortColumn column() const { return column_; }
    // Shows the chevron of `current` and names the header after its labels' texts as they are now.
    void sync(const SortState& current);

signals:
    void sort_clicked(corvel::main_view::SortColumn column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The style sheet turns the labels to the foreground colour while the header is marked hovered.
    void set_hovered(bool hovered);

    SortColumn column_;
    QLabel* chevron_;
};

} // namespace corvel::main_view
