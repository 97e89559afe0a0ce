#include "dialogs/state_faces.hpp"

#include "i18n/i18n.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::dialogs {

LoadingFace::LoadingFace(const std::string& text_key, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editor-loading"));
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(translate(text_key));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QLabel { color: %1; }").arg(ui::css(colours.muted_foreground));
    });
}

LoadFailedFace::LoadFailedFace(const std::string& title_key, std::function<void()> on_retry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editor-load-failed"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::rem(2), ui::rem(2), ui::rem(2), ui::rem(2));
    column->setSpacing(ui::rem(0.75));
    column->addStretch(1);
    auto* title = new QLabel(translate(title_key));
    title->setObjectName(QStringLiteral("load-failed-title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("load-failed-error"));
    // The error text comes from outside the translations, and a label left to detect the format
    // itself could take something like "<b>" in it for markup.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setMaximumWidth(512);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Centred by stretches, not by an alignment flag: an aligned label gets the height of one line, and a long
    // error wrapped into two would be cut off.
    auto* error_row = new QHBoxLayout;
    error_row->addStretch(1);
    // The stretches 1, 100 and 1 give the label nearly the whole row until it reaches its maximum.
    // A row 1000 px wide would offer it about 980, it stops at 512, and the remaining 488 are
    // split into 244 on each side.
    error_row->addWidget(error_, 100);
    error_row->addStretch(1);
    column->addLayout(error_row);
    auto* retry = new ui::TextButton(QStringLiteral("retry"), translate("common.refresh"), ui::ButtonStyle::Outline,
                                     ui::ButtonSize::Small);
    connect(retry, &QPushButton::clicked, this, [on_retry = std::move(on_retry)] { on_retry(); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QLabel#load-failed-title { font-weight: 500; }"
                              " QLabel#load-failed-error { color: %1; font-size: %2px; }")
            .arg(ui::css(colours.muted_foreground), QString::number(ui::rem(0.875)));
    });
}

void LoadFailedFace::set_error(const QString& text)
{
    error_->setText(text);
}

} // namespace corvel::dialogs
