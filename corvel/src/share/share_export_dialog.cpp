/*
 * Lets the user pick groups of one settings file and share them as text or as a file. A background
 * job builds a pack with all shareable groups plus their summaries, and the result returns to the
 * dialog as a status of loading, failed or loaded. That status and the set of ticked ids are the
 * shared state: changing either ends in sync, which updates the status line, ticks and buttons.
 * Copy and save cut a smaller pack from the loaded one, so the file is not read again.
 */
#include "share/share_export_dialog.hpp"

#include "dialogs/dialog_frame.hpp"
#include "dialogs/modal_dialog.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "share/dialog_parts.hpp"
#include "share/group_row.hpp"
#include "share/share_clipboard.hpp"
#include "share/share_files.hpp"
#include "share/share_texts.hpp"
#include "share/status_line.hpp"
#include "tasks/background_job.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"
#include "ui/wrapped_lines.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/share/share_build.hpp>
#include <corvel_core/support/platform.hpp>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::share {
namespace {

bool starts_ticked(const std::string& group)
{
    // An id missing from the copy-group table gives null and starts unticked.
    const auto* row = corvel_core::copy_group(group);
    return row != nullptr && row->share_default == corvel_core::ShareDefault::Ticked;
}

QWidget* privacy_hint()
{
    auto* hint = new QWidget;
    hint->setObjectName(QStringLiteral("share-privacy-hint"));
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.5));
    auto* text = small_muted_text(translate("share.privacyHint"));
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The icon stands centred on the text's first line, whatever the font's line height.
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("share-privacy-icon"));
    icon->setPixmap(ui::icon_pixmap("icons/info.svg", ui::theme().muted_foreground, ui::ICON_SIZE_SMALL,
                                    hint->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    // The icon's box is at least as tall as one text line, and the icon is centred in it. With a
    // 20 px line and a 14 px icon the box is 20 px, leaving 3 px above and below.
    icon->setFixedSize(ui::ICON_SIZE_SMALL,
                       std::max(ui::ICON_SIZE_SMALL, ui::one_line_height(text->font(), text->text())));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1, Qt::AlignTop);
    return hint;
}

} // namespace

std::vector<std::string> shareable_groups(corvel_core::SettingsKind kind)
{
    std::vector<std::string> ids;
    // A group needs both: sharing allowed at all, and relevance to this kind of file. The table's
    // order is kept and becomes the order of the rows.
    for (const auto& group : corvel_core::COPY_GROUPS)
        if (group.share_default != corvel_core::ShareDefault::Never && corvel_core::group_applies_to(group, kind))
            ids.emplace_back(group.id);
    return ids;
}

corvel_core::Result<ExportSource> load_export_source_job(const std::filesystem::path& path,
                                                         corvel_core::SettingsKind kind)
{
    // Runs off the dialog, so it takes plain values and touches no widgets. All shareable groups
    // are loaded, ticked or not, so later ticking needs no new read.
    auto pack = corvel_core::build_settings_share(path, kind, shareable_groups(kind), std::nullopt);
    if (!pack)
        return std::unexpected(pack.error());
    // There is no file to compare with, so the second argument is empty. The dialog uses only each
    // entry's group and content.
    auto summaries = corvel_core::diff_share_groups(*pack, std::nullopt);
    if (!summaries)
        return std::unexpected(summaries.error());
    return ExportSource{std::move(*pack), std::move(*summaries)};
}

// With the name Main, the single group a_b gives Main-a-b, while two groups give Main-settings. An
// empty set would also take the second form, but the buttons are disabled then. No extension is
// added here.
QString export_file_stem(const std::string& display_name, const std::set<std::string>& ticked)
{
    if (ticked.size() == 1)
        return ui::from_utf8(display_name) + QLatin1Char('-') + ui::from_utf8(*ticked.begin()).replace('_', '-');
    return ui::from_utf8(display_name) + QStringLiteral("-settings");
}

ShareExportDialog::ShareExportDialog(QWidget& window, corvel_core::SettingsFile source)
    : QDialog(window.window()), source_(std::move(source))
{
    auto* column =
        share_dialog_column(*this, translate("share.exportTitle", {{"name", ui::from_utf8(source_.display_name)}}),
                            translate("share.exportDesc"));
    status_line_ = new StatusLine;
    column->addWidget(status_line_);
    groups_ = group_list(QStringLiteral("share-groups"), rows_layout_);
    column->addWidget(groups_);
    note_ = new QLineEdit;
    note_->setObjectName(QStringLiteral("share-note"));
    note_->setPlaceholderText(translate("share.notePlaceholder"));
    note_->setAccessibleName(note_->placeholderText());
    column->addWidget(note_);
    column->addWidget(privacy_hint());

    auto* footer = new QHBoxLayout;
    footer->setSpacing(ui::rem(0.5));
    footer->addStretch(1);
    auto* cancel =
        new ui::TextButton(QStringLiteral("share-cancel"), translate("common.cancel"), ui::ButtonStyle::Outline);
    connect(cancel, &QPushButton::clicked, this, [] { dialogs::close_dialog_clicked(); });
    footer->addWidget(cancel);
    copy_ = new ui::TextButton(QStringLiteral("share-copy"), translate("share.copyText"), ui::ButtonStyle::Outline);
    copy_->set_icon_path("icons/copy.svg");
    connect(copy_, &QPushButton::clicked, this, &ShareExportDialog::copy_export_text);
    footer->addWidget(copy_);
    save_ = new ui::TextButton(QStringLiteral("share-save"), translate("share.saveFile"), ui::ButtonStyle::Primary);
    save_->set_icon_path("icons/download.svg");
    connect(save_, &QPushButton::clicked, this, &ShareExportDialog::save_export_file);
    footer->addWidget(save_);
    column->addLayout(footer);
    // Needs the save button to exist, so it comes after the footer is built.
    dialogs::use_dialog_keys(*this, *save_);
    sync();
}

