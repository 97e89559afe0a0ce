/*
 * Builds the archive review and keeps its controls in step with one set, overwrite_, which holds
 * the paths ticked for overwriting. The constructor sorts the preview into sections, works out all
 * the row texts together and then builds the widgets. Each tick or toggle changes the set and
 * calls sync(), which brings the checkboxes, the toggle's label and the confirm label into line
 * with it. open_archive_import_dialog puts this body in a frame, routes the confirm button to it
 * and links the button's text to its signal.
 */
#include "archive/archive_import_dialog.hpp"

#include "archive/import_rows.hpp"
#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "os/path_text.hpp"
#include "ui/builders.hpp"
#include "ui/check_box.hpp"
#include "ui/elided_label.hpp"
#include "ui/fitting_scroll_area.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"
#include "ui/toasts.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace corvel::archive {
namespace {

// The frame's fixed width; the content's minimum width is derived from it by taking off a margin
// of 1.5 rem on either side.
constexpr int dialog_width = 520;
constexpr int LIST_END_GAP = ui::rem(0.75);

QColor new_files_colour()
{
    // Qt takes the hue as a fraction of the circle, hence 160 degrees divided by 360.
    return QColor::fromHslF(160 / 360.0f, 0.84f, 0.39f);
}

} // namespace

// overwrite_ is filled from the member preview_, because the parameter has already been moved
// from. This relies on preview_ being declared before overwrite_, as members are initialised in
// declaration order.
ArchiveImportDialog::ArchiveImportDialog(corvel_core::ImportPreview preview, std::filesystem::path archive_path,
                                         ConfirmHandler on_confirm)
    : preview_(std::move(preview)), archive_path_(std::move(archive_path)),
      overwrite_(preview_.conflicts.begin(), preview_.conflicts.end()), on_confirm_(std::move(on_confirm))
{
    setObjectName(QStringLiteral("import-dialog"));
    // The frame takes its width from its content's minimum; cut names must not make the review narrower.
    setMinimumWidth(dialog_width - 2 * ui::rem(1.5));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* list = new QWidget;
    auto* sections = new QVBoxLayout(list);
    // Room between the locations at the rows' ends and the scroll bar that appears beside a long list.
    sections->setContentsMargins(0, 0, LIST_END_GAP, 0);
    sections->setSpacing(ui::rem(1));
    // Reason and text stay empty here; the texts can be worked out only once the paths of all
    // sections are known.
    const auto rows_of = [](const std::vector<std::string>& paths) {
        std::vector<Row> rows;
        rows.reserve(paths.size());
        for (const auto& path : paths)
            rows.push_back({path, {}, {}});
        return rows;
    };
    std::vector<Row> refused;
    refused.reserve(preview_.refused.size());
    for (const auto& file : preview_.refused)
        refused.push_back({file.relative_path, file.reason, {}});
    std::tuple<Section, const char*, std::vector<Row>> shown[] = {
        {Section::New, "importDialog.newFiles", rows_of(preview_.new_files)},
        {Section::Conflicts, "importDialog.conflicts", rows_of(preview_.conflicts)},
        {Section::Unchanged, "importDialog.unchanged", rows_of(preview_.unchanged)},
        {Section::Refused, "importDialog.refused", std::move(refused)},
    };
    // Every row's place is told among all the others: two install folders of one server are named apart.
    std::vector<std::string_view> paths;
    // These views point into the rows' own path strings, so the rows must not be moved or changed
    // until import_row_texts has returned.
    for (const auto& [section, title_key, rows] : shown)
        for (const auto& row : rows)
            paths.emplace_back(row.path);
    auto texts = import_row_texts(paths);
    std::size_t next = 0;
    // Texts come back as one flat list and are dealt out by position, so this loop must walk
    // sections and rows in the same order as the one that gathered the paths. With two new files
    // and one conflict, texts 0 and 1 go to the new files and text 2 to the conflict.
    for (auto& [section, title_key, rows] : shown)
        for (auto& row : rows)
            row.text = std::move(texts[next++]);
    for (const auto& [section, title_key, rows] : shown) {
        // A section without rows is not built at all, so toggle_ stays null when the archive has
        // no conflicts.
        if (!rows.empty())
            sections->addWidget(build_section(section, translate(title_key), rows));
    }
    sections->addStretch(1);

    // A screen too low for the whole review leaves the list a few rows.
    auto* scroll = new ui::FittingScrollArea(ui::rem(6));
    scroll->setObjectName(QStringLiteral("import-files"));
    scroll->setMaximumHeight(ui::rem(20));
    scroll->set_content(list);
    column->addWidget(scroll);

    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &ArchiveImportDialog::sync_icons);
    // Both calls need the finished sections: the icon labels, checkboxes and toggle were created
    // without their pixmap, tick or label. The signal sent by this first sync() has no listener
    // yet, which is why the opener reads confirm_label() for the button's first text.
    sync_icons();
    sync();
}

