#include "ui/icons.hpp"

#include "app_assets/app_assets.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QString>
#include <QSvgRenderer>

#include <string>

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

namespace {

// Renders each of the icon's pixmaps (normal or disabled, at 1x or 2x) the first time something asks for it:
// building a button no longer draws four pixmaps of which a screen at one ratio uses one. What it hands out is what
// Qt's own pixmap engine hands out when given all four up front, since it picks from the same entries.
class LazySvgIconEngine final : public QIconEngine {
public:
    LazySvgIconEngine(std::string_view path, const QColor& colour, int size) : path_(path), colour_(colour), size_(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        ensure(mode, painter->device()->devicePixelRatio());
        rendered_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        ensure(mode, 1.0);
        return rendered_.actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        ensure(mode, 1.0);
        return rendered_.pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        ensure(mode, scale);
        return rendered_.pixmap(size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        ensure(mode, 1.0);
        ensure(mode, 2.0);
        return rendered_.availableSizes(mode, state);
    }

    bool isNull() override { return false; }

    QIconEngine* clone() const override { return new LazySvgIconEngine(*this); }

private:
    // Qt's pixmap engine takes the entry of the ratio asked for, else the one of the larger ratio: the 1x one at 1x
    // alone. Modes other than disabled fall back to the normal entries.
    void ensure(QIcon::Mode mode, qreal ratio)
    {
        const bool disabled = mode == QIcon::Disabled;
        const bool double_ratio = !qFuzzyCompare(ratio, 1.0);
        const auto entry = static_cast<unsigned>(disabled) * 2 + static_cast<unsigned>(double_ratio);
        if ((rendered_entries_ & (1U << entry)) != 0)
            return;
        rendered_entries_ |= 1U << entry;
        // The disabled look is drawn here, at half strength, not derived by the style: the style's grey version of a
        // light icon stood out from the dark theme as much as an enabled one.
        QColor colour = colour_;
        if (disabled)
            colour.setAlphaF(colour_.alphaF() * 0.5f);
        rendered_.addPixmap(icon_pixmap(path_, colour, size_, double_ratio ? 2.0 : 1.0),
                            disabled ? QIcon::Disabled : QIcon::Normal);
    }

    std::string path_;
    QColor colour_;
    int size_;
    QIcon rendered_;
    unsigned rendered_entries_ = 0;
};

} // namespace

QIcon icon(std::string_view path, const QColor& colour, int size)
{
    return QIcon(new LazySvgIconEngine(path, colour, size));
}

} // namespace corvel::ui
