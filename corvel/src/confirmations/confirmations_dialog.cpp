/*
 * Lets the user edit which confirmation dialogs are suppressed and hands the edited set to the
 * save handler; the dialog itself writes nothing. The constructor builds the frame and footer and
 * starts the read, take_read stores the result, and only then are the chips and the list built, as
 * both are made from entries_. Chips, search, switches and row presses each change one piece of
 * state and call sync, which repaints from that state. Rows are made on demand: the LazyColumn
 * asks for a place in listed_, which holds indices into entries_, so entries_ must not change once
 * rows exist.
 */
#include "confirmations/confirmations_dialog.hpp"

#include "confirmations/confirmation_row.hpp"
#include "dialogs/dialog_frame.hpp"
#include "dialogs/load_faces.hpp"
#include "dialogs/modal_dialog.hpp"
#include "dialogs/unsaved_question.hpp"
#include "i18n/i18n.hpp"
#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/lazy_column.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/reading_order.hpp"
#include "ui/style_sheet.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::confirmations {
namespace {

constexpr int dialog_width = 900;

// Gives keys such as "confirmations.kind.warning"; the chip for every entry has a key of its own
// outside `kind`.
QString chip_label(CategoryFilter filter)
{
    if (!filter)
        return translate("confirmations.all");
    return translate("confirmations.kind." + std::string(category_word(filter)));
}

const char* chip_icon(CategoryFilter filter)
{
    return filter ? category_icon(*filter) : "icons/layout-dashboard.svg";
}

} // namespace

// Leaves 280 pixels of the window to the rest of the dialog, within limits. A height of 900 gives
// 620; 500 would give 220 and is raised to 320; 1200 would give 920 and is cut to 760. The limits
// take over below 600 and above 1040.
int main_row_height(int viewport_height)
{
    return std::clamp(viewport_height - 280, 320, 760);
}

