/*
 * Lets the user take in a share pack, see what it would change in one settings file, and pick the
 * groups to import. A pack from either source goes through set_import_pack, which rejects the
 * wrong kind or starts a background comparison; apply_import_analysis brings the result back. The
 * status variant, the ticked set and the rows are the state, and the widgets are derived from
 * them: a status change calls rebuild_rows and then sync, a tick only sync. Confirming works from
 * the ready status alone and passes the target, the pack and the ticks to the import action.
 */
#include "share/share_import_dialog.hpp"

#include "desktop/file_prompts.hpp"
#include "dialogs/dialog_frame.hpp"
#include "dialogs/modal_dialog.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "share/change_text.hpp"
#include "share/dialog_parts.hpp"
#include "share/group_row.hpp"
#include "share/share_clipboard.hpp"
#include "share/share_files.hpp"
#include "share/share_import_action.hpp"
#include "share/share_texts.hpp"
#include "share/status_line.hpp"
#include "tasks/background_job.hpp"
#include "ui/fitting_scroll_area.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/relative_time.hpp"
#include "ui/screen_area.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/wrapped_lines.hpp"

#include <corvel_core/support/platform.hpp>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvel::share {
namespace {

// The most lines of a note shown at once; a longer one scrolls. A screen too low for the whole dialog leaves it two,
// before the group list gives up any of its room.
constexpr int note_lines = 4;
// Must not exceed note_lines: fit_note_box counts down from there and stops on equality with this
// value.
constexpr int least_note_lines = 2;

ui::TextButton* source_button(const char* name, const char* label_key, std::string_view icon)
{
    auto* button = new ui::TextButton(QString::fromUtf8(name), translate(label_key), ui::ButtonStyle::Outline);
    button->set_icon_path(icon);
    // Ignoring the label's width lets the equal stretch factors split the row in half, however
    // long either translation is.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

} // namespace

corvel_core::Result<ImportAnalysis> analyze_import_job(corvel_core::SharePack pack, const std::filesystem::path& path)
{
    // The comparison needs the pack, so it comes before the move into the result.
    auto diffs = corvel_core::diff_share_groups(pack, path);
    if (!diffs)
        return std::unexpected(diffs.error());
    return ImportAnalysis{std::move(pack), std::move(*diffs)};
}

// The view is held through a QPointer because the dialog may still be open when it goes; the
// target is the dialog's own copy.
ShareImportDialog::ShareImportDialog(main_view::MainView& view, corvel_core::SettingsFile target)
    : QDialog(view.window()), target_(std::move(target)), main_view_(&view)
{
    auto* column =
        share_dialog_column(*this, translate("share.importTitle", {{"name", ui::from_utf8(target_.display_name)}}),
                            translate("share.importDesc"));

    auto* sources = new QHBoxLayout;
    sources->setSpacing(ui::rem(0.5));
    auto* open_file = source_button("share-open-file", "share.openFile", "icons/folder-open.svg");
    connect(open_file, &QPushButton::clicked, this, &ShareImportDialog::pick_share_file);
    sources->addWidget(open_file, 1);
    auto* paste = source_button("share-paste", "share.paste", "icons/clipboard-paste.svg");
    connect(paste, &QPushButton::clicked, this, &ShareImportDialog::paste_import_pack);
    sources->addWidget(paste, 1);
    column->addLayout(sources);

    status_line_ = new StatusLine;
    column->addWidget(status_line_);

    meta_ = new QFrame;
    meta_->setObjectName(QStringLiteral("share-meta"));
    meta_->setProperty("role", "share-meta");
    auto* meta_column = new QVBoxLayout(meta_);
    meta_column->setContentsMargins(ui::rem(0.75), ui::rem(0.5), ui::rem(0.75), ui::rem(0.5));
    meta_column->setSpacing(ui::rem(0.25));
    // A note of any length takes a few lines at most and scrolls, so the groups and the footer keep their room.
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("share-note-text"));
    // A note containing "<b>" shows those characters instead of being read as markup.
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    ui::set_text_size(*note_, ui::rem(0.875));
    // Its height is always whole lines of the note (fit_note_box).
    note_box_ = new ui::FittingScrollArea(0);
    note_box_->setObjectName(QStringLiteral("share-note"));
    note_box_->set_content(note_);
    meta_column->addWidget(note_box_);
    meta_text_ = small_muted_text({});
    meta_text_->setObjectName(QStringLiteral("share-meta-text"));
    meta_column->addWidget(meta_text_);
    column->addWidget(meta_);

