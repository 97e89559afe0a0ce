/*
 * Builds a row of push buttons that acts as a segmented control and keeps no record of the choice
 * itself. The constructor names each button by its index, and both later updates find the buttons
 * through that name, so the names must not change. A click only runs the handler; the highlight
 * moves when set_selected is called.
 */
#include "ui/option_chips.hpp"

#include "ui/metrics.hpp"
#include "ui/style_sheet.hpp"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>

namespace corvel::ui {

ChipStrip::ChipStrip(const QString& id, const QStringList& labels, std::optional<int> selected, ChipHandler on_select)
{
    setObjectName(id);
    setProperty("role", "chip-strip");
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // One shared copy of the handler serves every chip's click connection; an empty handler makes
    // clicks do nothing.
    const auto handler = std::make_shared<ChipHandler>(std::move(on_select));
    for (int index = 0; index < labels.size(); ++index) {
        auto* chip = new QPushButton(labels[index], this);
        chip->setObjectName(QString::number(index));
        chip->setProperty("role", "chip");
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setFixedHeight(22);
        chip->setMinimumWidth(0);
        // Ignoring the text's width, together with the equal stretch below, keeps the chips
        // equally wide however long a label is.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(chip, &QPushButton::clicked, this, [handler, index] {
            if (*handler)
                (*handler)(index);
        });
        row->addWidget(chip, 1);
    }
    set_selected(selected);
}

void ChipStrip::set_selected(std::optional<int> selected)
{
    for (auto* chip : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool on = selected && chip->objectName() == QString::number(*selected);
        chip->setProperty("selected", on);
        if (on) {
            auto* shadow = new QGraphicsDropShadowEffect(chip);
            shadow->setColor(QColor(0, 0, 0, 13));
            shadow->setOffset(0, 1);
            shadow->setBlurRadius(2);
            // The chip deletes its previous effect here, so repeated calls do not pile up shadows.
            chip->setGraphicsEffect(shadow);
        }
        else {
            chip->setGraphicsEffect(nullptr);
        }
        ui::restyle(*chip);
    }
}

void ChipStrip::set_labels(const QStringList& labels)
{
    // Surplus labels find no chip and are skipped; chips beyond the end of the list keep their
    // text.
    for (int index = 0; index < labels.size(); ++index)
        if (auto* chip = findChild<QPushButton*>(QString::number(index), Qt::FindDirectChildrenOnly))
            chip->setText(labels[index]);
}

ChipStrip* option_chips(const QString& id, const QStringList& labels, std::optional<int> selected,
                        ChipHandler on_select)
{
    return new ChipStrip(id, labels, selected, std::move(on_select));
}

} // namespace corvel::ui
