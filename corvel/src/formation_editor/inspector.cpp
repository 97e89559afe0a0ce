/*
 * Builds the inspector pane and keeps it in step with the selected formation. A stacked layout
 * holds two pages, a hint for when nothing is selected and a scrolling column of sections. Data
 * reaches the views by two paths: show_name() rewrites the name field when the document emits
 * replaced(), while sync() picks the page and passes the update on to the sections. Typing in the
 * name field goes straight to the document.
 */
#include "formation_editor/inspector.hpp"

#include "editor/field_undo_keys.hpp"
#include "formation_editor/balance_section.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector_parts.hpp"
#include "formation_editor/pattern_section.hpp"
#include "formation_editor/probes_section.hpp"
#include "formation_editor/transform_section.hpp"
#include "i18n/i18n.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvel::formation_editor {
namespace {

constexpr int PANE_WIDTH = 360;
constexpr int SMALL_INPUT_HEIGHT = 28;

// The buttons call the document directly, with no path back to the name field here. Duplicating
// "Ring" selects the new "Ring copy", and the document's replaced() then makes the field show that
// name.
QWidget* formation_buttons(FormationEditor& editor)
{
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.125));
    auto* duplicate = new ui::IconButton("duplicate-formation", "icons/copy.svg", "formationEditor.duplicate");
    auto* remove = new ui::IconButton("delete-formation", "icons/trash.svg", "formationEditor.deleteFormation");
    QObject::connect(duplicate, &QToolButton::clicked, &editor.document(), &FormationDocument::duplicate_formation);
    QObject::connect(remove, &QToolButton::clicked, &editor.document(), &FormationDocument::delete_formation);
    row->addWidget(duplicate);
    row->addWidget(remove);
    return buttons;
}

} // namespace

// The order matters at the end: sync() uses the stacked pages and all five sections, so it can run
// only once they are built.
FormationInspector::FormationInspector(FormationEditor& editor, QWidget* parent) : QFrame(parent), editor_(editor)
{
    setObjectName(QStringLiteral("formation-inspector"));
    setFixedWidth(PANE_WIDTH);
    faces_ = new QStackedLayout(this);
    faces_->setContentsMargins(1, 0, 0, 0); // room for the left border

    auto* empty = new QWidget;
    auto* empty_box = new QVBoxLayout(empty);
    empty_box->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    auto* no_selection = new QLabel(translate("formationEditor.noSelection"));
    no_selection->setObjectName(QStringLiteral("no-selection"));
    no_selection->setWordWrap(true);
    ui::set_text_tone(*no_selection, ui::TextTone::Muted);
    ui::set_text_size(*no_selection, ui::SMALL_TEXT_PX);
    empty_box->addWidget(no_selection);
    empty_box->addStretch(1);
    // The first page added gets index 0, the one sync() shows when nothing is selected.
    faces_->addWidget(empty);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inspector-scroll"));
    // The column follows the width of the viewport, so the sections are laid out to fit the pane;
    // with the horizontal bar off, content wider than that would be cut off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the sections' controls themselves, and the pane scrolls to the one it reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* sections = new QWidget;
    sections->setObjectName(QStringLiteral("inspector-sections"));
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    formation_ = new CollapsibleSection(editor_, InspectorSection::Formation, translate("formationEditor.formation"),
                                        formation_buttons(editor_));
    auto* name_box = new QWidget;
    auto* name_row = new QHBoxLayout(name_box);
    name_row->setContentsMargins(ui::rem(1), ui::rem(0.5), ui::rem(1), ui::rem(0.5));
    name_input_ = new QLineEdit;
    name_input_->setObjectName(QStringLiteral("formation-name"));
    name_input_->setPlaceholderText(translate("formationEditor.name"));
    name_input_->setFixedHeight(SMALL_INPUT_HEIGHT);
    // textEdited, not textChanged: the text shown after a change of the document never comes back as an edit.
    connect(name_input_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editor_.document().rename_selected(text.toStdString()); });
    new editor::FieldUndoKeys(*name_input_);
    name_row->addWidget(name_input_);
    formation_->body().addWidget(name_box);
    column->addWidget(formation_);
    probes_ = new ProbesSection(editor_);
    column->addWidget(probes_);
    transform_ = new TransformSection(editor_);
    column->addWidget(transform_);
    pattern_ = new PatternSection(editor_);
    column->addWidget(pattern_);
    balance_ = new BalanceSection(editor_);
    column->addWidget(balance_);
    // The stretch takes up the spare height, so that collapsed sections stay together at the top.
    column->addStretch(1);
    scroll->setWidget(sections);
    // Index 1, the page for a selected formation; adding another page before it would break the
    // choice in sync().
    faces_->addWidget(scroll);

    // The selectors carry object names because a bare QFrame rule would also match the labels and
    // the scroll area inside, which are QFrames, and give them the border too.
    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#formation-inspector { border-left: 1px solid %1; font-size: %2px; }"
                              " QScrollArea#inspector-scroll { background: transparent; }"
                              " QWidget#inspector-sections { background: %3; }")
            .arg(ui::css(colours.border), QString::number(ui::rem(0.875)), ui::css(colours.background));
    });
    // Typing does not emit replaced(), so the field is not rewritten under the cursor. The two
    // calls below fill the pane for the state it opens with.
    connect(&editor_.document(), &FormationDocument::replaced, this, &FormationInspector::show_name);
    show_name();
    sync();
}

// With no formation selected the field is emptied, so no old name is left behind in it.
void FormationInspector::show_name()
{
    const auto* formation = editor_.document().selected_formation();
    show_field_text(*name_input_, formation != nullptr ? QString::fromStdString(formation->name) : QString());
}

// Without a selection the sections are not updated: they are out of sight, and they may hold no
// formation to show. The next call with a selection brings them up to date. The name field is left
// to show_name().
void FormationInspector::sync()
{
    const bool selected = editor_.document().selected_formation() != nullptr;
    faces_->setCurrentIndex(selected ? 1 : 0);
    if (!selected)
        return;
    formation_->sync();
    probes_->sync();
    transform_->sync();
    pattern_->sync();
    balance_->sync();
}

} // namespace corvel::formation_editor