void ShareExportDialog::start_load()
{
    tasks::run_job(
        *this,
        [path = corvel_core::platform::path_from_text(source_.path), kind = source_.kind] {
            return load_export_source_job(path, kind);
        },
        [](ShareExportDialog& dialog, corvel_core::Result<ExportSource> result) {
            dialog.apply_export_source(std::move(result));
        });
}

void ShareExportDialog::apply_export_source(corvel_core::Result<ExportSource> result)
{
    // On failure the ticked set is left alone; it has no effect, because sharing also requires the
    // loaded status.
    if (!result) {
        status_ = ExportFailed{result.error()};
    }
    else {
        ticked_.clear();
        // Only groups present in the summaries can start ticked, so a group the file lacks is
        // never selected by default.
        for (const auto& summary : result->summaries)
            if (starts_ticked(summary.group))
                ticked_.insert(summary.group);
        // The move comes after the loop, which still reads result->summaries.
        status_ = ExportLoaded{std::move(*result)};
    }
    // Rows first, then sync: new rows start unticked and get their ticks from the set in sync,
    // which also sizes the dialog to them.
    rebuild_rows();
    sync();
}

void ShareExportDialog::set_export_group_ticked(const std::string& group, bool ticked)
{
    if (ticked)
        ticked_.insert(group);
    else
        ticked_.erase(group);
    // Runs even when the checkbox already shows the state, because the buttons depend on whether
    // any group is left.
    sync();
}

std::optional<std::pair<corvel_core::SharePack, QString>> ShareExportDialog::build_export_pack() const
{
    // Yields nothing unless loading succeeded, so callers need no status check of their own.
    const auto* loaded = std::get_if<ExportLoaded>(&status_);
    if (loaded == nullptr)
        return std::nullopt;
    // The ids come from a std::set, so they are unique and in alphabetical order, not in the order
    // of clicks.
    const std::vector<std::string> ids(ticked_.begin(), ticked_.end());
    // The note is read from the field now, so the pack carries what is typed at the moment of the
    // click. The loaded pack stays available for another selection.
    auto pack = corvel_core::select_share_groups(loaded->source.pack, ids, note_->text().toStdString());
    if (!pack)
        return std::nullopt;
    return std::pair{std::move(*pack), export_file_stem(source_.display_name, ticked_)};
}

void ShareExportDialog::copy_export_text()
{
    const auto built = build_export_pack();
    if (!built)
        return;
    // The toast goes to the parent window, since one placed on this dialog would vanish with it.
    copy_share_text(*parentWidget()->window(), built->first);
    dialogs::close_dialog_clicked();
}

void ShareExportDialog::save_export_file()
{
    auto built = build_export_pack();
    if (!built)
        return;
    // The pack, file name and window are all gathered before the dialog is closed, so the save
    // prompt that follows needs nothing from the dialog.
    auto& window = *parentWidget()->window();
    dialogs::close_dialog_clicked();
    prompt_save_share_file(window, std::move(built->first), built->second);
}

void ShareExportDialog::rebuild_rows()
{
    // Old rows go first in every case, so after a failed load the list is empty and gets hidden
    // below.
    clear_rows(rows_, *rows_layout_);
    if (const auto* loaded = std::get_if<ExportLoaded>(&status_)) {
        for (const auto& group : shareable_groups(source_.kind)) {
            const auto& summaries = loaded->source.summaries;
            // A shareable group without a summary still gets a row, in the dimmed form, so the
            // user sees that the file has nothing set for it.
            const auto found = std::ranges::find(summaries, group, &corvel_core::ShareGroupDiff::group);
            auto* row = found == summaries.end() ? new GroupRow(group)
                                                 : new GroupRow(group, group_counts_text(found->content),
                                                                summarize_group_items(found->content));
            connect(row, &GroupRow::tick_requested, this, &ShareExportDialog::set_export_group_ticked);
            rows_layout_->addWidget(row);
            // A child added to a parent that is already on screen starts hidden. Showing it now
            // lets it count when sync fits the dialog.
            row->show();
            rows_.push_back(row);
        }
    }
    groups_->setVisible(!rows_.empty());
}

void ShareExportDialog::sync()
{
    std::visit(
        [this]<class Status>(const Status& status) {
            if constexpr (std::is_same_v<Status, ExportLoading>)
                status_line_->show_busy();
            else if constexpr (std::is_same_v<Status, ExportFailed>)
                status_line_->show_failure(ui::from_utf8(status.error));
            else
                status_line_->show_nothing();
        },
        status_);
    // Ticks are written from the set to the rows and never read back, so the set stays the single
    // source of the selection.
    for (auto* row : rows_)
        row->set_ticked(ticked_.contains(row->group()));
    // Both conditions matter: during loading or after a failure there is no pack, and with no tick
    // there is nothing to put in one.
    const bool can_share = std::holds_alternative<ExportLoaded>(status_) && !ticked_.empty();
    copy_->setEnabled(can_share);
    save_->setEnabled(can_share);
    // Comes last, since the status line and the list above may have changed height.
    dialogs::fit_to_content(*this);
}

void open_share_export_dialog(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    auto* dialog = new ShareExportDialog(view, file);
    // open() returns without waiting for the dialog to finish, so the load starts while the dialog
    // is on screen and fills it in when done.
    dialog->open();
    dialog->start_load();
}

} // namespace corvel::share
