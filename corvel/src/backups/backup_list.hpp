#pragma once

#include "main_view/sort_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

namespace corvel::main_view {
class MainView;
}

namespace corvel::backups {

class BackupRow;

// The "backups" list: every backup of the scan in the view's order, as 44 px rows of which only those in view
// exist; they are reused for other backups as the list scrolls. The scroll position survives every sync.
class BackupList final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit BackupList(main_view::MainView& view, QWidget* parent = nullptr);

    // Takes the backups in their shown order and redraws the rows in view.
    void sync(std::vector<corvel_core::BackupEntry> sorted);

    // The rows made so far (shown or spare), for the row menus and drags to connect to as they are made.
    const std::vector<BackupRow*>& rows() const { return rows_; }

signals:
    void row_created(corvel::backups::BackupRow* row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void update_range();
    void place_rows();

    main_view::MainView& view_;
    std::vector<corvel_core::BackupEntry> backups_;
    // "Server / Profile" of each backup, by its index in `backups_`.
    std::vector<QString> place_texts_;
    std::vector<BackupRow*> rows_;
};

// Whether a comes strictly before b in the backups list: by creation time or by lower-cased name, reversed when
// descending. Equal keys are never before each other, so a stable sort keeps their scan order either way.
bool compare_backups(const main_view::SortState& sort, const corvel_core::BackupEntry& a,
                     const corvel_core::BackupEntry& b);

// A copy of the backups in list order under `sort` (stable).
std::vector<corvel_core::BackupEntry> sorted_backups(const std::vector<corvel_core::BackupEntry>& backups,
                                                     const main_view::SortState& sort);

} // namespace corvel::backups
