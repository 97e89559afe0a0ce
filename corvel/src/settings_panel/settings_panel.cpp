/*
 * Builds the settings popover's rows once and afterwards only refreshes their content. The
 * constructor creates the widgets mostly without text and ends with a sync, which fills in texts,
 * states and visibility; each later change signal from the Store runs the same sync. Clicks never
 * edit the widgets' data here: they go through the view to actions that write settings, and a
 * failed backup or language write shows an error toast. The Store must outlive the panel, while
 * the view may be null or disappear first.
 */
#include "settings_panel/settings_panel.hpp"

#include "archive/archive_export_action.hpp"
#include "archive/archive_import_actions.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language.hpp"
#include "main_view/main_view.hpp"
#include "main_view/own_file_places.hpp"
#include "settings_panel/settings_folder_actions.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/option_chips.hpp"
#include "ui/style_sheet.hpp"
#include "ui/switch.hpp"
#include "ui/text_button.hpp"
#include "ui/toasts.hpp"
#include "update/update_check.hpp"

#include <corvel_core/support/app_version.hpp>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::settings_panel {
namespace {

constexpr int panel_width = 320;

// One settings row: items centred, the rows' padding, a soft bottom border unless it is the footer.
QFrame* settings_row(const char* role)
{
    // Created without a parent. Adding the row to the panel's column layout reparents it to the
    // panel, which then owns it and the widgets inside it.
    auto* row = new QFrame;
    row->setProperty("role", role);
    // A plain widget needs this attribute for the style sheet to paint its background and border,
    // which are selected through the role property.
    row->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(ui::rem(1), ui::rem(0.625), ui::rem(1), ui::rem(0.625));
    layout->setSpacing(ui::rem(0.75));
    return row;
}

QHBoxLayout* row_layout(QFrame* row)
{
    // The unchecked cast holds only for frames made by settings_row, which installs a QHBoxLayout.
    // Any other frame would give undefined behaviour.
    return static_cast<QHBoxLayout*>(row->layout());
}

// A section title bar; returns its caption label so the title can follow the language.
QLabel* add_title(QVBoxLayout& column)
{
    // The bar starts with empty text, and sync writes the caption. findChild returns the first
    // label below the bar, so the caption has to be that label.
    auto* bar = ui::section_title_bar({});
    column.addWidget(bar);
    return bar->findChild<QLabel*>();
}

QStringList language_labels()
{
    QStringList labels;
    // The labels keep the order of LANGUAGES, so a chip's index is also the index of its language
    // in on_language_chosen.
    for (const auto& language : i18n::LANGUAGES)
        labels.push_back(QString::fromUtf8(language.label.data(), static_cast<qsizetype>(language.label.size())));
    // The labels are shown as the table holds them and are not translated, so sync never has to
    // rebuild the chips after a language change.
    return labels;
}

int chosen_language()
{
    // These are positions in LANGUAGES, so zh-CN has to stay its second entry. Any other locale
    // selects the first chip, and a third language would need its own case here.
    return i18n::current_locale() == "zh-CN" ? 1 : 0;
}

} // namespace

