#include "layout_editor/layout_toolbar.hpp"

#include "i18n/i18n.hpp"
#include "layout_editor/layout_editor.hpp"
#include "ui/icon_button.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace corvel::layout_editor {

LayoutToolbar::LayoutToolbar(LayoutEditor& editor) : editor_(editor)
{
    setObjectName(QStringLiteral("layout-toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(1), 0, ui::rem(1), 0);
    row->setSpacing(ui::rem(0.5));

    undo_ = new ui::IconButton("undo", "icons/undo.svg", "formationEditor.undo");
    connect(undo_, &QToolButton::clicked, this, [this] { editor_.undo(); });
    row->addWidget(undo_);
    redo_ = new ui::IconButton("redo", "icons/redo.svg", "formationEditor.redo");
    connect(redo_, &QToolButton::clicked, this, [this] { editor_.redo(); });
    row->addWidget(redo_);

    badge_ = new QWidget;
    badge_->setObjectName(QStringLiteral("unsaved-badge"));
    auto* badge_row = new QHBoxLayout(badge_);
    badge_row->setContentsMargins(ui::rem(0.5), 0, 0, 0);
    badge_row->setSpacing(ui::rem(0.375));
    auto* dot = new QWidget;
    dot->setObjectName(QStringLiteral("unsaved-dot"));
    dot->setAttribute(Qt::WA_StyledBackground);
    dot->setFixedSize(ui::rem(0.375), ui::rem(0.375));
    badge_row->addWidget(dot);
    auto* unsaved = new QLabel(translate("formationEditor.unsaved"));
    ui::set_text_tone(*unsaved, ui::TextTone::Muted);
    ui::set_text_size(*unsaved, ui::SMALL_TEXT_PX);
    badge_row->addWidget(unsaved);
    row->addWidget(badge_);
    row->addStretch(1);

    auto* hint = new QLabel(translate("layoutEditor.closeClient"));
    ui::set_text_tone(*hint, ui::TextTone::Muted);
    ui::set_text_size(*hint, ui::SMALL_TEXT_PX);
    row->addWidget(hint);
    reset_ = new ui::TextButton(QStringLiteral("reset"), translate("formationEditor.reset"), ui::ButtonStyle::Outline,
                                ui::ButtonSize::Small);
    connect(reset_, &QPushButton::clicked, this, [this] { editor_.reset_layout(); });
    row->addWidget(reset_);
    save_ = new ui::TextButton(QStringLiteral("save"), translate("layoutEditor.save"), ui::ButtonStyle::Primary,
                               ui::ButtonSize::Small);
    save_->setMinimumWidth(120);
    connect(save_, &QPushButton::clicked, this, [this] { editor_.save(); });
    row->addWidget(save_);

    const auto sync_colours = [this, dot] {
        const auto& colors = ui::theme();
        setStyleSheet(QStringLiteral("QFrame#layout-toolbar { border-top: 1px solid %1; }").arg(ui::css(colors.border)));
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                               .arg(ui::css(ui::theme().amber), QString::number(ui::rem(0.375) / 2)));
    };
    sync_colours();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, sync_colours);
}

void LayoutToolbar::sync()
{
    const bool unsaved = editor_.has_unsaved_edits();
    undo_->setEnabled(!editor_.history().undo_entries().empty());
    redo_->setEnabled(!editor_.history().redo_entries().empty());
    badge_->setVisible(unsaved);
    reset_->setEnabled(unsaved && !editor_.saving());
    save_->set_busy(editor_.saving());
    save_->setEnabled(unsaved && !editor_.saving());
}

} // namespace corvel::layout_editor
