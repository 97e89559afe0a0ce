/*
 * Builds the bar above one section of accounts or characters and keeps it in step with the view.
 * The constructor lays the widgets out once with blank texts. Texts, count, sort marks and button
 * state come from sync, which has to run before the header can show them and again whenever the
 * profile or view changes. Clicks change nothing here: they leave as signals carrying the
 * section's kind, for the list's owner to act on.
 */
#include "file_lists/file_section_header.hpp"
#include "file_lists/profile_files.hpp"

#include "i18n/i18n.hpp"
#include "main_view/sort_header.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace corvel::file_lists {
namespace {

// The fixed widths equal the column constants of the file rows, so headers and cells line up;
// change both together.
constexpr ui::TableColumn AVATAR_COLUMN{36.0f, false};
constexpr ui::TableColumn NAME_COLUMN{std::nullopt, false};
constexpr ui::TableColumn TIME_COLUMN{112.0f, false};
constexpr ui::TableColumn BUTTON_COLUMN{96.0f, true};

QString list_id_of(const corvel_core::Profile& profile, corvel_core::SettingsKind kind, std::string_view variant)
{
    // One arg call with three values fills the places in a single pass, so a "%2" inside a folder
    // path stays as it is. A path "/p/x" gives "/p/x-User-inline".
    return QStringLiteral("%1-%2-%3")
        .arg(QString::fromStdString(profile.path), kind == corvel_core::SettingsKind::User ? "User" : "Char",
             QString::fromUtf8(variant.data(), static_cast<qsizetype>(variant.size())));
}

} // namespace

bool shows_profile_name(std::string_view profile_name)
{
    // Only A to Z are folded, whatever the locale: "Default" equals the name and stays hidden. A
    // different length is unequal, so "default2" and an empty name count as shown.
    constexpr std::string_view default_name = "default";
    return !std::ranges::equal(profile_name, default_name, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// The button's id is made from list_id_ in the initializer list, so list_id_ must stay declared
// before add_all_.
FileSectionHeader::FileSectionHeader(const corvel_core::Profile& profile, corvel_core::SettingsKind kind,
                                     std::string_view variant, QWidget* parent)
    : QWidget(parent), profile_(profile), kind_(kind), list_id_(list_id_of(profile, kind, variant)),
      title_(ui::caption(QString())), count_(ui::count_badge(0)), profile_label_(new ui::ElidedLabel),
      modified_(ui::caption(QString())),
      add_all_(new ui::TextButton(QStringLiteral("add-all-") + list_id_, QString(), ui::ButtonStyle::Ghost,
                                  ui::ButtonSize::ExtraSmall))
{
    setObjectName(QStringLiteral("section-") + list_id_);
    setFixedHeight(ui::HEADER_BAR_HEIGHT);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = ui::header_bar();
    bar->layout()->setSpacing(0);
    outer->addWidget(bar);

    auto* title_group = new QWidget;
    auto* group_row = new QHBoxLayout(title_group);
    group_row->setContentsMargins(0, 0, 0, 0);
    group_row->setSpacing(ui::rem(0.5));
    title_->setObjectName(QStringLiteral("section-title"));
    count_->setObjectName(QStringLiteral("section-count"));
    profile_label_->setObjectName(QStringLiteral("profile-name"));
    group_row->addWidget(title_);
    group_row->addWidget(count_);
    group_row->addWidget(profile_label_);
    name_header_ =
        new main_view::SortHeader(QStringLiteral("sort-name-") + list_id_, title_group, main_view::SortColumn::Name);
    time_header_ =
        new main_view::SortHeader(QStringLiteral("sort-time-") + list_id_, modified_, main_view::SortColumn::Time);
    add_all_->set_icon_path("icons/arrow-down-to-line.svg");

    auto* cells = static_cast<QHBoxLayout*>(bar->layout());
    cells->addWidget(ui::table_cell(AVATAR_COLUMN, ui::empty_element()));
    auto* name_cell = ui::table_cell(NAME_COLUMN, name_header_);
    // A blank between the chevron and the time column's label when the name header fills its cell.
    name_cell->layout()->setContentsMargins(0, 0, ui::rem(0.5), 0);
    // The only cell with a stretch factor, so it takes the width the others leave.
    cells->addWidget(name_cell, 1);
    cells->addWidget(ui::table_cell(TIME_COLUMN, time_header_));
    cells->addWidget(ui::table_cell(BUTTON_COLUMN, add_all_));

    // A sort header reports just its column; the section's kind is added here, since accounts and
    // characters are sorted separately.
    for (auto* header : {name_header_, time_header_})
        connect(header, &main_view::SortHeader::sort_clicked, this,
                [this](main_view::SortColumn column) { emit sort_clicked(kind_, column); });
    connect(add_all_, &QPushButton::clicked, this, [this] {
        // The signal passes a reference, and a slot may lead to a sync that overwrites profile_;
        // the copy stays unchanged until every direct slot has returned.
        const auto profile = profile_;
        emit add_all_clicked(profile, kind_);
    });
}

void FileSectionHeader::sync(const corvel_core::Profile& profile, const main_view::MainViewState& view)
{
    profile_ = profile;
    // Looked up on every sync, so a changed language shows at the next one.
    title_->setText(
        translate(kind_ == corvel_core::SettingsKind::User ? "list.accounts" : "list.characters").toUpper());
    count_->setText(QString::number(files_of(profile_, kind_).size()));
    profile_label_->setVisible(shows_profile_name(profile_.name));
    profile_label_->setText(QStringLiteral("\u00b7 ") + QString::fromStdString(profile_.name));
    modified_->setText(translate("table.modified").toUpper());
    const auto& sort = kind_ == corvel_core::SettingsKind::User ? view.account_sort() : view.character_sort();
    name_header_->sync(sort);
    time_header_->sync(sort);

    add_all_->set_label(translate("table.addAll"));
    const auto& source = view.source();
    // No source and a source of the other kind both disable the button, and the tooltip says which
    // applies. With a character file as source, an accounts header shows the mismatch text.
    const bool matches = source && source->kind() == kind_;
    add_all_->setEnabled(matches);
    add_all_->setToolTip(matches   ? QString()
                         : !source ? translate("toast.noSourceSelectedDesc")
                                   : translate("toast.typeMismatchDesc"));
}

} // namespace corvel::file_lists