    groups_ = group_list(QStringLiteral("share-import-groups"), rows_layout_);
    column->addWidget(groups_);
    hint_ = small_muted_text(translate("share.importHint"));
    hint_->setObjectName(QStringLiteral("share-import-hint"));
    column->addWidget(hint_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(ui::rem(0.5));
    footer->addStretch(1);
    auto* cancel =
        new ui::TextButton(QStringLiteral("share-import-cancel"), translate("common.cancel"), ui::ButtonStyle::Outline);
    connect(cancel, &QPushButton::clicked, this, [] { dialogs::close_dialog_clicked(); });
    footer->addWidget(cancel);
    confirm_ = new ui::TextButton(QStringLiteral("share-import-confirm"), translate("importExport.import"),
                                  ui::ButtonStyle::Primary);
    confirm_->set_icon_path("icons/upload.svg");
    connect(confirm_, &QPushButton::clicked, this, &ShareImportDialog::confirm_share_import);
    footer->addWidget(confirm_);
    column->addLayout(footer);
    dialogs::use_dialog_keys(*this, *confirm_);
    // Comes after the last widget is made, as sync touches nearly all of them. The empty status
    // leaves the pack's details, list and hint hidden and the confirm button off.
    rebuild_rows();
    sync();
}

void ShareImportDialog::pick_share_file()
{
    desktop::prompt_open(*this, desktop::OpenMode::File, translate("share.openFile"),
                         [guard = QPointer<ShareImportDialog>(this)](const desktop::PromptAnswer& answer) {
                             // A cancelled prompt never reaches set_import_pack, so the pack shown
                             // before stays.
                             if (guard)
                                 read_chosen_share_file(
                                     answer, *guard,
                                     [](ShareImportDialog& dialog, corvel_core::Result<corvel_core::SharePack> read) {
                                         dialog.set_import_pack(std::move(read));
                                     });
                         });
}

void ShareImportDialog::paste_import_pack()
{
    set_import_pack(paste_share_text());
}

void ShareImportDialog::set_import_pack(corvel_core::Result<corvel_core::SharePack> result)
{
    // Counted for failed and wrong-kind packs too. If pack 1 is still being compared when an
    // unreadable text is pasted as number 2, the result of 1 no longer matches and cannot cover
    // the error. The number is given on arrival here, so a file read that ends after a paste
    // counts as the newer one.
    const auto number = ++latest_pack_;
    if (!result) {
        status_ = ImportFailed{result.error()};
    }
    else if (result->kind != target_.kind) {
        status_ = ImportFailed{translate(result->kind == corvel_core::SettingsKind::Char ? "share.wrongKindCharacter"
                                                                                         : "share.wrongKindAccount")
                                   .toStdString()};
    }
    else {
        status_ = ImportAnalyzing{};
        tasks::run_job(
            *this,
            [pack = std::move(*result), path = corvel_core::platform::path_from_text(target_.path)]() mutable {
                // Moving the pack out needs the mutable closure, and means the job can run only
                // once.
                return analyze_import_job(std::move(pack), path);
            },
            [number](ShareImportDialog& dialog, corvel_core::Result<ImportAnalysis> analysis) {
                dialog.apply_import_analysis(number, std::move(analysis));
            });
    }
    rebuild_rows();
    sync();
}

void ShareImportDialog::apply_import_analysis(std::uint64_t number, corvel_core::Result<ImportAnalysis> result)
{
    if (number != latest_pack_)
        return;
    if (!result) {
        status_ = ImportFailed{result.error()};
    }
    else {
        // Every group of the new pack starts ticked. Clearing first drops ticks from an earlier
        // pack, which could name groups this one lacks. Until this point old ticks may linger, but
        // without a ready status they can't be confirmed.
        ticked_.clear();
        for (const auto& diff : result->diffs)
            ticked_.insert(diff.group);
        status_ = ImportReady{std::move(*result)};
    }
    rebuild_rows();
    sync();
}

void ShareImportDialog::set_import_group_ticked(const std::string& group, bool ticked)
{
    if (ticked)
        ticked_.insert(group);
    else
        ticked_.erase(group);
    // The rows stay as they are, because the call comes from a row's own signal and a rebuild
    // would replace the row still emitting it. sync copies the set back to the checkboxes.
    sync();
}

void ShareImportDialog::confirm_share_import()
{
    // Checked again here since the method is public and can be called without the button.
    const auto* ready = std::get_if<ImportReady>(&status_);
    if (ready == nullptr || ticked_.empty())
        return;
    // The pack is copied, as the status keeps its own. With the view gone nothing is imported, yet
    // the dialog still closes.
    if (main_view_)
        apply_share_import_action(*main_view_, {target_, ready->analysis.pack, {ticked_.begin(), ticked_.end()}});
    dialogs::close_dialog_clicked();
}

void ShareImportDialog::rebuild_rows()
{
    // Has to run before sync, which reads rows_ to decide whether the list and hint show. Any
    // status but ready leaves no rows.
    clear_rows(rows_, *rows_layout_);
    if (const auto* ready = std::get_if<ImportReady>(&status_)) {
        for (const auto& diff : ready->analysis.diffs) {
            auto* row = new GroupRow(diff.group, change_text(diff), summarize_group_items(diff.content));
            connect(row, &GroupRow::tick_requested, this, &ShareImportDialog::set_import_group_ticked);
            rows_layout_->addWidget(row);
            // A layout skips hidden widgets, and a child added to a parent already on screen isn't
            // visible at once; showing it now lets the fitting in sync count its height.
            row->show();
            rows_.push_back(row);
        }
    }
}

// Order matters at the end: texts and visibility are set first, then the note box gets its height,
// and only then is the dialog fitted around the result.
void ShareImportDialog::sync()
{
    const auto* ready = std::get_if<ImportReady>(&status_);
    if (std::holds_alternative<ImportAnalyzing>(status_))
        status_line_->show_busy();
    else if (const auto* failed = std::get_if<ImportFailed>(&status_))
        status_line_->show_failure(ui::from_utf8(failed->error));
    else
        status_line_->show_nothing();
    meta_->setVisible(ready != nullptr);
    if (ready != nullptr) {
        const auto& pack = ready->analysis.pack;
        // A pack without a note still shows its time and version.
        note_box_->setVisible(pack.note.has_value());
        const auto note = ui::from_utf8(pack.note.value_or(std::string()));
        note_->setText(ui::breakable_text(note));
        note_->setToolTip(ui::wrapping_tooltip(note));
        meta_text_->setText(translate("share.sharedMeta", {{"time", ui::relative_time(pack.created)},
                                                           {"version", ui::from_utf8(pack.app_version)}}));
    }
    const bool listed = !rows_.empty();
    groups_->setVisible(listed);
    hint_->setVisible(listed);
    for (auto* row : rows_)
        row->set_ticked(ticked_.contains(row->group()));
    confirm_->setEnabled(ready != nullptr && !ticked_.empty());
    if (ready != nullptr && ready->analysis.pack.note)
        fit_note_box();
    dialogs::fit_to_content(*this);
}

void ShareImportDialog::fit_note_box()
{
    // The note's width as the dialog lays it out at its fixed width, in the fonts the style sheet gives; the box's
    // own layout too, which a dialog not yet shown leaves for later.
    ensurePolished();
    layout()->activate();
    meta_->layout()->activate();
    // The frame takes its width on both sides, so the text has that much less.
    const int width = note_box_->width() - 2 * note_box_->frameWidth();
    const auto& font = note_->font();
    const auto text = note_->text();
    // Height for at most `lines` lines. With a limit of 4, a note of 3 lines gets exactly 3, while
    // one of 10 gets 4 and is measured again at the narrower width beside the scroll bar.
    const auto height_of = [&](int lines) {
        if (ui::wrapped_line_count(font, text, width) <= lines)
            return ui::wrapped_lines_height(font, text, width);
        // The rest scrolls, and the scroll bar takes its width from the lines'.
        return ui::wrapped_lines_height(font, text, width - note_box_->verticalScrollBar()->sizeHint().width(), lines);
    };
    // Measured on the parent's window, the one the dialog opens over.
    const int room = ui::screen_area(parentWidget() != nullptr ? parentWidget()->window() : this).height();
    // Tries 4, 3, then 2 lines. The height is set before the test because the layout's total
    // includes the box. With 600 of room and totals of 640, 620 and 595 it ends at 2; it also ends
    // there when even that is too tall. A room of zero or less sets no limit, so the first try
    // stands.
    for (int lines = note_lines;; --lines) {
        note_box_->setFixedHeight(height_of(lines) + 2 * note_box_->frameWidth());
        if (lines == least_note_lines || room <= 0 || layout()->totalHeightForWidth(this->width()) <= room)
            return;
    }
}

// open() returns at once, so the caller carries on while the dialog is up.
void open_share_import_dialog(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    (new ShareImportDialog(view, file))->open();
}

} // namespace corvel::share
