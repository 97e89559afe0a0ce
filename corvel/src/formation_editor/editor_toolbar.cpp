#include "formation_editor/editor_toolbar.hpp"

#include "formation_editor/formation_editor.hpp"
#include "i18n/i18n.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/themed_style.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace corvel::formation_editor {

EditorToolbar::EditorToolbar(FormationEditor& editor, QWidget* parent) : QFrame(parent), editor_(editor)
{
    setObjectName(QStringLiteral("formation-toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(1), 0, ui::rem(1), 0);
    row->setSpacing(ui::rem(0.5));

    undo_ = new ui::IconButton("undo", "icons/undo.svg", "formationEditor.undo");
    redo_ = new ui::IconButton("redo", "icons/redo.svg", "formationEditor.redo");
    connect(undo_, &QToolButton::clicked, &editor_, &FormationEditor::undo);
    connect(redo_, &QToolButton::clicked, &editor_, &FormationEditor::redo);
    row->addWidget(undo_);
    row->addWidget(redo_);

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
    auto* text = new QLabel(translate("formationEditor.unsaved"));
    text->setObjectName(QStringLiteral("unsaved-text"));
    marker->addWidget(text);
    row->addWidget(unsaved_);
    row->addStretch(1);

    reset_ = new ui::TextButton(QStringLiteral("reset"), translate("formationEditor.reset"), ui::ButtonStyle::Outline,
                                ui::ButtonSize::Small);
    save_ = new ui::TextButton(QStringLiteral("save"), translate("formationEditor.save"), ui::ButtonStyle::Primary,
                               ui::ButtonSize::Small);
    save_->setFixedWidth(120);
    connect(reset_, &QPushButton::clicked, &editor_, &FormationEditor::reset_to_saved);
    connect(save_, &QPushButton::clicked, &editor_, &FormationEditor::save_clicked);
    row->addWidget(reset_);
    row->addWidget(save_);

    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#formation-toolbar { border-top: 1px solid %1; }"
                              " QWidget#unsaved-dot { background: %2; border-radius: %3px; }"
                              " QLabel#unsaved-text { color: %4; font-size: %5px; }")
            .arg(ui::css(colours.border), ui::css(colours.amber), QString::number(ui::rem(0.375) / 2),
                 ui::css(colours.muted_foreground), QString::number(ui::SMALL_TEXT_PX));
    });
    sync();
}

void EditorToolbar::sync()
{
    const bool dirty = editor_.is_dirty();
    undo_->setEnabled(!editor_.history().undo_entries().empty());
    redo_->setEnabled(!editor_.history().redo_entries().empty());
    unsaved_->setVisible(dirty);
    reset_->setEnabled(dirty && !editor_.saving());
    if (save_->busy() != editor_.saving())
        save_->set_busy(editor_.saving());
    save_->setEnabled(dirty && !editor_.saving());
}

} // namespace corvel::formation_editor
