/*
 * Builds the header bar of a copy panel section and the placeholder of an empty drop zone. The
 * header's constructor lays out its widgets with blank texts and ends in sync(), which fills in
 * the translated texts and decides what is visible. Because the title is kept as a key, calling
 * sync() again after a language change is enough to retranslate the header.
 */
#include "copy/panel_header.hpp"

#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::copy {

PanelHeader::PanelHeader(std::string_view title_key, const QString& clear_id, bool top_border, QWidget* parent)
    : QWidget(parent), title_key_(title_key), title_(ui::caption(QString())), count_(ui::count_badge(0))
{
    setFixedHeight(ui::HEADER_BAR_HEIGHT);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = ui::header_bar();
    bar->setProperty("top-border", top_border);
    outer->addWidget(bar);
    // The cast is unchecked, so ui::header_bar() has to give its bar a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    row->addWidget(title_);
    row->addWidget(count_);
    row->addStretch(1);
    // With an empty id clear_ stays null, which sync() tests before it touches the button.
    if (!clear_id.isEmpty()) {
        clear_ = new ui::TextButton(clear_id, QString(), ui::ButtonStyle::Ghost, ui::ButtonSize::ExtraSmall);
        row->addWidget(clear_);
        connect(clear_, &QPushButton::clicked, this, &PanelHeader::clear_clicked);
    }
    sync(std::nullopt, false);
}

void PanelHeader::sync(std::optional<std::uint64_t> count, bool clearable)
{
    title_->setText(translate(title_key_).toUpper());
    // Zero still counts as a count: sync(0, false) shows a badge reading "0", while std::nullopt
    // hides the badge.
    count_->setVisible(count.has_value());
    if (count)
        count_->setText(QString::number(*count));
    if (clear_ != nullptr) {
        clear_->set_label(translate("common.clear"));
        clear_->setVisible(clearable);
    }
}

QWidget* drop_hint(const QString& id, const QString& label)
{
    // The hint has no parent yet, so the caller must place it in a layout or parent it. Its texts
    // are translated once, here.
    auto* hint = new QWidget;
    hint->setObjectName(id);
    auto* column = new QVBoxLayout(hint);
    column->setContentsMargins(ui::rem(1), ui::rem(0.75), ui::rem(1), ui::rem(0.75));
    column->setSpacing(ui::rem(0.125));
    auto* first = new QLabel(label);
    first->setObjectName(QStringLiteral("hint-label"));
    ui::set_text_tone(*first, ui::TextTone::Muted);
    ui::set_text_size(*first, ui::SMALL_TEXT_PX);
    auto* second = new QLabel(translate("copyPanel.dropHint"));
    second->setObjectName(QStringLiteral("hint-text"));
    ui::set_text_tone(*second, ui::TextTone::Faint);
    ui::set_text_size(*second, ui::SMALL_TEXT_PX);
    second->setWordWrap(true);
    column->addWidget(first);
    column->addWidget(second);
    return hint;
}

} // namespace corvel::copy
