#include "editor/file_changed_banner.hpp"

#include "i18n/i18n.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace corvel::editor {

FileChangedBanner::FileChangedBanner(const std::string& text_key, const std::string& button_key,
                                     std::function<void()> on_reload, std::function<QWidget*()> content,
                                     QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("file-changed-banner"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(1), ui::rem(0.375), ui::rem(1), ui::rem(0.375));
    row->setSpacing(ui::rem(0.5));
    auto* text = new QLabel(translate(text_key));
    text->setObjectName(QStringLiteral("file-changed-text"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto* reload = new ui::TextButton(QStringLiteral("reload"), translate(button_key), ui::ButtonStyle::Outline,
                                      ui::ButtonSize::ExtraSmall);
    connect(reload, &QPushButton::clicked, this, [on_reload = std::move(on_reload), content = std::move(content)] {
        on_reload();
        content()->setFocus(Qt::OtherFocusReason);
    });
    row->addWidget(reload);
    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QFrame#file-changed-banner { background: %1; border-bottom: 1px solid %2; }"
                              " QLabel#file-changed-text { color: %3; font-size: %4px; }")
            .arg(ui::css(ui::with_alpha(colours.amber, 0.1)), ui::css(colours.border), ui::css(colours.amber),
                 QString::number(ui::SMALL_TEXT_PX));
    });
}

} // namespace corvel::editor
