#include "backups/backup_row.hpp"

#include "i18n/i18n.hpp"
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

#include <algorithm>
#include <array>
#include <utility>

namespace corvel::backups {
namespace {

QString text_of(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The share of the line the backup's name and its place keep at most when the line is too short for every text.
constexpr double NAME_SHARE = 0.5;
constexpr double PLACE_SHARE = 0.25;

} // namespace

// The backup's name, its owner and the owner file's place on one line, each cut with "…" where the line is short.
// The name keeps its whole width up to a share of the line and the place up to a smaller one; the owner takes what
// is left, and room the owner does not need goes back to the name, then to the place. So a long alias is what gives
// way, never the name.
class BackupNameLine final : public QWidget {
public:
    BackupNameLine(ui::ElidedLabel& name, ui::ElidedLabel& owner, ui::ElidedLabel& place)
        : parts_{&name, &owner, &place}
    {
        for (auto* part : parts_)
            part->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        for (auto* part : parts_) {
            width += natural(*part) > 0 ? natural(*part) + ui::rem(0.5) : 0;
            height = std::max(height, part->sizeHint().height());
        }
        return {width, height};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    // Places the texts again; called when they change.
    void place_parts()
    {
        auto& [name, owner, place] = parts_;
        const int gaps = ui::rem(0.5) * ((natural(*owner) > 0 ? 1 : 0) + (natural(*place) > 0 ? 1 : 0));
        const int room = std::max(0, width() - gaps);
        int name_width = std::min(natural(*name), static_cast<int>(room * NAME_SHARE));
        int place_width = std::min(natural(*place), static_cast<int>(room * PLACE_SHARE));
        const int owner_width = std::clamp(room - name_width - place_width, 0, natural(*owner));
        int spare = room - name_width - place_width - owner_width;
        for (auto [part, width] : {std::pair{name, &name_width}, std::pair{place, &place_width}}) {
            const int grown = std::min(spare, natural(*part) - *width);
            *width += grown;
            spare -= grown;
        }
        int x = 0;
        for (auto [part, width] :
             {std::pair{name, name_width}, std::pair{owner, owner_width}, std::pair{place, place_width}}) {
            part->setGeometry(x, 0, width, height());
            x += width + (natural(*part) > 0 ? ui::rem(0.5) : 0);
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        place_parts();
        QWidget::resizeEvent(event);
    }

private:
    static int natural(const ui::ElidedLabel& part) { return part.text().isEmpty() ? 0 : part.sizeHint().width(); }

    std::array<ui::ElidedLabel*, 3> parts_;
};

BackupRow::BackupRow(QWidget* parent)
    : QWidget(parent), row_(new ui::ListRow(QString(), std::nullopt)), tick_(new ui::CheckBox), kind_cell_(new QWidget),
      name_(new ui::ElidedLabel), owner_(new ui::ElidedLabel), place_(new ui::ElidedLabel),
      age_(ui::row_age_label(static_cast<int>(BACKUP_TIME_WIDTH))),
      menu_(new ui::IconButton("menu", "icons/ellipsis.svg", "common.moreActions", this))
{
    setFixedHeight(BACKUP_ROW_HEIGHT);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(row_);
    row_->setFixedHeight(BACKUP_ROW_HEIGHT);

    auto* kind_layout = new QHBoxLayout(kind_cell_);
    kind_layout->setContentsMargins(0, 0, 0, 0);
    name_->setObjectName(QStringLiteral("name"));
    owner_->setProperty("role", "row-detail");
    owner_->setObjectName(QStringLiteral("owner"));
    place_->setProperty("role", "row-detail");
    place_->setObjectName(QStringLiteral("place"));

    names_ = new BackupNameLine(*name_, *owner_, *place_);

    auto* cells = static_cast<QHBoxLayout*>(row_->layout());
    cells->addWidget(ui::check_cell(tick_));
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_KIND_WIDTH, false}, kind_cell_));
    cells->addWidget(ui::table_cell(ui::TableColumn{}, names_), 1);
    cells->addWidget(age_);
    cells->addWidget(ui::table_cell(ui::TableColumn{BACKUP_MENU_WIDTH, true}, menu_));

    connect(tick_, &QCheckBox::clicked, this, [this](bool checked) { emit tick_changed(backup_.path, checked); });
    // The kind icon is drawn in the theme's colour.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        if (const auto kind = std::exchange(shown_kind_, std::nullopt))
            show_kind(*kind);
    });
    // Dragged onto the copy panel, the row carries a copy of its backup (no portrait: the kind icon shows).
    main_view::make_drag_source(*row_, [this] {
        return main_view::RowDrag{main_view::FileOrBackup(backup_), std::nullopt};
    });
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
    // Automatic backups share their name: the owner and the date tell the rows apart.
    const auto row_name =
        translate("a11y.backupRow",
                  {{"name", name_->text()}, {"owner", owner_->text()}, {"date", ui::date_time_text(backup.created)}});
    tick_->setAccessibleName(
        translate("a11y.rowControl", {{"control", translate("actions.select")}, {"row", row_name}}));
    menu_->set_row_name(row_name);
    place_->setText(place);
    names_->place_parts();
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

} // namespace corvel::backups
