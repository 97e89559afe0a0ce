#include "drone_groups/drone_groups_dialog.hpp"

#include "dialogs/dialog_frame.hpp"
#include "dialogs/load_faces.hpp"
#include "dialogs/modal_dialog.hpp"
#include "dialogs/unsaved_question.hpp"
#include "drone_groups/naming_page.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/choice_card.hpp"
#include "ui/elided_label.hpp"
#include "ui/fitting_scroll_area.hpp"
#include "ui/focus_home.hpp"
#include "ui/metrics.hpp"
#include "ui/option_chips.hpp"
#include "ui/plain_labels.hpp"
#include "ui/style_sheet.hpp"
#include "ui/text_button.hpp"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvel::drone_groups {
namespace {

constexpr int dialog_width = 900;

QString category_title(std::string_view word)
{
    return translate("droneGroups.category." + std::string(word));
}

void dim(QWidget& widget, double opacity)
{
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(opacity);
    widget.setGraphicsEffect(effect);
}

// The Review step's row of a family: icon, the group name Save writes (or, removed, the struck-out family name),
// and its badge.
QWidget* name_preview(const DroneIcons& icons, const corvel_core::DroneGroupPreset& preset, std::string_view pattern,
                      QWidget* badge, bool removed)
{
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("drone-row-") + ui::from_utf8(preset.id));
    row->setProperty("role", "drone-preview-row");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(ui::rem(0.25), ui::rem(0.25), ui::rem(0.25), ui::rem(0.25));
    layout->setSpacing(ui::rem(0.5));
    auto* icon = drone_icon(icons, preset.type_id, 20);
    if (removed)
        dim(*icon, 0.4);
    layout->addWidget(icon);
    auto* name = new ui::ElidedLabel(
        ui::from_utf8(removed ? preset.name : corvel_core::render_drone_group_name(preset, pattern)));
    name->setObjectName(QStringLiteral("drone-row-name"));
    if (removed) {
        auto font = name->font();
        font.setStrikeOut(true);
        name->setFont(font);
        name->setProperty("role", "removed-name");
    }
    else {
        name->setProperty("role", "preview-name");
    }
    layout->addWidget(name, 1);
    if (badge != nullptr)
        layout->addWidget(badge);
    return row;
}

QWidget* badge(const QString& text, const char* role)
{
    auto* label = ui::plain_label(text, role);
    label->setObjectName(QStringLiteral("drone-badge"));
    label->setAttribute(Qt::WA_StyledBackground);
    return label;
}

} // namespace

