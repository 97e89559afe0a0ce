/*
 * Builds an editor's bottom bar once from a spec of texts and callbacks, and afterwards changes it
 * only through sync. The constructor lays the widgets out from left to right and ties each
 * button's click to a callback of the spec. The bar keeps no copy of the editor's state, so sync
 * has to be called again whenever that state changes.
 */
#include "editor/save_toolbar.hpp"

#include "i18n/i18n.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace corvel::editor {

SaveToolbar::SaveToolbar(SaveToolbarSpec spec, QWidget* parent) : QFrame(parent)
{
    // The style sheet at the end of the constructor selects the bar by this name, so both have to
    // use the same one.
    setObjectName(spec.object_name);
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(1), 0, ui::rem(1), 0);
    row->setSpacing(ui::rem(0.5));

    undo_ = new ui::IconButton("undo", "icons/undo.svg", "formationEditor.undo");
    redo_ = new ui::IconButton("redo", "icons/redo.svg", "formationEditor.redo");
    connect(undo_, &QToolButton::clicked, this, std::move(spec.undo));
    connect(redo_, &QToolButton::clicked, this, std::move(spec.redo));
    row->addWidget(undo_);
    row->addWidget(redo_);

    // Dot and text share one widget, so sync shows or hides them with a single call.
    unsaved_ = new QWidget;
    unsaved_->setObjectName(QStringLiteral("unsaved-marker"));
    auto* marker = new QHBoxLayout(unsaved_);
    marker->setContentsMargins(ui::rem(0.5), 0, 0, 0);
    marker->setSpacing(ui::rem(0.375));
    auto* dot = new QWidget;
    dot->setObjectName(QStringLiteral("unsaved-dot"));
    dot->setAttribute(Qt::WA_StyledBackground);
    dot->setFixedSize(ui::rem(0.375), ui::rem(0.375));
    marker->addWidget(dot);
    auto* text = ui::plain_label(translate("formationEditor.unsaved"), "unsaved-text");
    ui::set_text_tone(*text, ui::TextTone::Muted);
    ui::set_text_size(*text, ui::SMALL_TEXT_PX);
    marker->addWidget(text);
    row->addWidget(unsaved_);
    row->addStretch(1);

    if (spec.hint) {
        auto* hint = ui::plain_label(*spec.hint, "toolbar-hint");
        ui::set_text_tone(*hint, ui::TextTone::Muted);
        ui::set_text_size(*hint, ui::SMALL_TEXT_PX);
        row->addWidget(hint);
    }
    reset_ = new ui::TextButton(QStringLiteral("reset"), translate("formationEditor.reset"), ui::ButtonStyle::Outline,
                                ui::ButtonSize::Small);
    save_ =
        new ui::TextButton(QStringLiteral("save"), spec.save_label, ui::ButtonStyle::Primary, ui::ButtonSize::Small);
    save_->setMinimumWidth(120);
    // Each disables itself by its click: the focus it held goes back to the content, not on along the tab chain to
    // the title bar's theme button.
    connect(reset_, &QPushButton::clicked, this, [reset = std::move(spec.reset), content = spec.content] {
        // The action runs first and content is asked for its widget afterwards, so a widget the
        // action replaced is not the one focused.
        reset();
        content()->setFocus(Qt::OtherFocusReason);
    });
    // The Reset connection copied content and this one, the last user, moves it. Moving it in the
    // earlier one would leave a moved-from function here.
    connect(save_, &QPushButton::clicked, this, [save = std::move(spec.save), content = std::move(spec.content)] {
        save();
        content()->setFocus(Qt::OtherFocusReason);
    });
    row->addWidget(reset_);
    row->addWidget(save_);

    // The name is captured by value, since spec ends with the constructor. A radius of half the
    // dot's side makes it round.
    ui::style_with_theme(*this, [name = spec.object_name](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#%1 { border-top: 1px solid %2; }"
                              " QWidget#unsaved-dot { background: %3; border-radius: %4px; }")
            .arg(name, ui::css(colours.border), ui::css(colours.amber), QString::number(ui::rem(0.375) / 2));
    });
}

void SaveToolbar::sync(const SaveToolbarState& state)
{
    undo_->setEnabled(state.can_undo);
    redo_->setEnabled(state.can_redo);
    unsaved_->setVisible(state.unsaved);
    reset_->setEnabled(state.unsaved && !state.saving);
    // Called only when the flag changes, so a sync for another reason, such as a new undo step
    // during a save, leaves the busy state alone.
    if (save_->busy() != state.saving)
        save_->set_busy(state.saving);
    // Set after set_busy, so this line has the last word. With unsaved and saving both true the
    // marker shows while Reset and Save are disabled.
    save_->setEnabled(state.unsaved && !state.saving);
}

} // namespace corvel::editor
