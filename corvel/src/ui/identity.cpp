/*
 * Turns a game server or a settings kind into what the user sees. A server's colour, badge label
 * and display name come from one row of a shared table, and the badge combines the first two. An
 * avatar shows the portrait cropped to a rounded square, or an icon chosen by kind when there is
 * no usable image. Both labels are returned without a parent, for the caller to place.
 */
#include "ui/identity.hpp"

#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace corvel::ui {
namespace {

struct ServerLook {
    const char* label;
    const char* name;
    // Hue, like the other two, is a fraction from 0 to 1, as fromHslF takes it: 0.4444 is 160 of
    // 360 degrees.
    float hue;
    float saturation;
    float lightness;
};

const ServerLook& look(corvel_core::GameServer server)
{
    // The enum's value is the index, so the rows must keep the order of GameServer and a new
    // server needs its own row.
    static constexpr ServerLook looks[] = {
        {"TQ", "Tranquility", 0.44444445f, 1.0f, 0.4f},
        {"SISI", "Singularity", 0.7777778f, 0.8f, 0.6f},
        {"TD", "Thunderdome", 0.097222224f, 1.0f, 0.5f},
        {"CN", "Serenity", 0.5555556f, 0.8f, 0.5f},
    };
    return looks[static_cast<int>(server)];
}

QPixmap covered_portrait(const QImage& portrait, int size, qreal ratio)
{
    // Everything up to painter.end() is in device pixels: size 32 at ratio 1.5 gives 48, with
    // corners of 6.
    const int device = qRound(size * ratio);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, device, device), 4 * ratio, 4 * ratio);
    painter.setClipPath(clip);
    // Fills the square and cuts the excess evenly: for 48 pixels, a 200 by 100 portrait becomes 96
    // by 48 and is drawn at x = -24.
    const auto scaled = portrait.scaled(device, device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((device - scaled.width()) / 2, (device - scaled.height()) / 2), scaled);
    painter.end();
    // Set last, as a ratio set before painting would scale the device coordinates used above a
    // second time.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QColor server_colour(corvel_core::GameServer server)
{
    const auto& entry = look(server);
    return QColor::fromHslF(entry.hue, entry.saturation, entry.lightness, 1.0f);
}

QString server_badge_label(corvel_core::GameServer server)
{
    return QString::fromLatin1(look(server).label);
}

QString server_display_name(corvel_core::GameServer server)
{
    return QString::fromLatin1(look(server).name);
}

QLabel* avatar(corvel_core::SettingsKind kind, const std::optional<QImage>& portrait, int size)
{
    auto* box = new QLabel;
    box->setObjectName(QStringLiteral("avatar"));
    box->setFixedSize(size, size);
    box->setAlignment(Qt::AlignCenter);
    const auto ratio = box->devicePixelRatioF();
    // A null image counts as no portrait, else the label would stay blank.
    if (portrait && !portrait->isNull()) {
        box->setProperty("shows", "portrait");
        box->setPixmap(covered_portrait(*portrait, size, ratio));
    }
    else {
        const bool character = kind == corvel_core::SettingsKind::Char;
        box->setProperty("shows", character ? "icons/rocket.svg" : "icons/user.svg");
        box->setPixmap(icon_pixmap(character ? "icons/rocket.svg" : "icons/user.svg", theme().muted_foreground,
                                   ICON_SIZE_SMALL, ratio));
    }
    return box;
}

QLabel* server_badge(corvel_core::GameServer server)
{
    auto* badge = new QLabel(server_badge_label(server));
    badge->setObjectName(QStringLiteral("server-badge"));
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 4px;"
                                        " padding: 0 %2px; font-size: 10px; }")
                             .arg(css(server_colour(server)))
                             .arg(rem(0.25)));
    // Keeps a layout from stretching the border beyond the text and its padding.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

} // namespace corvel::ui
