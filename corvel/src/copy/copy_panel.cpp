/*
 * Lays out the copy panel, from the source zone through the targets zone and the copy options to
 * the copy button, and redraws it from the view state. Drops, clicks and ticks are only passed on
 * as the panel's own signals; what the user sees changes when the owner calls sync with the new
 * state. Each sync keeps the widgets that still apply, creates those newly needed and retires the
 * rest. Source and targets share the same row type and the same conversion from a file or backup
 * to row content.
 */
#include "copy/copy_panel.hpp"

#include "copy/copy_group_list.hpp"
#include "copy/copy_panel_row.hpp"
#include "copy/copy_selection.hpp"
#include "copy/drop_zone.hpp"
#include "copy/panel_header.hpp"
#include "i18n/i18n.hpp"
#include "main_view/file_place.hpp"
#include "store/store.hpp"
#include "ui/focus_ring.hpp"
#include "ui/metrics.hpp"
#include "ui/retire.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvel::copy {
namespace {

constexpr int PANEL_WIDTH = 300;

// The layout is installed on the widget and belongs to it, so callers that keep just the layout
// can still reach the widget through parentWidget().
QVBoxLayout* bare_column(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Looks the labels up by object name and skips one that is not there. It runs on every sync, so a
// hint that stays on screen follows a change of language.
void retranslate_hint(QWidget& hint, std::string_view label_key)
{
    if (auto* label = hint.findChild<QLabel*>(QStringLiteral("hint-label")))
        label->setText(translate(label_key));
    if (auto* text = hint.findChild<QLabel*>(QStringLiteral("hint-text")))
        text->setText(translate("copyPanel.dropHint"));
}

PanelRowContent content_of(const corvel_core::SettingsFile& file, const store::Store& store)
{
    // The id only where the name is not the id already.
    const auto profile = QString::fromStdString(file.profile);
    return {file.kind,
            store.portrait(file.id),
            QString::fromStdString(file.display_name),
            false,
            file.server,
            file.display_name == file.id
                ? profile
                : translate("copyPanel.filePlace", {{"id", QString::fromStdString(file.id)}, {"profile", profile}})};
}

// A backup shows no server badge; its owner file's profile stands beside the owner when the scan has the profile
// folder it lies in.
PanelRowContent content_of(const corvel_core::BackupEntry& backup, const store::Store& store)
{
    // Without a scan there is no place to look up, and the line falls back to the owner alone: the
    // name if the backup has one, otherwise the id.
    const auto scan = store.scan();
    const auto place = scan ? main_view::place_of(*scan, backup) : std::nullopt;
    const auto owner = QString::fromStdString(backup.owner_name ? *backup.owner_name : backup.owner_id);
    return {backup.kind,
            std::nullopt,
            QString::fromStdString(backup.name),
            true,
            std::nullopt,
            place ? translate("copyPanel.backupPlace",
                              {{"profile", QString::fromStdString(place->profile)}, {"owner", owner}})
                  : owner};
}

} // namespace

CopyPanel::CopyPanel(QWidget* parent)
    : QWidget(parent), source_zone_(new DropZone(QStringLiteral("source-zone"), ui::ACCENTS.blue,
                                                 [](const main_view::FileOrBackup&) { return true; })),
      source_header_(new PanelHeader("copyPanel.source", QStringLiteral("clear-source"), false)),
      targets_zone_(new DropZone(QStringLiteral("targets-zone"), ui::ACCENTS.green,
                                 [this](const main_view::FileOrBackup& payload) {
                                     // view_ is null until the first sync, and until then the zone
                                     // refuses every payload.
                                     return view_ != nullptr && targets_zone_accepts(*view_, payload);
                                 })),
      targets_header_(new PanelHeader("copyPanel.targets", QStringLiteral("clear-targets"), true)),
      targets_scroll_(new QScrollArea), options_(new QWidget),
      options_header_(new PanelHeader("copyPanel.copyOptions", QString(), true)), groups_(new CopyGroupList),
      selective_hint_(new QLabel),
      copy_(new ui::TextButton(QStringLiteral("copy-settings"), QString(), ui::ButtonStyle::Primary))
{
    setObjectName(QStringLiteral("copy-panel"));
    setProperty("role", "copy-panel");
    // A plain QWidget subclass paints its stylesheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(PANEL_WIDTH);
    auto* pane = bare_column(this);

    auto* source_column = bare_column(source_zone_);
    source_column->addWidget(source_header_);
    source_body_ = bare_column(new QWidget);
    // The body widget was created without a parent; adding it here gives it one, and with that an
    // owner.
    source_column->addWidget(source_body_->parentWidget());
    pane->addWidget(source_zone_);

    auto* targets_column = bare_column(targets_zone_);
    targets_column->addWidget(targets_header_);
    targets_scroll_->setObjectName(QStringLiteral("targets-scroll"));
    ui::ring_scroll_area(*targets_scroll_);
    targets_scroll_->setAccessibleName(translate("copyPanel.targets"));
    targets_scroll_->setFrameShape(QFrame::NoFrame);
    targets_scroll_->setWidgetResizable(true);
    targets_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // See-through, so the zone's highlight shows behind the rows.
    targets_scroll_->viewport()->setAutoFillBackground(false);
    auto* targets_list = new QWidget;
    targets_list->setProperty("role", "transparent");
    targets_column_ = bare_column(targets_list);
    // The stretch stays the last item and holds the rows at the top. Hint and rows are therefore
    // inserted at an index before it, never appended.
    targets_column_->addStretch(1);
    targets_scroll_->setWidget(targets_list);
    targets_column->addWidget(targets_scroll_, 1);
    // The targets zone is the one part of the pane with a stretch factor, so it takes the spare
    // height while the others keep to their own.
    pane->addWidget(targets_zone_, 1);

    auto* options_column = bare_column(options_);
    options_column->addWidget(options_header_);
    options_column->addWidget(groups_);
    selective_hint_->setObjectName(QStringLiteral("selective-hint"));
    ui::set_text_tone(*selective_hint_, ui::TextTone::Muted);
    ui::set_text_size(*selective_hint_, ui::SMALL_TEXT_PX);
    selective_hint_->setWordWrap(true);
    selective_hint_->setContentsMargins(ui::rem(1), ui::rem(0.25), ui::rem(1), ui::rem(0.75));
    options_column->addWidget(selective_hint_);
    pane->addWidget(options_);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("copy-footer"));
    footer->setProperty("role", "panel-footer");
    footer->setAttribute(Qt::WA_StyledBackground);
    auto* footer_column = new QVBoxLayout(footer);
    footer_column->setContentsMargins(ui::rem(0.75), ui::rem(0.75), ui::rem(0.75), ui::rem(0.75));
    copy_->set_icon_path("icons/copy.svg");
    copy_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    footer_column->addWidget(copy_);
    pane->addWidget(footer);

