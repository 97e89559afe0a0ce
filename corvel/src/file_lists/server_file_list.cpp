#include "file_lists/server_file_list.hpp"

#include "copy/copy_selection.hpp"
#include "file_lists/file_order.hpp"
#include "file_lists/file_row.hpp"
#include "file_lists/file_row_requests.hpp"
#include "file_lists/file_section_header.hpp"
#include "file_lists/pinned_header.hpp"
#include "file_lists/profile_files.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/focus_ring.hpp"
#include "ui/identity.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/reading_order.hpp"
#include "ui/retire.hpp"
#include "ui/switch.hpp"
#include "ui/text_style.hpp"

#include <corvel_core/support/platform.hpp>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace corvel::file_lists {
namespace {

QString list_id_of(const corvel_core::Profile& profile, corvel_core::SettingsKind kind)
{
    return QString::fromStdString(profile.path) + (kind == corvel_core::SettingsKind::User ? "-User" : "-Char");
}

QString server_key(corvel_core::GameServer server)
{
    const auto word = corvel_core::server_word(server);
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

// The folder names alone in the line (the paths in its tooltip): the paths share the settings root's long prefix.
void sync_older_installs(ui::ElidedLabel& hint, const std::vector<std::string>& paths)
{
    QStringList names;
    QStringList full;
    for (const auto& path : paths) {
        full << ui::from_utf8(path);
        names << ui::from_utf8(
            corvel_core::platform::file_name_text(corvel_core::platform::path_from_text(path)).value_or(path));
    }
    hint.setText(translate("list.olderInstall", {{"folders", names.join(QStringLiteral(", "))}}));
    hint.setToolTip(Qt::convertFromPlainText(full.join(QLatin1Char('\n')), Qt::WhiteSpaceNormal));
    hint.setVisible(!paths.empty());
}

} // namespace

ServerFileList::ServerFileList(QWidget* parent)
    : QWidget(parent), row_requests_(new FileRowRequests(this)), older_installs_(new ui::ElidedLabel),
      scroll_(new QScrollArea(this)), content_(new QWidget), column_(new QVBoxLayout(content_)),
      extra_header_(build_extra_header(QStringLiteral("extra-inline"))), extra_row_(new QWidget),
      extra_title_(new QLabel), extra_text_(new QLabel)
{
    setObjectName(QStringLiteral("server-files"));
    // Connected before anyone else can: the clicked row's editor takes the focus once it is shown.
    connect(row_requests_, &FileRowRequests::alias_edit_clicked, this,
            [this](const corvel_core::SettingsFile& file) { focus_editor_of_ = file.path; });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    older_installs_->setObjectName(QStringLiteral("older-installs"));
    older_installs_->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), ui::rem(0.5));
    ui::set_text_tone(*older_installs_, ui::TextTone::Muted);
    ui::set_text_size(*older_installs_, ui::SMALL_TEXT_PX);
    older_installs_->hide();
    outer->addWidget(older_installs_);
    outer->addWidget(scroll_);
    scroll_->setObjectName(QStringLiteral("browser-scroll"));
    ui::ring_scroll_area(*scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(content_);
    scroll_->viewport()->installEventFilter(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    extra_row_->setObjectName(QStringLiteral("extra-row"));
    extra_row_->setProperty("role", "extra-row");
    extra_row_->setAttribute(Qt::WA_StyledBackground);
    auto* extra = new QHBoxLayout(extra_row_);
    extra->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    extra->setSpacing(ui::rem(1.5));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::rem(0.125));
    ui::set_text_size(*extra_title_, ui::rem(0.875), QFont::Medium);
    ui::set_text_tone(*extra_text_, ui::TextTone::Muted);
    ui::set_text_size(*extra_text_, ui::SMALL_TEXT_PX);
    extra_text_->setWordWrap(true);
    texts->addWidget(extra_title_);
    texts->addWidget(extra_text_);
    extra->addLayout(texts, 1);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        fill_view();
        place_pinned();
        if (!applying_scroll_)
            emit scrolled(QPoint(0, value));
    });
}

FileRow* ServerFileList::row(const std::string& path) const
{
    const auto found = rows_.find(path);
    return found == rows_.end() ? nullptr : found->second;
}