// The parent is the top-level window, which sync measures to size the list. The save handler is
// called without a test, so it may not be empty.
ConfirmationsDialog::ConfirmationsDialog(QWidget& window, const QString& title, std::filesystem::path path, Read read,
                                         SaveHandler on_save)
    : QDialog(window.window()), path_(std::move(path)), read_(std::move(read)), on_save_(std::move(on_save))
{
    dialogs::make_modal_dialog(*this, title, dialog_width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::rem(1.5), ui::rem(1.5), ui::rem(1.5), ui::rem(1.5));
    column->setSpacing(ui::rem(1));
    auto* heading = ui::plain_label(title, "dialog-title", this);
    heading->setObjectName(QStringLiteral("dialog-title"));
    column->addWidget(heading);
    auto* hint = ui::plain_label(translate("confirmations.hint"), "dialog-text", this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    // The chips and the list come from the file: built once it is read, after the frame of the loading face.
    auto* chips_and_list = new QWidget;
    auto* main_row = new QHBoxLayout(chips_and_list);
    main_row->setContentsMargins(0, 0, 0, 0);
    main_row->setSpacing(ui::rem(1));
    // The order of the parts counts. The chips are added first and so stand on the left, and sync
    // closes the second part because sync_list needs the chips, the search field and rows_ all in
    // place.
    std::vector<std::function<void()>> parts{
        [this, main_row] {
            auto* navigation = build_navigation();
            main_row->addWidget(navigation);
            // Applies the style now, within this part, where Qt would otherwise wait until the
            // widget is first shown.
            navigation->ensurePolished();
        },
        [this, main_row] {
            auto* body = build_body();
            main_row->addWidget(body, 1);
            body->ensurePolished();
            sync();
        },
    };
    // No failure face: a failed read closes the dialog with its error toast (read_into_faces).
    faces_ = new dialogs::LoadFaces({.loading_key = "common.loading",
                                     .failed_title_key = {},
                                     .content = chips_and_list,
                                     .parts = std::move(parts),
                                     .parts_after_read = true,
                                     .retry = {}},
                                    this);
    column->addWidget(faces_);
    // Has to come before the calls below: build_footer creates save_, which use_dialog_keys gets
    // by reference, and the labels that sync writes to.
    column->addWidget(build_footer());
    dialogs::use_dialog_keys(*this, *save_);
    // The lambdas are asked when the key is pressed, so they see the sets as edited by then, not
    // as they are now.
    dialogs::ask_before_esc_drops_work(*this, {.unsaved = [this] { return change_count(loaded_, suppressed_) > 0; },
                                               .can_save = [] { return true; },
                                               .save = [this] { save_clicked(); }});
    // No list exists yet, so this sets the height of the faces, hides the summary and disables
    // Save.
    sync();
    // Started last, since take_read ends in a sync that uses the faces and the footer.
    dialogs::read_into_faces(*this, *faces_, read_, &ConfirmationsDialog::take_read,
                             {"toast.confirmationsLoadFailed", path_});
}

// Both sets start out equal, so the dialog opens with no changes. entries_ has to be filled before
// the parts run, because build_navigation and build_body read it. The sync here brings the footer
// up to date; the list is filled by the one that ends the second part.
void ConfirmationsDialog::take_read(ListedConfirmations listed)
{
    loaded_ = std::move(listed.suppressed);
    suppressed_ = loaded_;
    entries_ = std::move(listed.entries);
    sync();
}

// Runs once. Switching a dialog on or off never alters its category, so the set of chips stays
// right for as long as the dialog is open, and sync_list only has to update their counts and
// highlights.
QWidget* ConfirmationsDialog::build_navigation()
{
    auto* navigation = new QFrame(this);
    navigation->setProperty("role", "confirmations-nav");
    navigation->setFixedWidth(210);
    auto* chips = new QVBoxLayout(navigation);
    chips->setContentsMargins(0, 0, ui::rem(0.75), 0);
    chips->setSpacing(ui::rem(0.125));
    // Captures by reference because it is used only within this function. The click handler inside
    // it lives on with the chip, so that one copies `filter`.
    const auto add_chip = [&](CategoryFilter filter) {
        const auto word = std::string(category_word(filter));
        auto* chip = new QPushButton(navigation);
        chip->setObjectName(QString::fromStdString("confirmations-nav-" + word));
        chip->setProperty("role", "nav-chip");
        chip->setCursor(Qt::PointingHandCursor);
        auto* parts = new QHBoxLayout(chip);
        parts->setContentsMargins(ui::rem(0.625), ui::rem(0.375), ui::rem(0.625), ui::rem(0.375));
        parts->setSpacing(ui::rem(0.625));
        parts->addWidget(ui::icon_label(chip_icon(filter), ui::theme().foreground, ui::ICON_SIZE_SMALL, chip));
        auto* label = new ui::ElidedLabel(chip_label(filter), chip);
        label->setProperty("role", "nav-chip-label");
        parts->addWidget(label, 1);
        auto* count = ui::plain_label({}, "nav-chip-count", chip);
        count->setObjectName(QString::fromStdString("confirmations-nav-" + word + "-count"));
        parts->addWidget(count);
        // A QPushButton takes its size hint from its own text and icon and not from a layout
        // placed in it, so without this the chip could be lower than its contents.
        chip->setMinimumHeight(parts->sizeHint().height());
        // Choosing the category that is already chosen keeps it; the way back to the full list is
        // the chip made with no filter.
        connect(chip, &QPushButton::clicked, this, [this, filter] {
            category_ = filter;
            sync();
        });
        chips->addWidget(chip);
        chips_[word] = chip;
        chip_counts_[word] = count;
        chip_labels_[word] = label;
    };
    add_chip(std::nullopt);
    auto* divider = new QWidget(navigation);
    divider->setProperty("role", "nav-divider");
    divider->setFixedHeight(1);
    auto* divider_box = new QHBoxLayout;
    divider_box->setContentsMargins(ui::rem(0.625), ui::rem(0.375), ui::rem(0.625), ui::rem(0.375));
    divider_box->addWidget(divider);
    chips->addLayout(divider_box);
    // A category without entries gets no chip, so the list behind a chip is empty only when the
    // search or the suppressed-only button makes it so.
    for (const auto category : categories_present(entries_))
        add_chip(category);
    chips->addStretch(1);
    return navigation;
}

// Creates the search field, the counts and the scrolled list, and sets rows_ near the end. sync
// takes a non-null rows_ as the sign that all of these exist.
QWidget* ConfirmationsDialog::build_body()
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::rem(0.75));

    auto* search_row = new QHBoxLayout;
    search_row->setSpacing(ui::rem(0.5));
    search_ = new QLineEdit(body);
    search_->setObjectName(QStringLiteral("confirmations-search"));
    search_->setPlaceholderText(translate("confirmations.search"));
    search_->addAction(ui::icon("icons/search.svg", ui::theme().muted_foreground, ui::ICON_SIZE_SMALL),
                       QLineEdit::LeadingPosition);
    // textChanged, unlike textEdited, also fires when code changes or clears the text, so the list
    // follows in that case too.
    connect(search_, &QLineEdit::textChanged, this, [this] { sync(); });
    // In a QDialog, an Enter that the field lets through presses the default button.
    dialogs::keep_enter_in_field(*search_);
    dialogs::clear_field_on_esc(*search_);
    search_row->addWidget(search_, 1);
    suppressed_only_button_ =
        new ui::TextButton(QStringLiteral("confirmations-suppressed-only"), translate("confirmations.suppressedOnly"),
                           ui::ButtonStyle::Outline, ui::ButtonSize::Small, body);
    suppressed_only_button_->set_icon_path("icons/bell-off.svg");
    connect(suppressed_only_button_, &QPushButton::clicked, this, [this] {
        suppressed_only_ = !suppressed_only_;
        sync();
    });
    search_row->addWidget(suppressed_only_button_);
    column->addLayout(search_row);

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    auto* count_line = new QFrame(body);
    count_line->setProperty("role", "confirmations-count-line");
    auto* counts = new QHBoxLayout(count_line);
    counts->setContentsMargins(ui::rem(0.5), 0, ui::rem(0.5), ui::rem(0.25));
    counts->setSpacing(ui::rem(0.25));
    shown_count_ = ui::plain_label({}, "muted-small", count_line);
    shown_count_->setObjectName(QStringLiteral("confirmations-shown"));
    counts->addWidget(shown_count_, 1);
    all_on_ = new ui::TextButton(QStringLiteral("confirmations-all-on"), translate("confirmations.allOn"),
                                 ui::ButtonStyle::Ghost, ui::ButtonSize::ExtraSmall, count_line);
    all_off_ = new ui::TextButton(QStringLiteral("confirmations-all-off"), translate("confirmations.allOff"),
                                  ui::ButtonStyle::Ghost, ui::ButtonSize::ExtraSmall, count_line);
    connect(all_on_, &QPushButton::clicked, this, [this] { set_shown(true); });
    connect(all_off_, &QPushButton::clicked, this, [this] { set_shown(false); });
    counts->addWidget(all_on_);
    counts->addWidget(all_off_);
    list->addWidget(count_line);

    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("confirmations-body"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport's width, so long lines are elided or wrapped and
    // there is nothing to scroll to sideways.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    auto* rows_layout = new QVBoxLayout(content);
    rows_layout->setContentsMargins(0, 0, ui::rem(0.25), 0);
    // previews_ runs parallel to entries_: index i in one belongs to index i in the other. Working
    // it out here spares sync_list from splitting every body at each keystroke. It is appended to,
    // so this function may run only once.
    for (const auto& entry : entries_)
        previews_.push_back(body_preview(entry.body).has_value());
    empty_notice_ = new QWidget(content);
    empty_notice_->setObjectName(QStringLiteral("confirmations-empty"));
    auto* notice = new QVBoxLayout(empty_notice_);
    notice->setSpacing(ui::rem(0.5));
    // This stretch and the one at the end keep the icon and text in the middle of the height.
    notice->addStretch(1);
    notice->addWidget(ui::icon_label("icons/search.svg", ui::theme().muted_foreground, 24, empty_notice_), 0,
                      Qt::AlignHCenter);
    notice->addWidget(ui::plain_label(translate("confirmations.empty"), "empty-notice", empty_notice_), 0,
                      Qt::AlignHCenter);
    notice->addStretch(1);
    scroll_->setWidget(content);
    // The column passes a place in the filtered list, and listed_ turns it into an index into
    // entries_. The content widget has to be set on scroll_ before this, because make_row uses it
    // as the parent of the rows.
    rows_ = new ui::LazyColumn(*scroll_, *rows_layout, [this](std::size_t index) { return make_row(listed_[index]); },
                               {.before = {}, .filler = empty_notice_});
    // The new rows join Tab's chain where they are shown.
    connect(rows_, &ui::LazyColumn::rows_built, this, [this] { ui::order_tab_chain(*this); });
    list->addWidget(scroll_, 1);
    column->addLayout(list, 1);
    return body;
}

