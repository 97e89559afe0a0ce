#include "file_lists/server_file_list.hpp"

#include "i18n/i18n.hpp"
#include "copy/copy_selection.hpp"
#include "file_lists/file_order.hpp"
#include "file_lists/file_row.hpp"
#include "file_lists/file_section_header.hpp"
#include "file_lists/pinned_header.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/focus_ring.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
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

#include <unordered_set>

namespace corvel::main_window {
namespace {

const std::vector<corvel_core::SettingsFile>& files_of(const corvel_core::Profile& profile,
                                                       corvel_core::SettingsKind kind)
{
    return kind == corvel_core::SettingsKind::User ? profile.users : profile.chars;
}

QString list_id_of(const corvel_core::Profile& profile, corvel_core::SettingsKind kind)
{
    return QString::fromStdString(profile.path) + (kind == corvel_core::SettingsKind::User ? "-User" : "-Char");
}

void retire(QWidget* widget)
{
    if (widget == nullptr)
        return;
    // Later, not now: a click inside it may be what led here.
    widget->hide();
    widget->deleteLater();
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
    : QWidget(parent), older_installs_(new ui::ElidedLabel), scroll_(new QScrollArea(this)), content_(new QWidget),
      column_(new QVBoxLayout(content_)), extra_header_(build_extra_header(QStringLiteral("extra-inline"))),
      extra_row_(new QWidget), extra_title_(new QLabel), extra_text_(new QLabel)
{
    setObjectName(QStringLiteral("server-files"));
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

void ServerFileList::sync(const corvel_core::ServerInstall& install, const MainViewState& view,
                          const store::Store& store)
{
    const bool new_server = !brackets_ || install.server != install_.server || install.path != install_.path;
    install_ = install;
    view_ = &view;
    sync_older_installs(*older_installs_, install_.older_installs);

    sections_.clear();
    for (const auto& profile : install_.profiles)
        for (const auto kind : {corvel_core::SettingsKind::User, corvel_core::SettingsKind::Char})
            if (!files_of(profile, kind).empty())
                sections_.push_back({&profile, kind, list_id_of(profile, kind)});

    while (auto* item = column_->takeAt(0))
        delete item;
    std::unordered_map<std::string, FileRow*> rows;
    std::unordered_map<QString, FileSectionHeader*> headers;
    std::vector<std::size_t> counts;
    for (const auto& section : sections_) {
        auto* header = section_header(section, view);
        headers.emplace(section.list_id, header);
        column_->addWidget(header);
        header->show();
        const auto& files = files_of(*section.profile, section.kind);
        counts.push_back(files.size());
        const auto& sort = section.kind == corvel_core::SettingsKind::User ? view.account_sort : view.character_sort;
        for (const auto* file : sorted_files(files, sort)) {
            auto* row = file_row(*file);
            const bool editing = view.alias_edit && view.alias_edit->file_id == file->id && !file->character;
            row->sync(*file, FileRowState{is_source_file(view, *file), is_target_file(view, *file),
                                          target_blocked(view, file->kind), store.portrait(file->id),
                                          editing ? view.alias_edit->input.data() : nullptr});
            rows.emplace(file->path, row);
            column_->addWidget(row);
            row->show();
        }
    }
    for (const auto& [path, row] : rows_)
        if (!rows.contains(path))
            retire(row);
    for (const auto& [id, header] : headers_)
        if (!headers.contains(id))
            retire(header);
    rows_ = std::move(rows);
    headers_ = std::move(headers);
    if (auto* focused = row(focus_editor_of_); focused != nullptr && focused->alias_editor() != nullptr) {
        focused->alias_editor()->setFocus();
        focus_editor_of_.clear();
    }
    offsets_ = section_offsets(counts);

    if (new_server) {
        retire(brackets_);
        brackets_ = new ui::Switch(QStringLiteral("brackets-") + server_key(install_.server));
        static_cast<QHBoxLayout*>(extra_row_->layout())->addWidget(brackets_, 0, Qt::AlignVCenter);
        brackets_->show();
        connect(brackets_, &ui::Switch::requested, this,
                [this](bool on) { emit bracket_text_requested(install_.path, on); });
    }
    column_->addWidget(extra_header_);
    column_->addWidget(extra_row_);
    column_->addStretch(1);
    sync_extra();
    apply_scroll(view.file_scroll.offset);
    place_pinned();
}

FileSectionHeader* ServerFileList::section_header(const Section& section, const MainViewState& view)
{
    auto found = headers_.find(section.list_id);
    auto* header = found != headers_.end() ? found->second : nullptr;
    if (header == nullptr) {
        header = new FileSectionHeader(*section.profile, section.kind, "inline", content_);
        connect_header(*header);
    }
    header->sync(*section.profile, view);
    return header;
}

FileRow* ServerFileList::file_row(const corvel_core::SettingsFile& file)
{
    if (auto* existing = row(file.path))
        return existing;
    auto* row = new FileRow(file, content_);
    connect(row, &FileRow::source_clicked, this, &ServerFileList::source_clicked);
    connect(row, &FileRow::target_clicked, this, &ServerFileList::target_clicked);
    connect(row, &FileRow::menu_clicked, this, &ServerFileList::menu_clicked);
    connect(row, &FileRow::alias_edit_clicked, this, [this](const corvel_core::SettingsFile& file) {
        // The clicked row's editor takes the focus once it is shown.
        focus_editor_of_ = file.path;
        emit alias_edit_clicked(file);
    });
    connect(row, &FileRow::alias_save_clicked, this, &ServerFileList::alias_save_clicked);
    connect(row, &FileRow::alias_cancel_clicked, this, &ServerFileList::alias_cancel_clicked);
    connect(row, &FileRow::alias_key_pressed, this, &ServerFileList::alias_key_pressed);
    return row;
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
    const auto pin = main_window::pinned_header(offsets_, static_cast<float>(scroll_->verticalScrollBar()->value()));
    const QString key = !pin                               ? QString()
                        : pin->section == sections_.size() ? QStringLiteral("extra")
                                                           : sections_[pin->section].list_id;
    if (key != pinned_key_ || (!key.isEmpty() && !pinned_)) {
        retire(pinned_);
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
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        place_pinned();
    return QWidget::eventFilter(watched, event);
}

} // namespace corvel::main_window