    connect(source_zone_, &DropZone::dropped, this, &CopyPanel::source_dropped);
    connect(targets_zone_, &DropZone::dropped, this, &CopyPanel::target_dropped);
    connect(source_header_, &PanelHeader::clear_clicked, this, &CopyPanel::clear_source_clicked);
    connect(targets_header_, &PanelHeader::clear_clicked, this, &CopyPanel::clear_targets_clicked);
    connect(groups_, &CopyGroupList::toggled, this, &CopyPanel::copy_group_toggled);
    connect(copy_, &QPushButton::clicked, this, &CopyPanel::copy_clicked);
}

void CopyPanel::sync(const main_view::MainViewState& view, const store::Store& store)
{
    // Kept for the targets zone, which asks about payloads between syncs. The view state must
    // therefore stay alive until another sync replaces it or the panel is gone.
    view_ = &view;
    sync_source(view, store);
    sync_targets(view, store);
    const auto& source = view.source();
    options_->setVisible(source.has_value());
    options_header_->sync(std::nullopt, false);
    // The kind can be read only from a source. Without one the list keeps its last rows, hidden
    // along with the options around it.
    if (source)
        groups_->sync(source->kind(), view.copy_groups());
    selective_hint_->setText(translate("copyPanel.selectiveHint"));
    copy_->set_busy(view.copying(), translate("copyPanel.copying"));
    copy_->set_label(translate("copyPanel.copySettings"));
    copy_->setEnabled(copy_enabled(view));
}

