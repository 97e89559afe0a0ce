/*
 * Tells whether the probes of the selected formation are off centre, by how much, and offers a
 * button that balances them. sync() derives the text, the colours and the button's state from the
 * document; the constructor and a theme change call it. The click handler itself only asks the
 * document to balance and shows a note if that is refused, so the section needs another sync() to
 * show the result.
 */
#include "formation_editor/balance_section.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector_parts.hpp"
#include "formation_editor/probe_shapes.hpp"
#include "formation_editor/units.hpp"
#include "i18n/i18n.hpp"
#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/text_button.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::formation_editor {
namespace {

constexpr int DOT_SIZE = 6;

QColor balanced_green()
{
    return QColor::fromHslF(160.0f / 360.0f, 0.84f, 0.39f);
}

// The info mark with the explanation as its tooltip.
QWidget* balance_info()
{
    auto* info = new QLabel;
    info->setObjectName(QStringLiteral("balance-info"));
    info->setToolTip(translate("formationEditor.balanceInfo"));
    // The pixmap has its colour painted in, so it is made again when the theme changes. With the
    // label as the connection's context, the connection ends when the label is destroyed.
    const auto sync_icon = [info] {
        info->setPixmap(ui::icon_pixmap("icons/info.svg", ui::theme().muted_foreground, ui::ICON_SIZE_XSMALL,
                                        info->devicePixelRatioF()));
    };
    sync_icon();
    QObject::connect(&ui::Theme::instance(), &ui::Theme::changed, info, sync_icon);
    return info;
}

} // namespace

BalanceSection::BalanceSection(FormationEditor& editor) : editor_(editor)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    section_ = new CollapsibleSection(editor_, InspectorSection::Balance, translate("formationEditor.balance"),
                                      balance_info());
    outer->addWidget(section_);

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(ui::rem(1), ui::rem(0.625), ui::rem(1), ui::rem(0.625));
    layout->setSpacing(ui::rem(0.5));
    auto* status = new QWidget;
    // The width the text would like is ignored, so a long message is shortened instead of pushing
    // the button out of the row.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* status_layout = new QHBoxLayout(status);
    status_layout->setContentsMargins(0, 0, 0, 0);
    status_layout->setSpacing(ui::rem(0.375));
    dot_ = new QWidget;
    dot_->setObjectName(QStringLiteral("balance-dot"));
    dot_->setFixedSize(DOT_SIZE, DOT_SIZE);
    dot_->setAttribute(Qt::WA_StyledBackground);
    status_layout->addWidget(dot_);
    message_ = new ui::ElidedLabel;
    message_->setObjectName(QStringLiteral("balance-status"));
    ui::set_text_size(*message_, ui::SMALL_TEXT_PX);
    status_layout->addWidget(message_, 1);
    layout->addWidget(status, 1);
    balance_ = new ui::TextButton(QStringLiteral("balance"), translate("formationEditor.balance"),
                                  ui::ButtonStyle::Outline, ui::ButtonSize::ExtraSmall);
    balance_->set_icon_path("icons/scale.svg");
    refused_ = new RefusalNote(editor_.document(), QStringLiteral("balance-refused"));
    refused_->setContentsMargins(ui::rem(1), 0, ui::rem(1), ui::rem(0.625));
    // balance() returns false when it is refused, and only then does the note appear.
    connect(balance_, &QPushButton::clicked, this, [this] {
        if (!editor_.document().balance())
            refused_->refuse(nullptr);
    });
    layout->addWidget(balance_);
    section_->body().addWidget(row);
    section_->body().addWidget(refused_);
    // The style sheets set in sync() hold fixed colour values, which would stay those of the old
    // theme without this.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &BalanceSection::sync);
    // Comes last, as it uses the section, dot, message and button made above.
    sync();
}

void BalanceSection::sync()
{
    section_->sync();
    const auto* formation = editor_.document().selected_formation();
    // Stands in for the probes when no formation is selected. It is a named local because probes
    // may refer to it until the end of the function.
    const std::vector<Probe> none;
    const auto& probes = formation != nullptr ? formation->probes : none;
    const bool off_centre = is_off_centre(probes);
    const auto& colours = ui::theme();
    const QColor tone = off_centre ? colours.amber : colours.muted_foreground;
    const QColor dot = off_centre ? colours.amber : balanced_green();
    const auto text =
        off_centre ? translate("formationEditor.offCenter", {{"offset", format_distance(centroid_distance(probes))}})
                   : translate("formationEditor.balanced");
    // An unchanged text is not set again, which spares the label needless work.
    if (message_->text() != text)
        message_->setText(text);
    set_style_sheet(*message_, QStringLiteral("color: %1;").arg(ui::css(tone)));
    // Half the dot's size as radius makes it a circle: 3px for a dot of 6.
    set_style_sheet(*dot_, QStringLiteral("background: %1; border-radius: %2px;").arg(ui::css(dot)).arg(DOT_SIZE / 2));
    // With the probes already balanced there is nothing to do, so the button is off.
    balance_->setEnabled(off_centre);
}

} // namespace corvel::formation_editor
