/*
 * Builds the pane's widgets once and then keeps them in step with the layout document, which holds
 * all the layout state. Three document signals drive it: changed refills the details of the
 * selected window, geometry_changed refreshes the other-screen note alone, and inputs_rewritten
 * replaces the texts of the number inputs. Edits travel the other way: a typed number or a
 * requested switch calls a setter on the document. build_details fills the widget pointers that
 * the update methods use without null checks, so it has to run before the first sync or
 * rewrite_inputs.
 */
#include "layout_editor/window_inspector.hpp"

#include "editor/field_undo_keys.hpp"
#include "i18n/i18n.hpp"
#include "layout_editor/layout_document.hpp"
#include "ui/builders.hpp"
#include "ui/elided_label.hpp"
#include "ui/field_value.hpp"
#include "ui/metrics.hpp"
#include "ui/number_field.hpp"
#include "ui/switch.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvel::layout_editor {
namespace {

using corvel_core::WindowEntry;

// Ties one switch to one flag of an entry. Both functions are plain pointers, so the lambdas in
// the table can capture nothing; what they need besides the entry has to come in as an argument,
// as compact_default does.
struct FlagRow {
    const char* id;
    const char* label_key;
    bool (*shown)(const WindowEntry&, bool compact_default);
    void (*store)(WindowEntry&, bool);
};

// The order here is the order of the switches on screen and also the index into flags_, so a new
// row needs a larger flags_ too. Compact and light background may be unset in an entry: compact
// then shows the document's default and light background shows off. With a default of true, an
// unset compact shows on, and switching it off stores an explicit false that no longer follows the
// default.
const std::array<FlagRow, 5> FLAG_ROWS = {{
    {"flag-open", "layoutEditor.openFlag", [](const WindowEntry& e, bool) { return e.open; },
     [](WindowEntry& e, bool on) { e.open = on; }},
    {"flag-locked", "layoutEditor.locked", [](const WindowEntry& e, bool) { return e.locked; },
     [](WindowEntry& e, bool on) { e.locked = on; }},
    {"flag-minimized", "layoutEditor.minimized", [](const WindowEntry& e, bool) { return e.minimized; },
     [](WindowEntry& e, bool on) { e.minimized = on; }},
    {"flag-compact", "layoutEditor.compact",
     [](const WindowEntry& e, bool compact_default) { return e.compact.value_or(compact_default); },
     [](WindowEntry& e, bool on) { e.compact = on; }},
    {"flag-light", "layoutEditor.lightBackground",
     [](const WindowEntry& e, bool) { return e.light_background.value_or(false); },
     [](WindowEntry& e, bool on) { e.light_background = on; }},
}};

// Shares its index with RectField: build_details casts 0 to 3 to that type, so the labels must
// stand in the order of its enumerators.
constexpr std::array<const char*, 4> FIELD_LABELS = {"X", "Y", "W", "H"};

QLabel* small_muted(const QString& text = {})
{
    auto* label = new QLabel(text);
    // A QLabel otherwise guesses its format, and a name taken from a layout that looks like markup
    // would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    ui::set_text_tone(*label, ui::TextTone::Muted);
    ui::set_text_size(*label, ui::SMALL_TEXT_PX);
    return label;
}

} // namespace

WindowInspector::WindowInspector(LayoutDocument& document) : document_(document)
{
    setObjectName(QStringLiteral("inspector"));
    setFixedWidth(280);
    // A direct QWidget subclass paints the border from its style sheet only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground);
    // The order of adding fixes the indexes that sync uses: 0 is the no-selection text, 1 the
    // details.
    faces_ = new QStackedLayout(this);
    auto* empty = new QWidget;
    auto* empty_box = new QVBoxLayout(empty);
    empty_box->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    auto* no_selection = small_muted(translate("layoutEditor.noSelection"));
    no_selection->setObjectName(QStringLiteral("no-selection"));
    no_selection->setWordWrap(true);
    empty_box->addWidget(no_selection);
    empty_box->addStretch(1);
    faces_->addWidget(empty);
    faces_->addWidget(build_details());
    connect(&document, &LayoutDocument::changed, this, &WindowInspector::sync);
    connect(&document, &LayoutDocument::geometry_changed, this, &WindowInspector::sync_note);
    connect(&document, &LayoutDocument::inputs_rewritten, this, &WindowInspector::rewrite_inputs);

    // The selector names this pane's object name, so the border is not passed on to the widgets
    // inside it.
    const auto sync_colours = [this] {
        const auto& colors = ui::theme();
        setStyleSheet(QStringLiteral("QWidget#inspector { border-left: 1px solid %1; }").arg(ui::css(colors.border)));
    };
    // The theme signal reports later changes, so the first colours have to be applied by hand.
    sync_colours();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, sync_colours);
    // Built after the editor's first frame, when the document may hold a file already.
    sync();
    // sync leaves the number inputs alone, so they need their own first fill.
    rewrite_inputs();
}

