#include "confirmations/confirmations_dialog.hpp"

#include "confirmations/confirmation_row.hpp"
#include "dialogs/dialog_frame.hpp"
#include "dialogs/modal_dialog.hpp"
#include "dialogs/unsaved_question.hpp"
#include "i18n/i18n.hpp"
#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/reading_order.hpp"
#include "ui/style_sheet.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::confirmations {
namespace {

constexpr int dialog_width = 900;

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

int main_row_height(int viewport_height)
{
    return std::clamp(viewport_height - 280, 320, 760);
}

ConfirmationsDialog::ConfirmationsDialog(QWidget& window, const QString& title, std::filesystem::path path,
                                         std::set<std::string> loaded, std::vector<ConfirmationEntry> entries,
                                         SaveHandler on_save)
    : QDialog(window.window()), path_(std::move(path)), loaded_(std::move(loaded)), suppressed_(loaded_),
      entries_(std::move(entries)), on_save_(std::move(on_save))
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

    main_row_ = new QWidget(this);
    auto* main_row = new QHBoxLayout(main_row_);
    main_row->setContentsMargins(0, 0, 0, 0);
    main_row->setSpacing(ui::rem(1));
    main_row->addWidget(build_navigation());
    main_row->addWidget(build_body(), 1);
    column->addWidget(main_row_);
    column->addWidget(build_footer());
    dialogs::use_dialog_keys(*this, *save_);
    dialogs::ask_before_esc_drops_work(*this, {.unsaved = [this] { return change_count(loaded_, suppressed_) > 0; },
                                               .can_save = [] { return true; },
                                               .save = [this] { save_clicked(); }});
    sync();
}

QWidget* ConfirmationsDialog::build_navigation()
{
    auto* navigation = new QFrame(this);
    navigation->setProperty("role", "confirmations-nav");
    navigation->setFixedWidth(210);
    auto* chips = new QVBoxLayout(navigation);
    chips->setContentsMargins(0, 0, ui::rem(0.75), 0);
    chips->setSpacing(ui::rem(0.125));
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
        chip->setMinimumHeight(parts->sizeHint().height());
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
    for (const auto category : categories_present(entries_))
        add_chip(category);
    chips->addStretch(1);
    return navigation;
}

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
    connect(search_, &QLineEdit::textChanged, this, [this] { sync(); });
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
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    rows_layout_ = new QVBoxLayout(content);
    rows_layout_->setContentsMargins(0, 0, ui::rem(0.25), 0);
    rows_layout_->setSpacing(0);
    rows_.assign(entries_.size(), nullptr);
    shown_.assign(entries_.size(), false);
    for (const auto& entry : entries_)
        previews_.push_back(body_preview(entry.body).has_value());
    empty_notice_ = new QWidget(content);
    empty_notice_->setObjectName(QStringLiteral("confirmations-empty"));
    auto* notice = new QVBoxLayout(empty_notice_);
    notice->setSpacing(ui::rem(0.5));
    notice->addStretch(1);
    notice->addWidget(ui::icon_label("icons/search.svg", ui::theme().muted_foreground, 24, empty_notice_), 0,
                      Qt::AlignHCenter);
    notice->addWidget(ui::plain_label(translate("confirmations.empty"), "empty-notice", empty_notice_), 0,
                      Qt::AlignHCenter);
    notice->addStretch(1);
    scroll_->setWidget(content);
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill_view(); });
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
    row->addWidget(ui::icon_label("icons/bell-off.svg", ui::theme().muted_foreground, ui::ICON_SIZE_SMALL, footer));
    summary_ = ui::plain_label({}, "muted-small", footer);
    summary_->setObjectName(QStringLiteral("confirmations-summary"));
    row->addWidget(summary_);
    changes_ = ui::plain_label({}, "unsaved-badge", footer);
    changes_->setObjectName(QStringLiteral("confirmations-changes"));
    row->addWidget(changes_);
    row->addStretch(1);
    auto* cancel = new ui::TextButton(QStringLiteral("confirmations-cancel"), translate("common.cancel"),
                                      ui::ButtonStyle::Ghost, ui::ButtonSize::Default, footer);
    connect(cancel, &QPushButton::clicked, this, [] { dialogs::close_dialog_clicked(); });
    row->addWidget(cancel);
    save_ = new ui::TextButton(QStringLiteral("confirmations-save"), translate("confirmations.save"),
                               ui::ButtonStyle::Primary, ui::ButtonSize::Default, footer);
    connect(save_, &QPushButton::clicked, this, &ConfirmationsDialog::save_clicked);
    row->addWidget(save_);
    return footer;
}

std::vector<const ConfirmationEntry*> ConfirmationsDialog::shown_entries() const
{
    const EntryFilter filter{category_, suppressed_only_, search_query(search_->text())};
    std::vector<const ConfirmationEntry*> shown;
    for (const auto& entry : entries_)
        if (matches_filter(filter, suppressed_, entry))
            shown.push_back(&entry);
    return shown;
}

