/*
 * Keeps one widget per visible backup rather than one per backup. New data comes in through
 * sync(), which stores the backups with a place text at the same index, fits the scroll range to
 * them and then lays the rows out. Scrolling and resizing only repeat the layout over the stored
 * data. Tick and source state are read from the view during each layout, not stored here. The
 * sorting functions at the end yield an order that sync() takes as it is.
 */
#include "backups/backup_list.hpp"

#include "backups/backup_row.hpp"
#include "i18n/i18n.hpp"
#include "main_view/file_place.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "ui/focus_ring.hpp"
#include "ui/lower_case.hpp"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace corvel::backups {

BackupList::BackupList(main_view::MainView& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view)
{
    setObjectName(QStringLiteral("backups"));
    ui::ring_scroll_area(*this);
    setAccessibleName(translate("titleBar.backups"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(BACKUP_ROW_HEIGHT);
}

void BackupList::sync(std::vector<corvel_core::BackupEntry> sorted)
{
    backups_ = std::move(sorted);
    // Looked up once here: the rows in view are placed again on every scroll step.
    place_texts_.clear();
    place_texts_.reserve(backups_.size());
    // Without a scan every text stays empty, but one is still pushed per backup, since
    // place_rows() reads both vectors with the same index.
    const auto scan = view_.store().scan();
    for (const auto& backup : backups_) {
        const auto place = scan ? main_view::place_of(*scan, backup) : std::nullopt;
        place_texts_.push_back(place ? main_view::place_text(*place) : QString());
    }
    // The range goes first: a shorter list can pull the scroll value back, and place_rows() works
    // from that value.
    update_range();
    place_rows();
}

void BackupList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    update_range();
    place_rows();
}

void BackupList::scrollContentsBy(int, int)
{
    place_rows();
}

void BackupList::update_range()
{
    const int total = static_cast<int>(backups_.size()) * BACKUP_ROW_HEIGHT;
    const int page = viewport()->height();
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, std::max(0, total - page));
}

void BackupList::place_rows()
{
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    const auto count = static_cast<int>(backups_.size());
    const int first = std::min(count, offset / BACKUP_ROW_HEIGHT);
    // Rounds up so that a row cut off at the bottom is included. At offset 100 and height 200,
    // first is 2 and end is 343 / 44 = 7, so rows 2 to 6 are shown.
    const int end = std::min(count, (offset + height + BACKUP_ROW_HEIGHT - 1) / BACKUP_ROW_HEIGHT);
    const auto needed = static_cast<std::size_t>(std::max(0, end - first));

    // The pool only grows. A new row is announced before it is given a backup, so listeners should
    // read its backup later, when they need it.
    while (rows_.size() < needed) {
        auto* row = new BackupRow(viewport());
        connect(row, &BackupRow::tick_changed, this,
                [this](const std::string& path, bool checked) { view_.toggle_backup_selected(path, checked); });
        rows_.push_back(row);
        emit row_created(row);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        auto* row = rows_[i];
        if (i >= needed) {
            row->hide();
            continue;
        }
        const auto index = first + static_cast<int>(i);
        const auto& backup = backups_[static_cast<std::size_t>(index)];
        row->show_backup(backup, view_.selected_backups().contains(backup.path), main_view::is_source(view_, backup),
                         place_texts_[static_cast<std::size_t>(index)]);
        // A row partly above the viewport gets a negative y: index 2 at offset 100 sits at 88 -
        // 100 = -12.
        row->setGeometry(0, index * BACKUP_ROW_HEIGHT - offset, viewport()->width(), BACKUP_ROW_HEIGHT);
        row->show();
    }
}

bool compare_backups(const main_view::SortState& sort, const corvel_core::BackupEntry& a,
                     const corvel_core::BackupEntry& b)
{
    int order = 0;
    if (sort.column == main_view::SortColumn::Time)
        order = a.created < b.created ? -1 : (a.created > b.created ? 1 : 0);
    else
        order = ui::compare_names(a.name, b.name);
    return sort.ascending ? order < 0 : order > 0;
}

std::vector<corvel_core::BackupEntry> sorted_backups(const std::vector<corvel_core::BackupEntry>& backups,
                                                     const main_view::SortState& sort)
{
    auto sorted = backups;
    std::ranges::stable_sort(sorted, [&sort](const auto& a, const auto& b) { return compare_backups(sort, a, b); });
    return sorted;
}

} // namespace corvel::backups