DroneGroupsDialog::DroneGroupsDialog(QWidget& window, const QString& title, std::filesystem::path path, Read read,
                                     const QString& initial_pattern, SaveHandler on_save)
    : QDialog(window.window()), path_(std::move(path)), read_(std::move(read)), on_save_(std::move(on_save)),
      initial_pattern_(initial_pattern), pattern_input_(new QLineEdit(initial_pattern)),
      naming_page_(new NamingPage(*pattern_input_, [this](std::string_view pattern) {
          pattern_input_->setText(ui::from_utf8(pattern));
          render();
      }))
{
    dialogs::make_modal_dialog(*this, title, dialog_width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::rem(1.5), ui::rem(1.5), ui::rem(1.5), ui::rem(1.5));
    column->setSpacing(ui::rem(0.75));
    auto* heading = ui::plain_label(title, "dialog-title");
    heading->setObjectName(QStringLiteral("dialog-title"));
    column->addWidget(heading);

    // The steps and their pages: the first page ticks what the file has, so it is built once the file is read.
    auto* wizard = new QWidget;
    auto* wizard_column = new QVBoxLayout(wizard);
    wizard_column->setContentsMargins(0, 0, 0, 0);
    wizard_column->setSpacing(ui::rem(0.75));
    QStringList step_labels;
    int position = 1;
    for (const char* key : {"droneGroups.steps.groups", "droneGroups.steps.naming", "droneGroups.steps.review"})
        step_labels.push_back(QStringLiteral("%1. %2").arg(position++).arg(translate(key)));
    steps_ = ui::option_chips(QStringLiteral("drone-steps"), step_labels, 0, [this](int index) { go_to_step(index); });
    steps_->setFixedWidth(360);
    wizard_column->addWidget(steps_);

    // A screen too low for the whole wizard leaves the page a row of tiles.
    body_ = new ui::FittingScrollArea(ui::rem(8));
    body_->setObjectName(QStringLiteral("drone-groups-body"));
    // A control of a page that is rebuilt or swapped hands the focus to its like on the new page, else to the list.
    ui::set_focus_home(*this, [this] { return body_; });
    // Enter from the list or a page goes on to the next step, as from anywhere in the wizard (it saves only on
    // Save itself or from the review's own focus).
    body_->installEventFilter(this);
    wizard_column->addWidget(body_);
    // No failure face: a failed read closes the dialog with its error toast (read_into_faces).
    faces_ = new dialogs::LoadFaces({.loading_key = "common.loading",
                                     .failed_title_key = {},
                                     .content = wizard,
                                     .parts = {[this] {
                                         pages_built_ = true;
                                         render();
                                     }},
                                     .parts_after_read = true,
                                     .retry = {}},
                                    this);
    column->addWidget(faces_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(ui::rem(0.5));
    selected_count_ = ui::plain_label({}, "muted-small");
    selected_count_->setObjectName(QStringLiteral("drone-selected-count"));
    footer->addWidget(selected_count_, 1);
    auto* cancel =
        new ui::TextButton(QStringLiteral("drone-groups-cancel"), translate("common.cancel"), ui::ButtonStyle::Ghost);
    connect(cancel, &QPushButton::clicked, this, [] { dialogs::close_dialog_clicked(); });
    footer->addWidget(cancel);
    back_ = new ui::TextButton(QStringLiteral("drone-groups-back"), translate("droneGroups.back"),
                               ui::ButtonStyle::Outline);
    back_->set_icon_path("icons/chevron-left.svg");
    connect(back_, &QPushButton::clicked, this,
            [this] { set_step(static_cast<DroneGroupsStep>(static_cast<int>(step_) - 1)); });
    footer->addWidget(back_);
    next_ = new ui::TextButton(QStringLiteral("drone-groups-next"), translate("droneGroups.next"),
                               ui::ButtonStyle::Primary);
    connect(next_, &QPushButton::clicked, this,
            [this] { set_step(static_cast<DroneGroupsStep>(static_cast<int>(step_) + 1)); });
    next_->installEventFilter(this);
    footer->addWidget(next_);
    save_ = new ui::TextButton(QStringLiteral("drone-groups-save"), {}, ui::ButtonStyle::Primary);
    connect(save_, &QPushButton::clicked, this, &DroneGroupsDialog::save_clicked);
    footer->addWidget(save_);
    column->addLayout(footer);
    dialogs::use_dialog_keys(*this, *next_);
    dialogs::ask_before_esc_drops_work(
        *this, {.unsaved = [this] { return selected_ != existing_ || pattern_input_->text() != initial_pattern_; },
                .can_save = [this] { return pattern_valid_; },
                .save = [this] { save_clicked(); }});

    connect(pattern_input_, &QLineEdit::textChanged, this, [this] { render(); });
    render();
    dialogs::read_into_faces(*this, *faces_, read_, &DroneGroupsDialog::take_read,
                             {"toast.droneGroupsLoadFailed", path_});
}

void DroneGroupsDialog::take_read(std::set<std::string> existing)
{
    existing_ = std::move(existing);
    selected_ = existing_;
}

DroneGroupsDialog::~DroneGroupsDialog()
{
    // The naming page is not always in the body; it goes with the dialog either way.
    if (naming_page_->parent() == nullptr)
        delete naming_page_;
}

std::string DroneGroupsDialog::pattern() const
{
    return pattern_input_->text().trimmed().toStdString();
}

void DroneGroupsDialog::apply_drone_icons(const std::unordered_map<std::int64_t, std::vector<std::uint8_t>>& icons)
{
    DroneIcons decoded;
    decoded.reserve(icons.size());
    for (const auto& [type_id, bytes] : icons) {
        QPixmap image;
        image.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "PNG");
        decoded.emplace(type_id, image);
    }
    icons_ = std::move(decoded);
    render();
}

void DroneGroupsDialog::go_to_step(int index)
{
    if (index < 0 || index > 2)
        return;
    const auto step = static_cast<DroneGroupsStep>(index);
    if (step == DroneGroupsStep::Review && !pattern_valid_) {
        steps_->set_selected(static_cast<int>(step_));
        return;
    }
    set_step(step);
}

void DroneGroupsDialog::set_step(DroneGroupsStep step)
{
    step_ = step;
    render();
}

void DroneGroupsDialog::toggle_preset(const std::string& id)
{
    if (!selected_.erase(id))
        selected_.insert(id);
    render();
}

