/*
 * Builds a square label of fixed size for one drone family, filled with its fetched icon or a
 * muted placeholder drawing. The label is created without a parent, so the caller has to place it
 * in a layout or own it.
 */
#include "drone_groups/drone_icon.hpp"

#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QLabel>

namespace corvel::drone_groups {

QWidget* drone_icon(const DroneIcons& icons, std::optional<std::int64_t> type_id, int size)
{
    auto* box = new QLabel;
    box->setObjectName(QStringLiteral("drone-icon"));
    box->setProperty("role", "drone-icon");
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedSize(size, size);
    box->setAlignment(Qt::AlignCenter);
    // A family without a type id takes the same path as an icon not in the map.
    const auto found = type_id ? icons.find(*type_id) : icons.end();
    if (found != icons.end() && !found->second.isNull()) {
        box->setProperty("placeholder", false);
        // The aspect ratio is kept: a 64 × 32 icon in a 32 px box becomes 32 × 16, centred.
        box->setPixmap(found->second.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    else {
        box->setProperty("placeholder", true);
        box->setPixmap(ui::icon_pixmap("icons/drone.svg", ui::theme().muted_foreground, ui::ICON_SIZE_MEDIUM,
                                       box->devicePixelRatioF()));
    }
    return box;
}

} // namespace corvel::drone_groups