QWidget* ArchiveImportDialog::build_section(Section section, const QString& title, const std::vector<Row>& rows)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::rem(0.375));

    auto* header = new QHBoxLayout;
    header->setSpacing(ui::rem(0.5));
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("import-section-icon"));
    icon->setFixedSize(ui::ICON_SIZE_MEDIUM, ui::ICON_SIZE_MEDIUM);
    // Remembered with its section so that sync_icons() can draw it now and again at each theme
    // change.
    icons_.emplace_back(icon, section);
    header->addWidget(icon);
    auto* title_label = new QLabel(title);
    title_label->setTextFormat(Qt::PlainText);
    ui::set_text_size(*title_label, ui::rem(0.875), QFont::Medium);
    header->addWidget(title_label);
    header->addWidget(ui::count_badge(rows.size()));
    header->addStretch(1);
    if (section == Section::Conflicts) {
        toggle_ = new ui::TextButton(QStringLiteral("toggle-all-conflicts"), QString(), ui::ButtonStyle::Ghost,
                                     ui::ButtonSize::ExtraSmall);
        connect(toggle_, &QPushButton::clicked, this, &ArchiveImportDialog::toggle_all_conflicts);
        header->addWidget(toggle_);
    }
    column->addLayout(header);
    for (const auto& row : rows)
        column->addWidget(build_row(row, section == Section::Conflicts));
    return box;
}

QWidget* ArchiveImportDialog::build_row(const Row& file, bool conflict)
{
    const std::string& path = file.path;
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(ui::rem(1.5), 0, 0, 0);
    lines->setSpacing(0);
    auto* cells = new QHBoxLayout;
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(ui::rem(0.75));
    lines->addLayout(cells);
    if (conflict) {
        auto* check = new ui::CheckBox(QStringLiteral("conflict-") + QString::fromStdString(path));
        // clicked is emitted for the user's clicks but not for setChecked(), so sync() can set the
        // boxes without coming back here. The lambda holds its own copy of the path, since the
        // rows are locals of the constructor and are gone when it returns.
        connect(check, &QCheckBox::clicked, this, [this, path](bool ticked) { set_conflict_ticked(path, ticked); });
        checks_.emplace_back(check, path);
        cells->addWidget(check);
    }
    // The name keeps its whole width and the place takes what is left, cut where it is short: a long profile's
    // name must not squeeze out the file's.
    auto* name = new ui::ElidedLabel(file.text.file_name);
    name->setObjectName(QStringLiteral("import-file-name"));
    name->set_elision(ui::ElidedLabel::Elision::Path);
    ui::set_text_size(*name, ui::rem(0.75), QFont::Medium);
    cells->addWidget(name);
    auto* location = new ui::ElidedLabel(file.text.location);
    location->setObjectName(QStringLiteral("import-file-location"));
    location->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignored drops the text's width from the layout's reckoning, so a long location is cut
    // instead of widening the row; the stretch of 1 gives it the space the name leaves.
    location->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::set_text_size(*location, 10);
    ui::set_text_tone(*location, ui::TextTone::Faint);
    cells->addWidget(location, 1);
    // Only refused files carry a reason, so the other sections' rows keep a single line.
    if (!file.reason.empty()) {
        auto* reason = new ui::ElidedLabel(QString::fromStdString(file.reason));
        reason->setObjectName(QStringLiteral("import-file-reason"));
        ui::set_text_size(*reason, 10);
        ui::set_text_tone(*reason, ui::TextTone::Faint);
        reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lines->addWidget(reason);
    }
    return row;
}

QString ArchiveImportDialog::confirm_label() const
{
    // The count is of ticked conflicts, not of all conflicts: three conflicts with two ticked give
    // the overwrite label with 2, and with none ticked the plain import label.
    if (preview_.conflicts.empty() || overwrite_.empty())
        return translate("importExport.import");
    return translate("importDialog.importWithOverwrite", {{"count", QString::number(overwrite_.size())}});
}

