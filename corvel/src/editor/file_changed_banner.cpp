/*
 * Lays out the file-changed notice as one row, with the text followed by the reload and save-over
 * buttons, and hands each click to the function given for it. It decides nothing itself: whether
 * it is visible and whether a save is running are told to it from outside.
 */
#include "editor/file_changed_banner.hpp"

#include "i18n/i18n.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace corvel::editor {

FileChangedBanner::FileChangedBanner(std::function<void()> on_reload, std::function<void()> on_save_over,
                                     QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("file-changed-banner"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.375));
    row->setSpacing(ui::rem(0.5));
    auto* text = new QLabel(translate("formationEditor.fileChanged"));
    text->setObjectName(QStringLiteral("file-changed-text"));
    text->setWordWrap(true);
    // The stretch gives the text all the spare width, which keeps both buttons at the right edge.
    row->addWidget(text, 1);
    auto* reload = new ui::TextButton(QStringLiteral("reload"), translate("formationEditor.reload"),
                                      ui::ButtonStyle::Outline, ui::ButtonSize::ExtraSmall);
    connect(reload, &QPushButton::clicked, this, std::move(on_reload));
    row->addWidget(reload);
    save_over_ = new ui::TextButton(QStringLiteral("save-over"), translate("editor.saveOver"), ui::ButtonStyle::Outline,
                                    ui::ButtonSize::ExtraSmall);
    connect(save_over_, &QPushButton::clicked, this, std::move(on_save_over));
    row->addWidget(save_over_);
    // The selectors match the object names set above, so renaming the banner or its text without
    // changing them loses the styling. The arguments fill the places in order: amber at a tenth of
    // full opacity behind the row, the border colour, then plain amber and the pixel size for the
    // text.
    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#file-changed-banner { background: %1; border-bottom: 1px solid %2; }"
                              " QLabel#file-changed-text { color: %3; font-size: %4px; }")
            .arg(ui::css(ui::with_alpha(colours.amber, 0.1)), ui::css(colours.border), ui::css(colours.amber),
                 QString::number(ui::SMALL_TEXT_PX));
    });
}

void FileChangedBanner::set_saving(bool saving)
{
    // Only saving over is blocked during a save; the reload button stays enabled.
    save_over_->setEnabled(!saving);
}

} // namespace corvel::editor