void ServerFileList::sync(const corvel_core::ServerInstall& install, const main_view::MainViewState& view,
                          const store::Store& store)
{
    const bool new_server = !brackets_ || install.server != install_.server || install.path != install_.path;
    install_ = install;
    view_ = &view;
    store_ = &store;

    // The list's own record (sections, places, kept rows and headers) is whole before any widget changes: a
    // focused button disabled or a focused row hidden hands the focus on, which may scroll the list and so build
    // rows from that record in the middle of this sync.
    sections_.clear();
    for (const auto& profile : install_.profiles)
        for (const auto kind : {corvel_core::SettingsKind::User, corvel_core::SettingsKind::Char})
            if (!files_of(profile, kind).empty())
                sections_.push_back({&profile, kind, list_id_of(profile, kind)});
    std::unordered_map<std::string, FileRow*> rows;
    std::unordered_map<QString, FileSectionHeader*> headers;
    std::vector<std::size_t> counts;
    shown_files_.clear();
    for (const auto& section : sections_) {
        if (const auto found = headers_.find(section.list_id); found != headers_.end())
            headers.emplace(section.list_id, found->second);
        const auto& files = files_of(*section.profile, section.kind);
        counts.push_back(files.size());
        const auto& sort =
            section.kind == corvel_core::SettingsKind::User ? view.account_sort() : view.character_sort();
        shown_files_.push_back(sorted_files(files, sort));
        for (const auto* file : shown_files_.back())
            if (auto* built = row(file->path))
                rows.emplace(file->path, built);
    }
    offsets_ = section_offsets(counts);
    const auto gone_rows = std::exchange(rows_, std::move(rows));
    const auto gone_headers = std::exchange(headers_, std::move(headers));

    sync_older_installs(*older_installs_, install_.older_installs);
    scroll_->setAccessibleName(ui::server_display_name(install_.server));
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        if (const auto header = headers_.find(sections_[k].list_id); header != headers_.end())
            header->second->sync(*sections_[k].profile, view);
        for (const auto* file : shown_files_[k])
            if (auto* built = row(file->path))
                sync_row(*built, *file);
    }
    for (const auto& [path, gone] : gone_rows)
        if (row(path) != gone)
            ui::retire(gone);
    for (const auto& [id, gone] : gone_headers)
        if (!headers_.contains(id))
            ui::retire(gone);
    build_near_view(view.file_scroll().offset.y());
    if (auto* focused = row(focus_editor_of_); focused != nullptr && focused->alias_editor() != nullptr) {
        focused->alias_editor()->setFocus();
        focus_editor_of_.clear();
    }

    if (new_server) {
        ui::retire(brackets_);
        brackets_ = new ui::Switch(QStringLiteral("brackets-") + server_key(install_.server));
        static_cast<QHBoxLayout*>(extra_row_->layout())->addWidget(brackets_, 0, Qt::AlignVCenter);
        brackets_->show();
        connect(brackets_, &ui::Switch::requested, this,
                [this](bool on) { emit bracket_text_requested(install_.path, on); });
    }
    lay_out();
    sync_extra();
    apply_scroll(view.file_scroll().offset);
    place_pinned();
}

void ServerFileList::sync_row(FileRow& row, const corvel_core::SettingsFile& file) const
{
    const auto& alias_edit = view_->alias_edit();
    const bool editing = alias_edit && alias_edit->file_id == file.id && !file.character;
    row.sync(file, FileRowState{copy::is_source_file(*view_, file), copy::is_target_file(*view_, file),
                                copy::target_blocked(*view_, file.kind), store_->portrait(file.id),
                                editing ? alias_edit->input.data() : nullptr});
}

bool ServerFileList::build_near_view(int scrolled)
{
    // Enough rows past either edge that Tab always finds the next row built and a wheel step finds its rows built.
    constexpr int margin = 2 * ui::LIST_ROW_HEIGHT;
    const int from = scrolled - margin;
    const int to = scrolled + scroll_->viewport()->height() + margin;
    bool built = false;
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        const int top = static_cast<int>(offsets_[k]);
        if (top >= to)
            break;
        if (static_cast<int>(offsets_[k + 1]) <= from)
            continue;
        const auto& section = sections_[k];
        if (top + ui::HEADER_BAR_HEIGHT > from && !headers_.contains(section.list_id)) {
            headers_.emplace(section.list_id, section_header(section));
            built = true;
        }
        const int first_top = top + ui::HEADER_BAR_HEIGHT;
        const auto& files = shown_files_[k];
        const auto count = static_cast<int>(files.size());
        const int first = from <= first_top ? 0 : std::min(count, (from - first_top) / ui::LIST_ROW_HEIGHT);
        const int last = std::min(count, (to - first_top + ui::LIST_ROW_HEIGHT - 1) / ui::LIST_ROW_HEIGHT);
        for (int i = first; i < last; ++i) {
            const auto& file = *files[static_cast<std::size_t>(i)];
            if (row(file.path) != nullptr)
                continue;
            auto* made = file_row(file);
            sync_row(*made, file);
            rows_.emplace(file.path, made);
            built = true;
        }
    }
    return built;
}

void ServerFileList::lay_out()
{
    while (auto* item = column_->takeAt(0))
        delete item;
    // Headers and rows not built yet hold their places with space of their fixed heights.
    int unbuilt = 0;
    const auto hold_place = [&] {
        if (unbuilt > 0)
            column_->addSpacing(unbuilt);
        unbuilt = 0;
    };
    const auto place = [&](QWidget* built, int height) {
        if (built == nullptr) {
            unbuilt += height;
            return;
        }
        hold_place();
        column_->addWidget(built);
        built->show();
    };
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        const auto header = headers_.find(sections_[k].list_id);
        place(header == headers_.end() ? nullptr : header->second, ui::HEADER_BAR_HEIGHT);
        for (const auto* file : shown_files_[k])
            place(row(file->path), ui::LIST_ROW_HEIGHT);
    }
    hold_place();
    column_->addWidget(extra_header_);
    column_->addWidget(extra_row_);
    column_->addStretch(1);
}