void ArchiveImportDialog::set_conflict_ticked(const std::string& path, bool ticked)
{
    if (ticked)
        overwrite_.insert(path);
    else
        overwrite_.erase(path);
    sync();
}

void ArchiveImportDialog::toggle_all_conflicts()
{
    // A partly ticked list counts as not all ticked. With one of three ticked, the first click
    // ticks all three and the next clears them; inserting a path already in the set changes
    // nothing.
    if (all_ticked_)
        overwrite_.clear();
    else
        overwrite_.insert(preview_.conflicts.begin(), preview_.conflicts.end());
    sync();
}

void ArchiveImportDialog::confirm_archive_import()
{
    // The set hands the paths over sorted and without duplicates, not in the order they were
    // ticked.
    on_confirm_(archive_path_, {overwrite_.begin(), overwrite_.end()});
}

void ArchiveImportDialog::sync()
{
    // With no conflicts this is true, as all_of is for an empty range, but then there is no toggle
    // to show it.
    all_ticked_ =
        std::ranges::all_of(preview_.conflicts, [this](const auto& path) { return overwrite_.contains(path); });
    for (auto& [check, path] : checks_)
        check->setChecked(overwrite_.contains(path));
    if (toggle_ != nullptr)
        toggle_->set_label(translate(all_ticked_ ? "importDialog.deselectAll" : "importDialog.selectAll"));
    emit confirm_label_changed(confirm_label());
}

// A pixmap has its colour drawn in and does not follow the theme, so each icon is rendered anew
// from the current colours, at its label's pixel ratio to stay sharp on scaled screens.
void ArchiveImportDialog::sync_icons()
{
    for (auto& [icon, section] : icons_) {
        const auto& colors = ui::theme();
        const auto [path, colour] =
            section == Section::New         ? std::pair{"icons/file-plus.svg", new_files_colour()}
            : section == Section::Conflicts ? std::pair{"icons/triangle-alert.svg", colors.amber}
            : section == Section::Refused   ? std::pair{"icons/circle-x.svg", colors.danger}
                                            : std::pair{"icons/circle-check.svg", colors.muted_foreground};
        icon->setPixmap(ui::icon_pixmap(path, colour, ui::ICON_SIZE_MEDIUM, icon->devicePixelRatioF()));
    }
}

void open_archive_import_dialog(main_view::MainView& view, const std::filesystem::path& archive_path,
                                const corvel_core::Result<corvel_core::ImportPreview>& analysis,
                                ArchiveImportDialog::ConfirmHandler on_confirm)
{
    // Without a preview there is nothing to review: the toast is the whole outcome and on_confirm
    // is never called.
    if (!analysis) {
        ui::toast_error(*view.window(), translate("toast.importAnalysisFailed"),
                        ui::failure_text(os::qt_text(archive_path), QString::fromStdString(analysis.error())));
        return;
    }
    // Refused files count as found too: 2 new, 1 conflicting, 3 unchanged and 1 refused give 7.
    const auto count =
        analysis->new_files.size() + analysis->conflicts.size() + analysis->unchanged.size() + analysis->refused.size();
    auto* content = new ArchiveImportDialog(*analysis, archive_path, std::move(on_confirm));
    // The frame's action holds the body weakly, so a confirm that comes after the body is
    // destroyed does nothing.
    const QPointer<ArchiveImportDialog> weak(content);
    auto& frame = dialogs::open_dialog(
        view,
        dialogs::DialogSpec{translate("importDialog.title"),
                            translate("importDialog.foundFiles", {{"count", QString::number(count)}}),
                            content->confirm_label(), dialogs::ActionVariant::Primary,
                            [weak] {
                                if (weak)
                                    weak->confirm_archive_import();
                                return true;
                            }},
        content);
    frame.close_button().setObjectName(QStringLiteral("import-cancel"));
    frame.close_button().set_label(translate("common.cancel"));
    frame.action_button().setObjectName(QStringLiteral("import-confirm"));
    // Keeps the button's text current as ticks change; Qt drops the connection when either object
    // is destroyed.
    QObject::connect(content, &ArchiveImportDialog::confirm_label_changed, &frame.action_button(),
                     &ui::TextButton::set_label);
    frame.setFixedWidth(dialog_width);
}

} // namespace corvel::archive
