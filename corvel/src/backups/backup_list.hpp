#pragma once

#include <corvel_core/settings/model.hpp>

#include <QAbstractScrollArea>

#include <vector>

namespace corvel::main_window {

class BackupRow;
class MainView;

// The "backups" list: every backup of the scan in the view's order, as 44 px rows of which only those in view
// exist; they are reused for other backups as the list scrolls. The scroll position survives every sync.
class BackupList final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit BackupList(MainView& view, QWidget* parent = nullptr);

    // Takes the backups in their shown order and redraws the rows in view.
    void sync(std::vector<corvel_core::BackupEntry> sorted);

    // The rows made so far (shown or spare), for the row menus and drags to connect to as they are made.
    const std::vector<BackupRow*>& rows() const { return rows_; }

signals:
    void row_created(corvel::main_window::BackupRow* row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void update_range();
    void place_rows();

    MainView& view_;
    std::vector<corvel_core::BackupEntry> backups_;
    std::vector<BackupRow*> rows_;
};

} // namespace corvel::main_window
