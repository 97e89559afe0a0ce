/*
 * Turns one server's install into a flat list of section headers and file rows and keeps the
 * widgets in step with it. sync() copies the install, rebuilds sections_, entries_, row_index_ and
 * offsets_ from the copy, then hands the items to the LazyColumn, which calls build_entry() with
 * an index into entries_ when it wants a widget. Scrolling, resizing and syncing all end in
 * place_pinned(), which works out the floating header from offsets_ and the scroll bar. Because
 * building and pinning also happen between syncs, the view state and Store given to sync() must
 * stay alive until the next one.
 */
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
#include "ui/lazy_column.hpp"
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

// Names one section across syncs and tells place_pinned() when the pinned section changes: a
// profile at "/eve/p1" gives "/eve/p1-User" for its accounts and "/eve/p1-Char" for its
// characters.
QString list_id_of(const corvel_core::Profile& profile, corvel_core::SettingsKind kind)
{
    return QString::fromStdString(profile.path) + (kind == corvel_core::SettingsKind::User ? "-User" : "-Char");
}

// The rows' shapes: a section's header and a file's row, each of one height.
constexpr int header_shape = 0;
constexpr int row_shape = 1;

QString server_key(corvel_core::GameServer server)
{
    // The word is a string view, so its size goes along with the pointer rather than relying on a
    // terminating null.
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
        // A path without a file name of its own is shown whole instead.
        names << ui::from_utf8(
            corvel_core::platform::file_name_text(corvel_core::platform::path_from_text(path)).value_or(path));
    }
    hint.setText(translate("list.olderInstall", {{"folders", names.join(QStringLiteral(", "))}}));
    // Converted to rich text so that a "<" or "&" in a folder name shows as typed and the line
    // breaks between the paths survive.
    hint.setToolTip(Qt::convertFromPlainText(full.join(QLatin1Char('\n')), Qt::WhiteSpaceNormal));
    hint.setVisible(!paths.empty());
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here:
// content_ has to stay declared before column_, which is laid out on it. rows_ is set only in the
// body, once the scroll area, the column and the extra block it is given are ready.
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
    // A resize of the viewport changes the width the pinned header needs without moving the scroll
    // bar, so eventFilter() has to watch for it.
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

    // The callback looks its index up in entries_, so the items given to rows_ and entries_ must
    // keep the same length and order. The Extra header and row are not entries; they follow the
    // last one as fixed widgets.
    rows_ = new ui::LazyColumn(*scroll_, *column_, [this](std::size_t index) { return build_entry(index); },
                               {.before = {}, .filler = nullptr, .after = {extra_header_, extra_row_}});
    // The new rows join Tab's chain where they are shown.
    connect(rows_, &ui::LazyColumn::rows_built, this, [this] { ui::order_tab_chain(*window()); });
    // The pinned header follows every change of the value, but a change made by apply_scroll() is
    // not emitted, since that offset came from the view's own state.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        place_pinned();
        if (!applying_scroll_)
            emit scrolled(QPoint(0, value));
    });
}

FileRow* ServerFileList::row(const std::string& path) const
{
    // row_index_ holds the positions of files only, never of headers, which is what makes the cast
    // to FileRow right.
    const auto found = row_index_.find(path);
    return found == row_index_.end() ? nullptr : static_cast<FileRow*>(rows_->built(found->second));
}

// The order matters: first the record, then the widgets already built, then the focus, the switch,
// the scroll offset and last the pinned header, each relying on the steps before it.
void ServerFileList::sync(const corvel_core::ServerInstall& install, const main_view::MainViewState& view,
                          const store::Store& store)
{
    // Compared before install_ is overwritten below. On the first call brackets_ is still null,
    // which counts as a new server and so creates the switch.
    const bool new_server = !brackets_ || install.server != install_.server || install.path != install_.path;
    // Sections and entries point into this copy, not into the caller's install. Assigning it
    // leaves the old pointers stale, so both lists are rebuilt before anything reads them.
    install_ = install;
    view_ = &view;
    store_ = &store;

    // The list's own record (sections, places, its rows' items) is whole before any widget changes: a focused
    // button disabled or a focused row hidden hands the focus on, which may scroll the list and so build rows from
    // that record in the middle of this sync.
    sections_.clear();
    // A kind without files gets no section: a profile with three accounts and no characters adds
    // one section, not two.
    for (const auto& profile : install_.profiles)
        for (const auto kind : {corvel_core::SettingsKind::User, corvel_core::SettingsKind::Char})
            if (!files_of(profile, kind).empty())
                sections_.push_back({&profile, kind, list_id_of(profile, kind)});
    // Two sections of 2 and 1 files give counts {2, 1} and five entries: header, row, row, header,
    // row. The files then sit at 1, 2 and 4 in row_index_.
    std::vector<std::size_t> counts;
    std::vector<ui::LazyColumn::Item> items;
    entries_.clear();
    row_index_.clear();
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        const auto& section = sections_[k];
        const auto& files = files_of(*section.profile, section.kind);
        counts.push_back(files.size());
        const auto& sort =
            section.kind == corvel_core::SettingsKind::User ? view.account_sort() : view.character_sort();
        items.push_back({"header " + section.list_id.toStdString(), header_shape});
        entries_.push_back({k, nullptr});
        for (const auto* file : sorted_files(files, sort)) {
            // The size before the push is the position the file is about to take, so this line
            // must stay ahead of the push to entries_. Should a path occur twice, emplace keeps
            // the first position.
            row_index_.emplace(file->path, entries_.size());
            items.push_back({"row " + file->path, row_shape});
            entries_.push_back({k, file});
        }
    }
    offsets_ = section_offsets(counts);
    rows_->set_items(std::move(items));

    sync_older_installs(*older_installs_, install_.older_installs);
    scroll_->setAccessibleName(ui::server_display_name(install_.server));
    // Entries without a widget are skipped: build_entry() brings them up to date from the same
    // record when their turn comes.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto* built = rows_->built(i);
        if (built == nullptr)
            continue;
        const auto& entry = entries_[i];
        if (entry.file == nullptr)
            static_cast<FileSectionHeader*>(built)->sync(*sections_[entry.section].profile, view);
        else
            sync_row(*static_cast<FileRow*>(built), *entry.file);
    }
    // Runs after the rows are synced, because that is where a row learns that its alias is being
    // edited. If the row or its editor does not exist yet, the path is kept and a later sync tries
    // again.
    if (auto* focused = row(focus_editor_of_); focused != nullptr && focused->alias_editor() != nullptr) {
        focused->alias_editor()->setFocus();
        focus_editor_of_.clear();
    }

    // The switch is kept while the server and path stay the same. Its handler reads install_.path
    // at the moment of the request, not when it was connected.
    if (new_server) {
        ui::retire(brackets_);
        brackets_ = new ui::Switch(QStringLiteral("brackets-") + server_key(install_.server));
        static_cast<QHBoxLayout*>(extra_row_->layout())->addWidget(brackets_, 0, Qt::AlignVCenter);
        brackets_->show();
        connect(brackets_, &ui::Switch::requested, this,
                [this](bool on) { emit bracket_text_requested(install_.path, on); });
    }
    // Needs brackets_, so it comes after the switch has been created.
    sync_extra();
    apply_scroll(view.file_scroll().offset);
    // Called even though scrolling does it too: when the offset is unchanged the scroll bar emits
    // nothing, yet the sections under it may have changed.
    place_pinned();
}