void DroneGroupsDialog::toggle_category(const std::vector<std::string>& ids, bool all_ticked)
{
    for (const auto& id : ids) {
        if (all_ticked)
            selected_.erase(id);
        else
            selected_.insert(id);
    }
    // The link is about to read the other way round ("Select all" becomes "Deselect all"): left on it, the next
    // Enter would undo the click. The list takes the focus before the page is rebuilt, so that the rebuilt link
    // does not take it back; Enter there goes on to the next step.
    body_->setFocus(Qt::OtherFocusReason);
    render();
}

bool DroneGroupsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == next_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        next_by_mouse_ = event->type() == QEvent::MouseButtonPress;
    if (watched == body_ && event->type() == QEvent::KeyPress && next_->isVisible() && next_->isEnabled()) {
        const auto key = static_cast<const QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            next_by_mouse_ = false;
            next_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DroneGroupsDialog::save_clicked()
{
    on_save_(path_, pattern(), selected_);
    dialogs::close_dialog_clicked();
}

void DroneGroupsDialog::show_page(QWidget* page)
{
    auto* old = body_->widget();
    if (old == page)
        return;
    const int scrolled = body_->verticalScrollBar()->value();
    const bool same_kind =
        old != nullptr && page != naming_page_ && old != naming_page_ && old->objectName() == page->objectName();
    (void)body_->takeWidget();
    if (old != nullptr && old != naming_page_)
        old->deleteLater(); // it may hold the tile whose press is running
    body_->set_content(page);
    if (same_kind)
        body_->verticalScrollBar()->setValue(scrolled);
}

void DroneGroupsDialog::render()
{
    const auto catalog = corvel_core::bundled_drone_catalog();
    const auto& presets = *catalog;
    const auto pattern_text = pattern();
    const auto validation = corvel_core::validate_name_pattern(pattern_text);
    pattern_valid_ = validation.has_value();

    if (parentWidget() != nullptr)
        body_->ask_for_height(body_height(parentWidget()->window()->height()));
    // A page is rebuilt or swapped on every change; the control that had the focus in it goes with it, to its like
    // on the new page (the kit's hand-off). A step gone on to by the keys, from the primary button or the page (Enter
    // in the pattern field), hands the focus to the new step's primary, so that the next Enter goes on again, never
    // to Cancel. One gone on to by a click on Next leaves it to the kit: Next gone, the list, where a stray Space
    // does not save.
    const auto* focused = focusWidget();
    const bool primary_focused = (next_->hasFocus() && !next_by_mouse_) || save_->hasFocus() ||
                                 (step_ != rendered_step_ && focused != nullptr && body_->isAncestorOf(focused));
    rendered_step_ = step_;
    steps_->set_selected(static_cast<int>(step_));
    // The pages tick what the file has: none before it is read.
    if (pages_built_) {
        switch (step_) {
        case DroneGroupsStep::Groups:
            show_page(build_groups_page(presets));
            break;
        case DroneGroupsStep::Naming:
            naming_page_->sync(presets, pattern_text, validation);
            show_page(naming_page_);
            break;
        case DroneGroupsStep::Review:
            show_page(build_review_page(presets));
            break;
        }
    }

    // Nothing to go on with, or count, before the file is read; the empty count still holds the buttons right.
    selected_count_->setText(
        pages_built_ ? translate("droneGroups.selectedCount", {{"selected", QString::number(selected_.size())},
                                                               {"total", QString::number(presets.size())}})
                     : QString());
    // Enter goes on to the next step, and saves on the last; a step change by keyboard keeps the focus on the
    // button that does that.
    auto* primary = step_ == DroneGroupsStep::Review ? save_ : next_;
    auto* other = primary == save_ ? next_ : save_;
    other->setDefault(false);
    primary->setDefault(true);
    back_->setVisible(step_ != DroneGroupsStep::Groups);
    next_->setVisible(step_ != DroneGroupsStep::Review);
    next_->setEnabled(pages_built_ && (step_ != DroneGroupsStep::Naming || pattern_valid_));
    save_->setVisible(step_ == DroneGroupsStep::Review);
    save_->set_label(translate("droneGroups.save", {{"count", QString::number(selected_.size())}}));
    save_->setEnabled(pattern_valid_);
    if (primary_focused && primary->isEnabled())
        primary->setFocus(Qt::OtherFocusReason);
}

QWidget* DroneGroupsDialog::build_groups_page(const Presets& presets)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("drone-groups-page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, ui::rem(0.25), 0);
    column->setSpacing(ui::rem(1.25));
    for (const auto& [category, word] : CATEGORIES) {
        const auto members = presets_of(presets, category);
        const auto ticked = ticked_count(members, selected_);
        const bool all_ticked = ticked == members.size();
        auto* section = new QVBoxLayout;
        section->setSpacing(ui::rem(0.5));
        auto* header =
            ui::section_header(category_title(word), QStringLiteral("%1/%2").arg(ticked).arg(members.size()));
        std::vector<std::string> ids;
        ids.reserve(members.size());
        for (const auto* preset : members)
            ids.push_back(preset->id);
        auto* link = new QPushButton(translate(all_ticked ? "importDialog.deselectAll" : "importDialog.selectAll"));
        link->setObjectName(QStringLiteral("drone-toggle-") + ui::from_utf8(word));
        link->setProperty("role", "link");
        link->setCursor(Qt::PointingHandCursor);
        link->setFlat(true);
        connect(link, &QPushButton::clicked, this, [this, ids, all_ticked] { toggle_category(ids, all_ticked); });
        static_cast<QHBoxLayout*>(header->layout())->addWidget(link);
        section->addWidget(header);

        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(ui::rem(0.5));
        grid->setVerticalSpacing(ui::rem(0.5));
        const int columns = column_count(members);
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        int index = 0;
        for (const auto* preset : members) {
            const bool is_ticked = selected_.contains(preset->id);
            auto* tile = new ui::ChoiceCard([this, id = preset->id] { toggle_preset(id); });
            tile->setObjectName(QStringLiteral("drone-tile-") + ui::from_utf8(preset->id));
            tile->setProperty("active", is_ticked);
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(ui::rem(0.375), ui::rem(0.375), ui::rem(0.375), ui::rem(0.375));
            row->setSpacing(ui::rem(0.5));
            auto* icon = drone_icon(icons_, preset->type_id, 32);
            if (!is_ticked)
                dim(*icon, 0.35);
            row->addWidget(icon);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto* name = new ui::ElidedLabel(ui::from_utf8(preset->name));
            name->setProperty("role", is_ticked ? "tile-name-on" : "tile-name-off");
            texts->addWidget(name);
            auto* detail = new ui::ElidedLabel(tile_detail(*preset));
            detail->setProperty("role", is_ticked ? "tile-detail-on" : "tile-detail-off");
            texts->addWidget(detail);
            row->addLayout(texts, 1);
            row->addWidget(ui::check_indicator(is_ticked));
            grid->addWidget(tile, index / columns, index % columns);
            ++index;
        }
        section->addLayout(grid);
        column->addLayout(section);
    }
    column->addStretch(1);
    return page;
}

QWidget* DroneGroupsDialog::build_review_page(const Presets& presets)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("drone-review-page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, ui::rem(0.25), 0);
    column->setSpacing(ui::rem(1.25));
    const auto pattern_text = pattern();
    auto* hint = ui::plain_label(translate("droneGroups.reviewHint", {{"count", QString::number(selected_.size())}}),
                                 "muted-small");
    hint->setWordWrap(true);
    column->addWidget(hint);
    for (const auto& [category, word] : CATEGORIES) {
        std::vector<const corvel_core::DroneGroupPreset*> ticked;
        for (const auto* preset : presets_of(presets, category))
            if (selected_.contains(preset->id))
                ticked.push_back(preset);
        if (ticked.empty())
            continue;
        auto* section = new QVBoxLayout;
        section->setSpacing(0);
        section->addWidget(ui::section_header(category_title(word), QString::number(ticked.size())));
        for (const auto* preset : ticked) {
            const bool updated = existing_.contains(preset->id);
            auto* label = updated ? badge(translate("droneGroups.updated"), "badge-updated")
                                  : badge(translate("droneGroups.new"), "badge-new");
            section->addWidget(name_preview(icons_, *preset, pattern_text, label, false));
        }
        column->addLayout(section);
    }
    const auto removed = removed_presets(presets, existing_, selected_);
    if (!removed.empty()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(0);
        auto* header = ui::section_header(translate("droneGroups.removed"), QString::number(removed.size()));
        header->setObjectName(QStringLiteral("drone-removed"));
        block->addWidget(header);
        for (const auto* preset : removed)
            block->addWidget(name_preview(icons_, *preset, pattern_text, nullptr, true));
        auto* removed_hint = ui::plain_label(translate("droneGroups.removedHint"), "muted-small");
        removed_hint->setContentsMargins(0, ui::rem(0.25), 0, 0);
        block->addWidget(removed_hint);
        column->addLayout(block);
    }
    column->addStretch(1);
    return page;
}

} // namespace corvel::drone_groups
