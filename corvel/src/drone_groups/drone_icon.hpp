#pragma once

#include <QPixmap>

#include <cstdint>
#include <optional>
#include <unordered_map>

class QWidget;

namespace corvel::drone_groups {

// Item icons fetched so far, by item type id; a null pixmap stands for bytes that did not decode.
using DroneIcons = std::unordered_map<std::int64_t, QPixmap>;

// The s × s px rounded square showing the family's item icon when it has arrived, else the drone drawing.
QWidget* drone_icon(const DroneIcons& icons, std::optional<std::int64_t> type_id, int size);

} // namespace corvel::drone_groups
