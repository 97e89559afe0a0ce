#include "backups/backup_row.hpp"

#include "main_view/row_drag.hpp"
#include "ui/builders.hpp"
#include "ui/check_box.hpp"
#include "ui/elided_label.hpp"
#include "ui/icon_button.hpp"
#include "ui/identity.hpp"
#include "ui/list_row.hpp"
#include "ui/metrics.hpp"
#include "ui/relative_time.hpp"
#include "ui/theme.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace corvel::main_window {
namespace {

QString text_of(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

BackupRow::BackupRow(QWidget* parent)
    : QWidget(parent), row_(new ui::ListRow(QString(), std::nullopt)), tick_(new ui::CheckBox), kind_cell_(new QWidget),
      name_(new ui::ElidedLabel), owner_(new ui::ElidedLabel), place_(new ui::ElidedLabel), age_(new QLabel),
      menu_(new ui::IconButton("menu", "icons/ellipsis.svg", "common.moreActions", this))
{
    setFixedHeight(BACKUP_ROW_HEIGHT);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(row_);
    row_->setFixedHeight(BACKUP_ROW_HEIGHT);

    auto* kind_layout = new QHBoxLayout(kind_cell_);
    kind_layout->setContentsMargins(0, 0, 0, 0);
    owner_->setProperty("role", "row-detail");
    owner_->setObjectName(QStringLiteral("owner"));
    place_->setProperty("role", "row-detail");
    place_->setObjectName(QStringLiteral("place"));
    age_->setProperty("role", "row-age");
    age_->setTextFormat(Qt::PlainText);

    auto* name_row = new QWidget;
    auto* names = new QHBoxLayout(name_row);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(ui::rem(0.5));
    names->addWidget(name_, 0);
    names->addWidget(owner_, 0);
    names->addWidget(place_, 1);
    name_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    owner_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    auto* cells = static_cast<QHBoxLayout*>(row_->layout());
    cells->addWidget(ui::check_cell(tick_));
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_KIND_WIDTH, false}, kind_cell_));
    cells->addWidget(ui::table_cell(ui::TableColumn{}, name_row), 1);
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_TIME_WIDTH, false}, age_));
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_MENU_WIDTH, true}, menu_));

    connect(tick_, &QCheckBox::clicked, this, [this](bool checked) { emit tick_changed(backup_.path, checked); });
    // The kind icon is drawn in the theme's colour.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        if (const auto kind = std::exchange(shown_kind_, std::nullopt))
            show_kind(*kind);
    });
    // Dragged onto the copy panel, the row carries a copy of its backup (no portrait: the kind icon shows).
    make_drag_source(*row_, [this] { return RowDrag{CopySource(backup_), std::nullopt}; });
}

void BackupRow::show_backup(const corvel_core::BackupEntry& backup, bool selected, bool is_source, const QString& place)
{
    backup_ = backup;
    const auto path = text_of(backup.path);
    row_->setObjectName(path);
    tick_->setObjectName(path + QStringLiteral(":select"));
    menu_->setObjectName(path + QStringLiteral(":menu"));
    tick_->setChecked(selected);
    show_kind(backup.kind);
    name_->setText(text_of(backup.name));
    owner_->setText(text_of(backup.owner_name ? *backup.owner_name : backup.owner_id));
    place_->setText(place);
    age_->setText(ui::relative_time(backup.created));

    std::optional<QColor> accent;
    if (is_source)
        accent = ui::ACCENTS.blue;
    else if (selected)
        accent = ui::with_alpha(ui::theme().muted_foreground, 0.6);
    row_->set_accent(accent);
}

void BackupRow::show_kind(corvel_core::SettingsKind kind)
{
    if (shown_kind_ == kind)
        return;
    shown_kind_ = kind;
    delete kind_icon_;
    kind_icon_ = ui::avatar(kind, std::nullopt, 24);
    kind_cell_->layout()->addWidget(kind_icon_);
}

} // namespace corvel::main_window