QWidget* ConfirmationsDialog::build_footer()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.5));
    // What the file suppresses: shown once it is read.
    summary_box_ = new QWidget(footer);
    auto* summary_row = new QHBoxLayout(summary_box_);
    summary_row->setContentsMargins(0, 0, 0, 0);
    summary_row->setSpacing(ui::rem(0.5));
    summary_row->addWidget(
        ui::icon_label("icons/bell-off.svg", ui::theme().muted_foreground, ui::ICON_SIZE_SMALL, summary_box_));
    summary_ = ui::plain_label({}, "muted-small", summary_box_);
    summary_->setObjectName(QStringLiteral("confirmations-summary"));
    summary_row->addWidget(summary_);
    row->addWidget(summary_box_);
    changes_ = ui::plain_label({}, "unsaved-badge", footer);
    changes_->setObjectName(QStringLiteral("confirmations-changes"));
    row->addWidget(changes_);
    row->addStretch(1);
    auto* cancel = new ui::TextButton(QStringLiteral("confirmations-cancel"), translate("common.cancel"),
                                      ui::ButtonStyle::Ghost, ui::ButtonSize::Default, footer);
    // Edits live only in suppressed_, so closing without a call to on_save_ drops them.
    connect(cancel, &QPushButton::clicked, this, [] { dialogs::close_dialog_clicked(); });
    row->addWidget(cancel);
    save_ = new ui::TextButton(QStringLiteral("confirmations-save"), translate("confirmations.save"),
                               ui::ButtonStyle::Primary, ui::ButtonSize::Default, footer);
    connect(save_, &QPushButton::clicked, this, &ConfirmationsDialog::save_clicked);
    row->addWidget(save_);
    return footer;
}