// Returns the details face without a parent; adding it to faces_ gives it one. The window-specific
// texts stay empty here until sync sets them.
QWidget* WindowInspector::build_details()
{
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    column->setSpacing(ui::rem(0.5));

    label_ = new ui::ElidedLabel;
    label_->setObjectName(QStringLiteral("window-label"));
    ui::set_text_size(*label_, ui::rem(0.875), QFont::Medium);
    column->addWidget(label_);
    base_name_ = small_muted();
    base_name_->setObjectName(QStringLiteral("window-base-name"));
    column->setSpacing(ui::rem(0.25));
    column->addWidget(base_name_);

    tabs_ = new QWidget;
    auto* tabs_column = new QVBoxLayout(tabs_);
    tabs_column->setContentsMargins(0, ui::rem(0.5), 0, 0);
    tabs_column->setSpacing(ui::rem(0.25));
    // Keeps the header's place above the tab lines, so that sync can swap the header without
    // working out a position in tabs_column.
    tabs_header_holder_ = new QWidget;
    auto* holder = new QVBoxLayout(tabs_header_holder_);
    holder->setContentsMargins(0, 0, 0, 0);
    tabs_column->addWidget(tabs_header_holder_);
    tab_lines_ = new QVBoxLayout;
    tab_lines_->setSpacing(ui::rem(0.25));
    tabs_column->addLayout(tab_lines_);
    column->addWidget(tabs_);

    auto* geometry = new QWidget;
    auto* geometry_column = new QVBoxLayout(geometry);
    geometry_column->setContentsMargins(0, ui::rem(0.5), 0, 0);
    geometry_column->setSpacing(ui::rem(0.5));
    geometry_column->addWidget(ui::section_header(translate("layoutEditor.geometry")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(ui::rem(0.75));
    grid->setVerticalSpacing(ui::rem(0.5));
    for (int i = 0; i < 4; ++i) {
        auto* field = new QWidget;
        auto* row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(ui::rem(0.25));
        auto* name = small_muted(QString::fromLatin1(FIELD_LABELS[static_cast<std::size_t>(i)]));
        name->setFixedWidth(14);
        row->addWidget(name);
        const auto rect_field = static_cast<RectField>(i);
        auto* input = new ui::NumberField;
        input->setObjectName(QStringLiteral("rect-") + QString::fromLatin1(rect_field_name(rect_field)));
        // Only typing stores: rewriting the inputs must neither record a step nor raise a width.
        ui::bind_field_value<std::int64_t>(
            *input, {parse_geometry_value, [this, rect_field] { return document_.geometry_value(rect_field); },
                     [this, rect_field](std::int64_t value) { document_.set_geometry_value(rect_field, value); },
                     [this] { rewrite_inputs(); }});
        new editor::FieldUndoKeys(*input);
        // geometry_input and rewrite_inputs look the input up by this same index.
        inputs_[static_cast<std::size_t>(i)] = input;
        row->addWidget(input, 1);
        // Two fields to a line: X (0) and Y (1) land in row 0, W (2) and H (3) in row 1.
        grid->addWidget(field, i / 2, i % 2);
    }
    geometry_column->addLayout(grid);
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("other-screen"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    ui::set_text_tone(*note_, ui::TextTone::Amber);
    ui::set_text_size(*note_, ui::SMALL_TEXT_PX);
    geometry_column->addWidget(note_);
    column->addWidget(geometry);

    auto* state = new QWidget;
    auto* state_column = new QVBoxLayout(state);
    state_column->setContentsMargins(0, ui::rem(0.5), 0, 0);
    state_column->setSpacing(ui::rem(0.375));
    state_column->addWidget(ui::section_header(translate("layoutEditor.state")));
    for (std::size_t i = 0; i < FLAG_ROWS.size(); ++i) {
        const auto& flag = FLAG_ROWS[i];
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(translate(flag.label_key));
        ui::set_text_size(*label, ui::rem(0.875));
        row->addWidget(label, 1);
        auto* toggle = new ui::Switch(QString::fromLatin1(flag.id), ui::SwitchSize::Small);
        toggle->setAccessibleName(label->text());
        // The handler passes the request to the document and does not touch the switch; sync sets
        // the checked state from the entry. The store pointer is copied into the lambda, so it
        // does not depend on the loop's variables.
        connect(toggle, &ui::Switch::requested, this,
                [this, store = flag.store](bool on) { document_.set_window_flag(store, on); });
        row->addWidget(toggle);
        state_column->addLayout(row);
        flags_[i] = toggle;
    }
    column->addWidget(state);
    column->addStretch(1);
    return details;
}

// Refills the details from the selected entry. Without a selection it turns to the other face and
// leaves the details stale but hidden, since the next selection refills them. It does not write to
// the number inputs, so this call cannot replace a text that is being typed.
void WindowInspector::sync()
{
    const auto* entry = document_.selected_entry();
    faces_->setCurrentIndex(entry == nullptr ? 0 : 1);
    if (entry == nullptr)
        return;
    const auto& entries = document_.entries();
    label_->setText(entry_label(*entry, entries));
    base_name_->setText(QString::fromStdString(std::string(corvel_core::window_key_suffix(*entry))));

    // Empty unless other entries name this one as their stack. The pointers lead into the
    // document's entries and are used within this call alone.
    const auto members = stack_members(entries, entry->id);
    tabs_->setVisible(!members.empty());
    // takeAt hands over the item, so both it and its widget must be deleted here, the widget first
    // because it is reached through the item. The remaining items move up, which is why index 0 is
    // taken until the layout returns null.
    while (auto* item = tab_lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The holder has one header at most, so a single take empties it. It is made anew below
    // because the number of tabs is part of it.
    if (auto* old = tabs_header_holder_->layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    if (!members.empty()) {
        tabs_header_holder_->layout()->addWidget(
            ui::section_header(translate("layoutEditor.tabs"), QString::number(members.size())));
        for (const auto* member : members) {
            auto* line = new ui::ElidedLabel(window_display_name(corvel_core::window_key_suffix(*member)));
            ui::set_text_size(*line, ui::rem(0.875));
            tab_lines_->addWidget(line);
        }
    }
    sync_note();
    for (std::size_t i = 0; i < FLAG_ROWS.size(); ++i)
        flags_[i]->setChecked(FLAG_ROWS[i].shown(*entry, document_.compact_default()));
}

// QLineEdit's setText emits textChanged but not textEdited, moves the cursor to the end and clears
// the field's own undo history. Call this when the held text is meant to go, not on each change of
// the document.
void WindowInspector::rewrite_inputs()
{
    const auto texts = document_.geometry_texts();
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        inputs_[i]->setText(texts[i]);
}

// Also runs on its own for geometry_changed, hence the check for a missing selection. With a
// layout screen of 1920x1080, an entry saved at 2560x1440 shows the note with 2560 and 1440, while
// one saved at 1920x1080 hides it. A difference in one dimension is enough.
void WindowInspector::sync_note()
{
    const auto* entry = document_.selected_entry();
    const auto screen = document_.screen_size();
    // A window whose file gives no screen size was not saved on another screen.
    const bool other = entry != nullptr && entry->has_geometry && entry->screen_w > 0 && entry->screen_h > 0 &&
                       (entry->screen_w != screen.width || entry->screen_h != screen.height);
    note_->setVisible(other);
    if (other)
        note_->setText(translate("layoutEditor.otherScreen", {{"width", QString::number(entry->screen_w)},
                                                              {"height", QString::number(entry->screen_h)}}));
}

} // namespace corvel::layout_editor