void ServerFileList::fill_view()
{
    // Placing the rows can move the scroll bar, which asks again from inside the layout's own pass.
    if (view_ == nullptr || filling_)
        return;
    filling_ = true;
    bool built = false;
    while (build_near_view(scroll_->verticalScrollBar()->value())) {
        built = true;
        lay_out();
        // Placed now, not at the next layout pass, so a new row never shows for a frame at the top.
        column_->activate();
    }
    filling_ = false;
    // The new rows join Tab's chain where they are shown.
    if (built)
        ui::order_tab_chain(*window());
}

FileSectionHeader* ServerFileList::section_header(const Section& section)
{
    auto* header = new FileSectionHeader(*section.profile, section.kind, "inline", content_);
    connect_header(*header);
    header->sync(*section.profile, *view_);
    return header;
}

FileRow* ServerFileList::file_row(const corvel_core::SettingsFile& file)
{
    if (auto* existing = row(file.path))
        return existing;
    return new FileRow(file, *row_requests_, content_);
}

void ServerFileList::connect_header(FileSectionHeader& header)
{
    connect(&header, &FileSectionHeader::sort_clicked, this, &ServerFileList::sort_clicked);
    connect(&header, &FileSectionHeader::add_all_clicked, this, &ServerFileList::add_all_clicked);
}

QWidget* ServerFileList::build_extra_header(const QString& id)
{
    auto* bar = ui::header_bar();
    bar->setObjectName(id);
    auto* title = ui::caption(translate("extra.title"));
    title->setObjectName(QStringLiteral("extra-title"));
    bar->layout()->addWidget(title);
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
    return bar;
}

void ServerFileList::sync_extra()
{
    if (auto* title = extra_header_->findChild<QLabel*>(QStringLiteral("extra-title")))
        title->setText(translate("extra.title").toUpper());
    extra_title_->setText(translate("extra.alwaysShowBracketText"));
    extra_text_->setText(translate("extra.alwaysShowBracketTextDesc"));
    brackets_->setChecked(install_.brackets_always_show_ship_text);
    brackets_->setAccessibleName(extra_title_->text());
}

void ServerFileList::apply_scroll(QPoint offset)
{
    // The new rows must be laid out first, or the scroll bar would cut the offset to the old length.
    QCoreApplication::sendPostedEvents(content_, QEvent::LayoutRequest);
    auto* bar = scroll_->verticalScrollBar();
    if (bar->value() == offset.y())
        return;
    applying_scroll_ = true;
    bar->setValue(offset.y());
    applying_scroll_ = false;
}

void ServerFileList::place_pinned()
{
    const auto pin = file_lists::pinned_header(offsets_, static_cast<float>(scroll_->verticalScrollBar()->value()));
    if (!pin) {
        ui::retire(pinned_);
        pinned_ = nullptr;
        pinned_key_.clear();
        return;
    }
    const QString key = pin->section == sections_.size() ? QStringLiteral("extra") : sections_[pin->section].list_id;
    if (key != pinned_key_ || (!key.isEmpty() && !pinned_)) {
        ui::retire(pinned_);
        pinned_ = nullptr;
        pinned_key_ = key;
        if (!key.isEmpty()) {
            // Opaque, so the rows beneath do not show through the header's tint.
            pinned_ = new QWidget(this);
            pinned_->setObjectName(QStringLiteral("pinned-header"));
            pinned_->setProperty("role", "pinned-header");
            pinned_->setAttribute(Qt::WA_StyledBackground);
            auto* layout = new QVBoxLayout(pinned_);
            layout->setContentsMargins(0, 0, 0, 0);
            if (pin->section == sections_.size()) {
                layout->addWidget(build_extra_header(QStringLiteral("extra-pinned")));
            }
            else {
                const auto& section = sections_[pin->section];
                auto* header = new FileSectionHeader(*section.profile, section.kind, "pinned");
                connect_header(*header);
                layout->addWidget(header);
            }
            pinned_->show();
        }
    }
    if (!pinned_)
        return;
    if (auto* header = pinned_->findChild<FileSectionHeader*>(); header && view_ != nullptr)
        header->sync(*sections_[pin->section].profile, *view_);
    if (auto* title = pinned_->findChild<QLabel*>(QStringLiteral("extra-title")))
        title->setText(translate("extra.title").toUpper());
    pinned_->setGeometry(0, scroll_->y() + qRound(pin->top), scroll_->viewport()->width(), ui::HEADER_BAR_HEIGHT);
    pinned_->raise();
}

bool ServerFileList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        fill_view();
        place_pinned();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvel::file_lists