// Filters by the state of this moment and returns pointers into entries_, which hold as long as
// entries_ is unchanged. The result is complete before the caller edits suppressed_, and set_shown
// depends on that.
std::vector<const ConfirmationEntry*> ConfirmationsDialog::shown_entries() const
{
    const EntryFilter filter{category_, suppressed_only_, search_query(search_->text())};
    std::vector<const ConfirmationEntry*> shown;
    for (const auto& entry : entries_)
        if (matches_filter(filter, suppressed_, entry))
            shown.push_back(&entry);
    return shown;
}

// The one place that turns state into what is seen; each handler that changes state ends by
// calling it. It can run before the list exists and then deals with the height and the footer
// alone.
void ConfirmationsDialog::sync()
{
    if (parentWidget() != nullptr)
        faces_->setFixedHeight(main_row_height(parentWidget()->window()->height()));
    // The list, and the summary of what the file suppresses, come once the file is read.
    const bool listed = rows_ != nullptr;
    if (listed)
        sync_list();
    const auto changes = change_count(loaded_, suppressed_);
    summary_box_->setVisible(listed);
    // Counts the whole edited set, whatever the filters hide; the count over the list covers only
    // the entries that pass them.
    summary_->setText(translate("confirmations.summary", {{"count", QString::number(suppressed_.size())}}));
    changes_->setText(translate("confirmations.changes", {{"count", QString::number(changes)}}));
    changes_->setVisible(changes > 0);
    // Undoing every change by hand brings the count back to 0 and disables Save again.
    save_->setEnabled(changes > 0);
}