// Gathers a row's copy marks, portrait and alias input from the view and the Store. It is used for
// rows that already exist and for new ones, so both show the same state.
void ServerFileList::sync_row(FileRow& row, const corvel_core::SettingsFile& file) const
{
    const auto& alias_edit = view_->alias_edit();
    // A matching id is not enough: a file that belongs to a character never shows the editor.
    const bool editing = alias_edit && alias_edit->file_id == file.id && !file.character;
    row.sync(file, FileRowState{copy::is_source_file(*view_, file), copy::is_target_file(*view_, file),
                                copy::target_blocked(*view_, file.kind), store_->portrait(file.id),
                                editing ? alias_edit->input.data() : nullptr});
}

FileSectionHeader* ServerFileList::section_header(const Section& section)
{
    auto* header = new FileSectionHeader(*section.profile, section.kind, "inline", content_);
    connect_header(*header);
    header->sync(*section.profile, *view_);
    return header;
}

// A new widget is synced at once, since scrolling can build it long after the last sync() and no
// other may follow soon.
QWidget* ServerFileList::build_entry(std::size_t index)
{
    const auto& entry = entries_[index];
    if (entry.file == nullptr)
        return section_header(sections_[entry.section]);
    auto* made = new FileRow(*entry.file, *row_requests_, content_);
    sync_row(*made, *entry.file);
    return made;
}

// Inline headers and their pinned copies both pass through here, so a click on either has the same
// effect.
void ServerFileList::connect_header(FileSectionHeader& header)
{
    connect(&header, &FileSectionHeader::sort_clicked, this, &ServerFileList::sort_clicked);
    connect(&header, &FileSectionHeader::add_all_clicked, this, &ServerFileList::add_all_clicked);
}

// Called from the constructor's initialiser list, when later members are not yet set, so it must
// not use them. The caption is put into upper case afterwards, by sync_extra() or place_pinned(),
// which find it by its object name.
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
    // Shows the flag of the install as synced, so a request by the user changes the switch for
    // good only once a sync brings the new value.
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
    // setValue() emits valueChanged before it returns, so the flag needs to be up only around this
    // call. The bar limits the value to its range: an offset of 900 with a maximum of 600 lands on
    // 600, and that correction is not emitted either.
    applying_scroll_ = true;
    bar->setValue(offset.y());
    applying_scroll_ = false;
}

// Rebuilds the floating header only when another section comes under the top edge; otherwise it
// just refreshes and moves the one it has.
void ServerFileList::place_pinned()
{
    const auto pin = file_lists::pinned_header(offsets_, static_cast<float>(scroll_->verticalScrollBar()->value()));
    if (!pin) {
        ui::retire(pinned_);
        pinned_ = nullptr;
        pinned_key_.clear();
        return;
    }
    // An index one past the last section stands for the Extra block, which has no Section to look
    // up.
    const QString key = pin->section == sections_.size() ? QStringLiteral("extra") : sections_[pin->section].list_id;
    // The second condition covers a pinned widget that has been destroyed while its key stayed the
    // same, as the QPointer then reads null.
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
    // Done on each call, not just after a rebuild, so the copy follows a changed sort order and
    // takes its profile from the current install_.
    if (auto* header = pinned_->findChild<FileSectionHeader*>(); header && view_ != nullptr)
        header->sync(*sections_[pin->section].profile, *view_);
    if (auto* title = pinned_->findChild<QLabel*>(QStringLiteral("extra-title")))
        title->setText(translate("extra.title").toUpper());
    // The header is a child of the list, not of the scroll area, so the scroll area's own position
    // is added: at y 30 with a top of -12.4 it goes to 18. Taking the viewport's width leaves the
    // scroll bar uncovered.
    pinned_->setGeometry(0, scroll_->y() + qRound(pin->top), scroll_->viewport()->width(), ui::HEADER_BAR_HEIGHT);
    pinned_->raise();
}

// Only reacts to the resize; the event still goes on to the viewport.
bool ServerFileList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        place_pinned();
    return QWidget::eventFilter(watched, event);
}

} // namespace corvel::file_lists
