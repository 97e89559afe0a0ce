/*
 * Builds the tab's header and list once, then repaints them from the main view's state at each
 * sync. The frame keeps no selection and no sort order of its own: clicks go to the MainView, and
 * sync reads the store's scan, the selected paths and the sort back from there. The captions are
 * made empty and get their translated text in sync, so the header reads properly only once sync
 * has run.
 */
#include "backups/backups_frame.hpp"

#include "backups/backup_row_menu.hpp"

#include "backups/backup_list.hpp"
#include "backups/backup_row.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_view/sort_header.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"
#include "ui/check_box.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::backups {
namespace {

// Adding a child to the layout also makes the row its parent. The row itself starts without a
// parent, so the caller must place it in a layout that takes it over.
QWidget* row_of(std::initializer_list<QWidget*> children, int gap)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    for (auto* child : children)
        layout->addWidget(child);
    return row;
}

} // namespace

// Members are initialized in the order the header declares them, not in the order written here:
// name_caption_ and count_ must stay declared before name_header_, and date_caption_ before
// date_header_, because each sort header is built around them.
BackupsFrame::BackupsFrame(main_view::MainView& view, QWidget* parent)
    : QWidget(parent), view_(view), select_all_(new ui::CheckBox(QStringLiteral("backups-select-all"))),
      name_caption_(ui::caption({})), count_(ui::count_badge(0)),
      name_header_(new main_view::SortHeader(QStringLiteral("sort-backup-name"),
                                             row_of({name_caption_, count_}, ui::rem(0.5)),
                                             main_view::SortColumn::Name)),
      date_caption_(ui::caption({})),
      date_header_(
          new main_view::SortHeader(QStringLiteral("sort-backup-time"), date_caption_, main_view::SortColumn::Time)),
      selection_(nullptr), selected_count_(new QLabel),
      delete_selected_(new ui::TextButton(QStringLiteral("delete-selected-backups"), {}, ui::ButtonStyle::Outline,
                                          ui::ButtonSize::ExtraSmall)),
      list_(new BackupList(view, this))
{
    setObjectName(QStringLiteral("backups-frame"));
    wire_backup_list(view, *this);
    selected_count_->setObjectName(QStringLiteral("backups-selected-count"));
    delete_selected_->set_icon_path("icons/trash.svg");
    selected_count_->setTextFormat(Qt::PlainText);
    for (auto* text : std::initializer_list<QWidget*>{name_caption_, count_, date_caption_, selected_count_})
        ui::set_text_size(*text, ui::SMALL_TEXT_PX, QFont::Medium);
    // Built here and not in the initializer list: selection_ is declared before selected_count_
    // and delete_selected_, so up there it would have read two pointers not yet set.
    selection_ = row_of({selected_count_, delete_selected_}, ui::rem(0.5));
    selection_->layout()->setContentsMargins(0, 0, ui::rem(1), 0);

    auto* header = ui::header_bar();
    header->setObjectName(QStringLiteral("backups-header"));
    // The cast is unchecked: it relies on header_bar laying its widget out with a QHBoxLayout.
    auto* cells = static_cast<QHBoxLayout*>(header->layout());
    cells->setSpacing(0);
    auto* name_cell = new QWidget;
    auto* name_row = new QHBoxLayout(name_cell);
    name_row->setContentsMargins(0, 0, 0, 0);
    name_row->addWidget(name_header_);
    name_row->addStretch(1);
    name_row->addWidget(selection_);
    cells->addWidget(ui::check_cell(select_all_));
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_KIND_WIDTH, false}, ui::empty_element()));
    // The one cell with a stretch factor, so it takes the width the other columns leave over.
    cells->addWidget(ui::table_cell(ui::TableColumn{}, name_cell), 1);
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_TIME_WIDTH, false}, date_header_));
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_MENU_WIDTH, false}, ui::empty_element()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(list_, 1);

    // `clicked` comes from the user and not from setChecked, so the tick that sync sets cannot
    // start another selection. The paths are read from the scan at the moment of the click;
    // without a scan the list is empty.
    connect(select_all_, &QCheckBox::clicked, this, [this](bool checked) {
        std::vector<std::string> paths;
        if (const auto scan = view_.store().scan())
            for (const auto& backup : scan->backups)
                paths.push_back(backup.path);
        view_.select_all_backups(checked, paths);
    });
    for (auto* sort_header : {name_header_, date_header_})
        connect(sort_header, &main_view::SortHeader::sort_clicked, this,
                [this](main_view::SortColumn column) { view_.toggle_backup_sort(column); });
}

void BackupsFrame::sync()
{
    // Gives the reference below something lasting to bind to while there is no scan.
    static const std::vector<corvel_core::BackupEntry> none;
    const auto scan = view_.store().scan();
    const auto& backups = scan ? scan->backups : none;
    // all_of is true for an empty list, so without the first test a tab with no backups and no
    // selection would show a ticked box. With three backups, two of them selected, the box stays
    // clear.
    const bool all_selected =
        !view_.selected_backups().empty() && std::ranges::all_of(backups, [this](const auto& backup) {
            return view_.selected_backups().contains(backup.path);
        });
    select_all_->setChecked(all_selected);
    select_all_->setAccessibleName(translate("importDialog.selectAll"));
    name_caption_->setText(translate("titleBar.backups").toUpper());
    count_->setText(QString::number(backups.size()));
    date_caption_->setText(translate("backup.date").toUpper());
    name_header_->sync(view_.backup_sort());
    date_header_->sync(view_.backup_sort());
    selection_->setVisible(!view_.selected_backups().empty());
    selected_count_->setText(
        translate("backup.selectedCount", {{"count", QString::number(view_.selected_backups().size())}}));
    delete_selected_->set_label(translate("backup.deleteSelected"));
    list_->sync(sorted_backups(backups, view_.backup_sort()));
}

} // namespace corvel::backups
