#pragma once

#include <corvel_core/settings/model.hpp>

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

class QLabel;

namespace corvel::ui {

// A server's fixed colour (the same in both themes) and its badge label ("TQ", "SISI", "TD", "CN").
QColor server_colour(corvel_core::GameServer server);
QString server_badge_label(corvel_core::GameServer server);
// "Tranquility", "Singularity", "Thunderdome" or "Serenity" (never translated).
QString server_display_name(corvel_core::GameServer server);

// A size × size rounded square showing the portrait scaled to cover it, or, without one or when it did not
// decode, the kind's icon (rocket for a character, user for an account) in the muted foreground.
QLabel* avatar(corvel_core::SettingsKind kind, const std::optional<QImage>& portrait, int size);

// The server's label in its colour inside a thin outline of the same colour.
QLabel* server_badge(corvel_core::GameServer server);

} // namespace corvel::ui
