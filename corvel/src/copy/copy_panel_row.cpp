/*
 * Lays out one fixed-height row once, in the constructor, and fills it with content afterwards
 * through sync. The avatar and badge cells start as empty layouts, because those two widgets are
 * replaced whenever the content changes, while the labels stay and just get new text. shown_ holds
 * the content last displayed, so a repeated sync with equal content returns before replacing
 * anything. A press on the remove button leaves the row as the remove_clicked signal; the row does
 * not delete itself.
 */
#include "copy/copy_panel_row.hpp"

#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/retire.hpp"
#include "ui/text_style.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::copy {
namespace {

constexpr ui::TableColumn AVATAR_COLUMN{36.0f, false};
// Without a width of its own, this column takes what the fixed columns leave, through the stretch
// of 1 it gets in the constructor.
constexpr ui::TableColumn NAME_COLUMN{std::nullopt, false};
constexpr ui::TableColumn BADGE_COLUMN{44.0f, true};
constexpr ui::TableColumn REMOVE_COLUMN{28.0f, true};
constexpr int AVATAR_SIZE = 24;

QHBoxLayout* bare_row(QWidget* widget)
{
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

bool same(const PanelRowContent& a, const PanelRowContent& b)
{
    // Portraits are compared by cache key, which is cheap but tells apart equal pixels loaded
    // twice; that costs one needless rebuild. A missing portrait maps to -1, while a null QImage
    // has key 0, so the two differ.
    const auto key = [](const std::optional<QImage>& image) { return image ? image->cacheKey() : -1; };
    return a.kind == b.kind && key(a.portrait) == key(b.portrait) && a.label == b.label && a.backup == b.backup &&
           a.server == b.server && a.place == b.place;
}

} // namespace

CopyPanelRow::CopyPanelRow(const QString& id, QColor accent, const QString& remove_id, QWidget* parent)
    : QWidget(parent), row_(ui::list_row(id, accent)), label_(new ui::ElidedLabel), backup_line_(new QLabel),
      place_line_(new ui::ElidedLabel)
{
    setFixedHeight(ui::LIST_ROW_HEIGHT);
    row_->setFixedHeight(ui::LIST_ROW_HEIGHT);
    bare_row(this)->addWidget(row_);

    auto* avatar_cell = new QWidget;
    avatar_layout_ = bare_row(avatar_cell);
    auto* name = new QWidget;
    auto* name_column = new QVBoxLayout(name);
    name_column->setContentsMargins(0, 0, 0, 0);
    name_column->setSpacing(0);
    label_->setObjectName(QStringLiteral("label"));
    backup_line_->setObjectName(QStringLiteral("backup-line"));
    ui::set_text_tone(*backup_line_, ui::TextTone::Muted);
    ui::set_text_size(*backup_line_, ui::SMALL_TEXT_PX);
    // The equal stretches above and below keep the text centred: when sync hides both detail
    // labels, the name alone moves to the middle.
    place_line_->setObjectName(QStringLiteral("place-line"));
    ui::set_text_tone(*place_line_, ui::TextTone::Muted);
    ui::set_text_size(*place_line_, ui::SMALL_TEXT_PX);
    auto* detail = new QHBoxLayout;
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(ui::rem(0.5));
    // "Backups" stays whole; the place gives way.
    backup_line_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    detail->addWidget(backup_line_);
    detail->addWidget(place_line_, 1);
    name_column->addStretch(1);
    name_column->addWidget(label_);
    name_column->addLayout(detail);
    name_column->addStretch(1);
    auto* badge_cell = new QWidget;
    badge_layout_ = bare_row(badge_cell);
    // A placeholder only where there is no button: one made and dropped would have no parent to delete it.
    QWidget* remove = nullptr;
    if (!remove_id.isEmpty()) {
        auto* button = ui::row_button(remove_id.toStdString(), "icons/x.svg", "actions.removeTarget",
                                      ui::RowButtonSize::ExtraSmall);
        remove_ = button;
        ui::reveal_on_hover(*this, *button);
        connect(button, &QToolButton::clicked, this, &CopyPanelRow::remove_clicked);
        remove = button;
    }
    else
        remove = ui::empty_element();

    // list_row must have given row_ a QHBoxLayout already, since static_cast does not check the
    // type.
    auto* cells = static_cast<QHBoxLayout*>(row_->layout());
    cells->addWidget(ui::table_cell(AVATAR_COLUMN, avatar_cell));
    cells->addWidget(ui::table_cell(NAME_COLUMN, name), 1);
    cells->addWidget(ui::table_cell(BADGE_COLUMN, badge_cell));
    cells->addWidget(ui::table_cell(REMOVE_COLUMN, remove));
}

void CopyPanelRow::sync(const PanelRowContent& content)
{
    // Set before the early return because this text is not part of the compared content: a changed
    // translation would otherwise be missed.
    backup_line_->setText(translate("titleBar.backups"));
    if (shown_ && same(*shown_, content))
        return;
    shown_ = content;
    ui::retire(avatar_);
    avatar_ = ui::avatar(content.kind, content.portrait, AVATAR_SIZE);
    avatar_layout_->addWidget(avatar_);
    // Adding a widget to the layout of a visible parent does not show it at once, so it is shown
    // explicitly; the badge below needs the same.
    avatar_->show();
    label_->setText(content.label);
    if (remove_ != nullptr)
        remove_->set_row_name(content.label);
    backup_line_->setVisible(content.backup);
    place_line_->setText(content.place);
    place_line_->setVisible(!content.place.isEmpty());
    ui::retire(badge_);
    // The cast gives both branches one pointer type. A row without a server gets an empty element,
    // so badge_ is set after every full sync.
    badge_ = content.server ? static_cast<QWidget*>(ui::server_badge(*content.server)) : ui::empty_element();
    badge_layout_->addWidget(badge_);
    badge_->show();
}

} // namespace corvel::copy