// Leaves either the hint or the row in the body, never both. Whichever goes is retired and its
// pointer cleared, so a later sync builds a new one instead of reusing a retired widget.
void CopyPanel::sync_source(const main_view::MainViewState& view, const store::Store& store)
{
    const auto& source = view.source();
    source_header_->sync(std::nullopt, source.has_value());
    if (!source) {
        ui::retire(source_row_);
        source_row_ = nullptr;
        if (source_hint_ == nullptr) {
            source_hint_ = drop_hint(QStringLiteral("source-hint"), QString());
            source_body_->addWidget(source_hint_);
            source_hint_->show();
        }
        retranslate_hint(*source_hint_, "copyPanel.noSourceSelected");
        return;
    }
    ui::retire(source_hint_);
    source_hint_ = nullptr;
    // The row is kept when one source replaces another; only its content is renewed below.
    if (source_row_ == nullptr) {
        source_row_ = new CopyPanelRow(QStringLiteral("source-row"), ui::ACCENTS.blue);
        source_body_->addWidget(source_row_);
        source_row_->show();
    }
    source_row_->sync(source->is_file() ? content_of(source->file(), store) : content_of(source->backup(), store));
}

void CopyPanel::sync_targets(const main_view::MainViewState& view, const store::Store& store)
{
    // With three targets the header gets the count 3 and its clear flag set; with none it gets no
    // count at all, rather than a zero.
    targets_header_->sync(view.targets().empty() ? std::nullopt : std::optional<std::uint64_t>(view.targets().size()),
                          !view.targets().empty());
    if (view.targets().empty()) {
        if (targets_hint_ == nullptr) {
            targets_hint_ = drop_hint(QStringLiteral("targets-hint"), QString());
            targets_column_->insertWidget(0, targets_hint_);
            targets_hint_->show();
        }
        retranslate_hint(*targets_hint_, "copyPanel.noTargetsSelected");
    }
    else {
        ui::retire(targets_hint_);
        targets_hint_ = nullptr;
    }

    // Collects the rows that stay or are new, by path. The old map is left untouched meanwhile, so
    // that it can be searched for reusable rows and afterwards compared for rows to drop.
    std::unordered_map<std::string, CopyPanelRow*> rows;
    int position = 0;
    for (const auto& target : view.targets()) {
        // A path gets one row, at its first position: targets a, b, a give a at 0 and b at 1. A
        // second row for the same path would find no place in the map and never be retired.
        if (rows.contains(target.path))
            continue;
        auto found = target_rows_.find(target.path);
        CopyPanelRow* row = found != target_rows_.end() ? found->second : nullptr;
        if (row == nullptr) {
            const auto path = QString::fromStdString(target.path);
            row =
                new CopyPanelRow(QStringLiteral("target-") + path, ui::ACCENTS.green, QStringLiteral("remove-") + path);
            // The path is captured by value, since the row outlives this loop and the target it
            // was made from.
            connect(row, &CopyPanelRow::remove_clicked, this,
                    [this, path = target.path] { emit remove_target_clicked(path); });
        }
        row->sync(content_of(target, store));
        // Inserting a row that is already in the layout moves it. If a, b, c becomes c, a, then c
        // goes to 0 and a to 1, which pushes b behind them until it is retired below.
        targets_column_->insertWidget(position++, row);
        row->show();
        rows.emplace(target.path, row);
    }
    // Must run before the new map replaces the old one, which holds the last pointers to the rows
    // that are leaving.
    for (const auto& [path, row] : target_rows_)
        if (!rows.contains(path))
            ui::retire(row);
    target_rows_ = std::move(rows);
}

} // namespace corvel::copy