SettingsPanel::SettingsPanel(store::Store& store, main_view::MainView* view, QWidget* parent)
    : QWidget(parent), store_(store), view_(view)
{
    setObjectName(QStringLiteral("settings-panel"));
    setFixedWidth(panel_width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    folder_title_ = add_title(*column);
    auto* folder_row = settings_row("settings-row");
    folder_ = new ui::ElidedLabel;
    folder_->setObjectName(QStringLiteral("eve-folder"));
    // A long folder keeps its own name and loses the folders above it.
    folder_->set_elision(ui::ElidedLabel::Elision::Path);
    // Stretch 1 gives the label all the spare width, so the two buttons keep their size at the end
    // of the row.
    row_layout(folder_row)->addWidget(folder_, 1);
    change_folder_ =
        new ui::TextButton(QStringLiteral("change-folder"), {}, ui::ButtonStyle::Outline, ui::ButtonSize::ExtraSmall);
    change_folder_->set_icon_path("icons/folder-open.svg");
    row_layout(folder_row)->addWidget(change_folder_);
    reset_folder_ = new ui::IconButton("reset-folder", "icons/rotate-ccw.svg", "settings.resetToDefault");
    row_layout(folder_row)->addWidget(reset_folder_);
    column->addWidget(folder_row);

    backups_title_ = add_title(*column);
    auto* backups_row = settings_row("settings-row");
    auto_backup_label_ = new QLabel;
    auto_backup_label_->setTextFormat(Qt::PlainText);
    row_layout(backups_row)->addWidget(auto_backup_label_, 1);
    auto_backup_ = new ui::Switch(QStringLiteral("auto-backup"));
    row_layout(backups_row)->addWidget(auto_backup_);
    column->addWidget(backups_row);

    language_title_ = add_title(*column);
    auto* language_row = settings_row("settings-row");
    // The callback captures this, so it relies on the chips being destroyed with the panel, which
    // owns them through the row.
    language_ = ui::option_chips(QStringLiteral("language"), language_labels(), chosen_language(),
                                 [this](int index) { on_language_chosen(index); });
    row_layout(language_row)->addWidget(language_, 1);
    column->addWidget(language_row);

    archive_title_ = add_title(*column);
    auto* archive_row = settings_row("settings-row");
    export_ =
        new ui::TextButton(QStringLiteral("export-settings"), {}, ui::ButtonStyle::Outline, ui::ButtonSize::Small);
    export_->set_icon_path("icons/download.svg");
    import_ =
        new ui::TextButton(QStringLiteral("import-settings"), {}, ui::ButtonStyle::Outline, ui::ButtonSize::Small);
    import_->set_icon_path("icons/upload.svg");
    // Both buttons expand and have the same stretch, so they share the row's width whatever the
    // length of their translated labels.
    export_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    import_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_layout(archive_row)->addWidget(export_, 1);
    row_layout(archive_row)->addWidget(import_, 1);
    column->addWidget(archive_row);

    auto* footer = settings_row("settings-footer");
    // This fromUtf8 overload reads up to a terminating null character, so APP_VERSION must be
    // null-terminated. The text is not translated and is set only here, not in sync.
    auto* version = new QLabel(QStringLiteral("Corvel %1").arg(QString::fromUtf8(corvel_core::APP_VERSION.data())));
    version->setObjectName(QStringLiteral("version"));
    version->setProperty("role", "settings-version");
    row_layout(footer)->addWidget(version, 1);
    check_updates_ =
        new ui::TextButton(QStringLiteral("check-updates"), {}, ui::ButtonStyle::Ghost, ui::ButtonSize::ExtraSmall);
    check_updates_->set_icon_path("icons/refresh-cw.svg");
    row_layout(footer)->addWidget(check_updates_);
    column->addWidget(footer);

    // Every handler acts through the view; once it is gone a click does nothing.
    const auto on_view = [this](void (*act)(main_view::MainView&)) {
        // The returned lambda copies the function pointer but captures this, so it tests view_ at
        // the time of the click and not when it was connected. Using the panel as the connection's
        // context also makes Qt drop the handler with the panel.
        return [this, act] {
            if (view_)
                act(*view_);
        };
    };
    connect(change_folder_, &QPushButton::clicked, this, on_view(&pick_eve_folder));
    connect(reset_folder_, &QToolButton::clicked, this, on_view(&reset_eve_path_action));
    connect(export_, &QPushButton::clicked, this, on_view(&archive::export_settings_action));
    connect(import_, &QPushButton::clicked, this, on_view(&archive::import_settings_action));
    connect(check_updates_, &QPushButton::clicked, this, on_view(&update::check_for_updates));
    // The switch uses its own requested signal, not clicked or toggled, so the setChecked call in
    // sync is not wired to a new write.
    connect(auto_backup_, &ui::Switch::requested, this, [this] { on_auto_backup_toggled(); });
    store_observation_ = main_view::Subscription(connect(&store_, &store::Store::changed, this, &SettingsPanel::sync));
    // Needed for the first display: until this call the titles and buttons have no text, and the
    // reset button's visibility has not been decided.
    sync();
}

// Safe to repeat at any time, since it only copies state into existing widgets. All translated
// texts are set again on each run, which is how the panel follows a change of language.
void SettingsPanel::sync()
{
    const auto& config = store_.config();
    folder_title_->setText(translate("settings.eveSettingsFolder").toUpper());
    if (config.custom_eve_path) {
        folder_->setText(QString::fromStdString(*config.custom_eve_path));
        // The role selects the style, so it changes together with the text: a custom path and the
        // default-location wording look different.
        ui::set_style_property(*folder_, "role", "settings-path");
    }
    else {
        folder_->setText(translate("settings.defaultLocation"));
        ui::set_style_property(*folder_, "role", "settings-default-path");
    }
    change_folder_->set_label(translate("settings.change"));
    // With no custom path there is nothing to reset, so the button is hidden rather than disabled.
    reset_folder_->setVisible(config.custom_eve_path.has_value());

    backups_title_->setText(translate("settings.backups").toUpper());
    auto_backup_label_->setText(translate("settings.autoBackup"));
    auto_backup_->setChecked(config.auto_backup);
    // The switch carries no text of its own, so it borrows the label's for screen readers. This
    // has to follow the label's setText to pick up the current language.
    auto_backup_->setAccessibleName(auto_backup_label_->text());

    language_title_->setText(translate("settings.language").toUpper());
    language_->set_selected(chosen_language());

    archive_title_->setText(
        QStringLiteral("%1 / %2").arg(translate("importExport.import"), translate("importExport.export")).toUpper());
    export_->set_label(translate("importExport.export"));
    import_->set_label(translate("importExport.import"));
    check_updates_->set_label(translate("update.checkForUpdates"));
}

void SettingsPanel::on_auto_backup_toggled()
{
    if (!view_)
        return;
    // The Store flips its own stored value and is not given the switch's state. A failed write is
    // reported on the view's window.
    if (const auto written = view_->store().toggle_auto_backup(); !written)
        ui::toast_error(
            *view_->window(), translate("toast.updateSettingFailed"),
            ui::failure_text(main_view::settings_file_place(view_->store()), QString::fromStdString(written.error())));
}

void SettingsPanel::on_language_chosen(int index)
{
    // The range test comes before the index is used, and the negative case is handled first
    // because casting it to size_t would give a huge number.
    if (!view_ || index < 0 || static_cast<std::size_t>(index) >= i18n::LANGUAGES.size())
        return;
    if (const auto written = i18n::set_language(i18n::LANGUAGES[static_cast<std::size_t>(index)].code); !written)
        ui::toast_error(
            *view_->window(), translate("toast.updateSettingFailed"),
            ui::failure_text(main_view::settings_file_place(view_->store()), QString::fromStdString(written.error())));
}

} // namespace corvel::settings_panel
