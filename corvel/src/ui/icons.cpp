#include "ui/icons.hpp"

#include "app_assets/app_assets.hpp"

#include <QPainter>
#include <QPixmapCache>
#include <QString>
#include <QSvgRenderer>

namespace corvel::ui {

QPixmap icon_pixmap(std::string_view path, const QColor& colour, int size, qreal pixel_ratio)
{
    const auto key = QStringLiteral("%1|%2|%3|%4")
                         .arg(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())))
                         .arg(colour.rgba())
                         .arg(size)
                         .arg(pixel_ratio);
    // Qt's own cache: it goes with the application, so no pixmap outlives the GUI.
    if (QPixmap cached; QPixmapCache::find(key, &cached))
        return cached;

    const int device_size = qRound(size * pixel_ratio);
    QPixmap pixmap(device_size, device_size);
    pixmap.fill(Qt::transparent);
    if (const auto svg = app_assets::load(path)) {
        // The drawings stroke in "currentColor": give them the wanted colour, its alpha through the painter.
        auto text = QByteArray(svg->data(), static_cast<qsizetype>(svg->size()));
        text.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(text);
        QPainter painter(&pixmap);
        painter.setOpacity(colour.alphaF());
        renderer.render(&painter, QRectF(0, 0, device_size, device_size));
    }
    pixmap.setDevicePixelRatio(pixel_ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon icon(std::string_view path, const QColor& colour, int size)
{
    // The disabled look is drawn here, at half strength, not derived by the style: the style's grey version of a
    // light icon stood out from the dark theme as much as an enabled one.
    auto faded = colour;
    faded.setAlphaF(colour.alphaF() * 0.5f);
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        result.addPixmap(icon_pixmap(path, colour, size, ratio), QIcon::Normal);
        result.addPixmap(icon_pixmap(path, faded, size, ratio), QIcon::Disabled);
    }
    return result;
}

} // namespace corvel::ui