void ConfirmationsDialog::sync()
{
    if (parentWidget() != nullptr)
        main_row_->setFixedHeight(main_row_height(parentWidget()->window()->height()));
    const EntryFilter filter{category_, suppressed_only_, search_query(search_->text())};
    std::size_t count = 0;
    std::size_t on = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& entry = entries_[i];
        shown_[i] = matches_filter(filter, suppressed_, entry);
        const bool is_on = suppressed_.contains(entry.key);
        if (shown_[i]) {
            if (rows_[i] != nullptr)
                rows_[i]->sync(is_on, expanded_.contains(entry.key));
            ++count;
            on += is_on ? 1 : 0;
        }
    }
    empty_notice_->setVisible(count == 0);
    lay_out();
    fill_view();
    shown_count_->setText(
        translate("confirmations.shown", {{"on", QString::number(on)}, {"count", QString::number(count)}}));
    all_on_->setEnabled(on != count);
    all_off_->setEnabled(on != 0);
    ui::set_style_property(*suppressed_only_button_, "selected", suppressed_only_);

    for (auto& [word, chip] : chips_) {
        std::size_t members = 0;
        std::size_t members_on = 0;
        for (const auto& entry : entries_) {
            if (word != "all" && category_word(entry.kind) != word)
                continue;
            ++members;
            members_on += suppressed_.contains(entry.key) ? 1 : 0;
        }
        chip_counts_[word]->setText(QStringLiteral("%1/%2").arg(members_on).arg(members));
        ui::set_style_property(*chip, "selected", category_word(category_) == word);
        ui::set_style_property(*chip_labels_[word], "selected", category_word(category_) == word);
    }

    const auto changes = change_count(loaded_, suppressed_);
    summary_->setText(translate("confirmations.summary", {{"count", QString::number(suppressed_.size())}}));
    changes_->setText(translate("confirmations.changes", {{"count", QString::number(changes)}}));
    changes_->setVisible(changes > 0);
    save_->setEnabled(changes > 0);
}

ConfirmationRow& ConfirmationsDialog::row(std::size_t index)
{
    if (rows_[index] == nullptr) {
        const auto& entry = entries_[index];
        const auto key = entry.key;
        rows_[index] = new ConfirmationRow(
            entry, [this, key] { toggle_expanded(key); }, [this, key](bool on) { set_suppressed(key, on); },
            scroll_->widget());
        rows_[index]->sync(suppressed_.contains(key), expanded_.contains(key));
    }
    return *rows_[index];
}

int ConfirmationsDialog::collapsed_height(bool with_preview)
{
    int& height = collapsed_heights_[with_preview ? 1 : 0];
    if (height > 0)
        return height;
    // A collapsed row's lines are single and elided, so its height does not follow the width: the first row of the
    // shape, built and polished, gives it for every other.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (previews_[i] == with_preview && !expanded_.contains(entries_[i].key)) {
            auto& measured = row(i);
            measured.ensurePolished();
            height = measured.sizeHint().height();
            break;
        }
    return height;
}

int ConfirmationsDialog::height_of(std::size_t index)
{
    const auto* built = rows_[index];
    if (built == nullptr)
        return collapsed_height(previews_[index]);
    if (!built->hasHeightForWidth())
        return built->sizeHint().height();
    const auto margins = rows_layout_->contentsMargins();
    return built->heightForWidth(scroll_->viewport()->width() - margins.left() - margins.right());
}

void ConfirmationsDialog::lay_out()
{
    // Measured first, so that a row built for its measure is placed in this pass.
    collapsed_height(false);
    collapsed_height(true);
    while (auto* item = rows_layout_->takeAt(0))
        delete item;
    // Rows not built yet hold their places with space of a collapsed row's height.
    int unbuilt = 0;
    const auto hold_place = [&] {
        if (unbuilt > 0)
            rows_layout_->addSpacing(unbuilt);
        unbuilt = 0;
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto* built = rows_[i];
        if (!shown_[i]) {
            if (built != nullptr)
                built->hide();
            continue;
        }
        if (built == nullptr) {
            unbuilt += collapsed_height(previews_[i]);
            continue;
        }
        hold_place();
        rows_layout_->addWidget(built);
        built->show();
    }
    hold_place();
    rows_layout_->addWidget(empty_notice_, 1);
    rows_layout_->addStretch(0);
}

bool ConfirmationsDialog::build_near_view()
{
    // Enough past either edge that Tab always finds the next row built and a wheel step finds its rows built.
    const int margin = 2 * std::max(collapsed_height(true), collapsed_height(false));
    const int scrolled = scroll_->verticalScrollBar()->value();
    const int from = scrolled - margin;
    const int to = scrolled + scroll_->viewport()->height() + margin;
    int top = rows_layout_->contentsMargins().top();
    bool built = false;
    for (std::size_t i = 0; i < entries_.size() && top < to; ++i) {
        if (!shown_[i])
            continue;
        const int height = height_of(i);
        if (rows_[i] == nullptr && top + height > from) {
            (void)row(i);
            built = true;
        }
        top += height;
    }
    return built;
}

void ConfirmationsDialog::fill_view()
{
    // Placing the rows can move the scroll bar, which asks again from inside the layout's own pass.
    if (filling_)
        return;
    filling_ = true;
    bool built = false;
    while (build_near_view()) {
        built = true;
        lay_out();
        // Placed now, not at the next layout pass, so a new row never shows for a frame at the top.
        rows_layout_->activate();
    }
    filling_ = false;
    // The new rows join Tab's chain where they are shown.
    if (built)
        ui::order_tab_chain(*this);
}

bool ConfirmationsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        fill_view();
    return QDialog::eventFilter(watched, event);
}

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
    if (!expanded_.erase(key))
        expanded_.insert(key);
    sync();
}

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

void ConfirmationsDialog::save_clicked()
{
    on_save_(path_, suppressed_);
    dialogs::close_dialog_clicked();
}

} // namespace corvel::confirmations