// The first loop needs listed_ as the last pass left it, because the column still numbers its
// built rows by those places; clearing listed_ earlier would pair rows with the wrong entries. A
// null from built means that the row has not been made yet. On the first pass listed_ is empty and
// the loop does nothing.
void ConfirmationsDialog::sync_list()
{
    // The built rows first, so that they are placed at their heights now.
    for (std::size_t index = 0; index < listed_.size(); ++index)
        if (auto* built = static_cast<ConfirmationRow*>(rows_->built(index)))
            sync_row(*built, entries_[listed_[index]]);
    const EntryFilter filter{category_, suppressed_only_, search_query(search_->text())};
    std::size_t on = 0;
    listed_.clear();
    std::vector<ui::LazyColumn::Item> items;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& entry = entries_[i];
        if (!matches_filter(filter, suppressed_, entry))
            continue;
        // Filled completely before set_items below, since the column's row builder looks its
        // places up here.
        listed_.push_back(i);
        // A collapsed row's lines are single and elided, so its height does not follow the width: rows of one
        // shape are of one height until built.
        items.push_back({entry.key, previews_[i] ? 1 : 0});
        on += suppressed_.contains(entry.key) ? 1 : 0;
    }
    const auto count = listed_.size();
    empty_notice_->setVisible(count == 0);
    // The rows the filters keep stay built, at their new places.
    rows_->set_items(std::move(items));
    shown_count_->setText(
        translate("confirmations.shown", {{"on", QString::number(on)}, {"count", QString::number(count)}}));
    // With five entries listed and two of them on, both buttons work; with all five on, only the
    // second does. An empty list has 0 of 0 on, which disables both.
    all_on_->setEnabled(on != count);
    all_off_->setEnabled(on != 0);
    ui::set_style_property(*suppressed_only_button_, "selected", suppressed_only_);

    for (auto& [word, chip] : chips_) {
        // Counted over all entries, without regard to the search or the suppressed-only button, so
        // a chip keeps its totals while the list is narrowed. Twelve warnings with three
        // suppressed read "3/12".
        std::size_t members = 0;
        std::size_t members_on = 0;
        for (const auto& entry : entries_) {
            if (word != "all" && category_word(entry.kind) != word)
                continue;
            ++members;
            members_on += suppressed_.contains(entry.key) ? 1 : 0;
        }
        chip_counts_[word]->setText(QStringLiteral("%1/%2").arg(members_on).arg(members));
        // With no category chosen the word is "all", which marks the chip of every entry.
        ui::set_style_property(*chip, "selected", category_word(category_) == word);
        ui::set_style_property(*chip_labels_[word], "selected", category_word(category_) == word);
    }
}

ConfirmationRow* ConfirmationsDialog::make_row(std::size_t entry_index)
{
    const auto& entry = entries_[entry_index];
    const auto key = entry.key;
    // The handlers keep a copy of the key and not the place in the list, which shifts whenever a
    // filter changes.
    auto* made = new ConfirmationRow(
        entry, [this, key] { toggle_expanded(key); }, [this, key](bool on) { set_suppressed(key, on); },
        scroll_->widget());
    // A fresh row has not yet chosen between its two forms, and this may be a row that was
    // expanded before.
    sync_row(*made, entry);
    return made;
}

// Both facts are looked up by key in the dialog's sets, so a row that was filtered out and built
// again comes back as it was.
void ConfirmationsDialog::sync_row(ConfirmationRow& row, const ConfirmationEntry& entry) const
{
    row.sync(suppressed_.contains(entry.key), expanded_.contains(entry.key));
}

// `on` means suppressed. With the suppressed-only button active, switching a row off takes it out
// of the list in the sync below.
void ConfirmationsDialog::set_suppressed(const std::string& key, bool on)
{
    if (on)
        suppressed_.insert(key);
    else
        suppressed_.erase(key);
    sync();
}

void ConfirmationsDialog::toggle_expanded(const std::string& key)
{
    // erase returns the number of keys removed: 0 means the row was collapsed and has to be
    // opened, 1 that it was open and is now closed.
    if (!expanded_.erase(key))
        expanded_.insert(key);
    sync();
}

// Touches only the entries that pass the current filters; others keep their setting. The loop
// walks a finished list, so erasing keys cannot make it skip entries even while only suppressed
// ones are shown.
void ConfirmationsDialog::set_shown(bool on)
{
    for (const auto* entry : shown_entries()) {
        if (on)
            suppressed_.insert(entry->key);
        else
            suppressed_.erase(entry->key);
    }
    sync();
}

// Hands over the whole edited set, including keys the filters hide and keys the catalog does not
// know, which came in with the loaded set. The dialog then closes without looking at any result.
void ConfirmationsDialog::save_clicked()
{
    on_save_(path_, suppressed_);
    dialogs::close_dialog_clicked();
}

} // namespace corvel::confirmations
