#include "corvel/tests/testing/qt_application.hpp"
#include "ui/icons.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace corvel::ui {
namespace {

// What the icon handed out when all four of its pixmaps were drawn up front, the reference for the one that draws
// each when it is first asked for.
QIcon drawn_up_front(std::string_view path, const QColor& colour, int size)
{
    QColor faded = colour;
    faded.setAlphaF(colour.alphaF() * 0.5f);
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        result.addPixmap(icon_pixmap(path, colour, size, ratio), QIcon::Normal);
        result.addPixmap(icon_pixmap(path, faded, size, ratio), QIcon::Disabled);
    }
    return result;
}

QImage painted(const QIcon& icon, QSize size, qreal ratio, QIcon::Mode mode)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    return image;
}

TEST(Icons, HandOutWhatThePixmapsDrawnUpFrontGave)
{
    (void)testing::qt_application();
    const QColor colour(0x3b, 0x82, 0xf6);
    const QIcon expected = drawn_up_front("icons/settings.svg", colour, ICON_SIZE_MEDIUM);
    struct Case {
        int side;
        qreal ratio;
        QIcon::Mode mode;
    };
    // At the icon's size and around it, on screens of 1x, 1.5x and 2x, in every mode a widget asks for.
    for (const Case c : {Case{16, 1.0, QIcon::Normal}, Case{16, 2.0, QIcon::Normal}, Case{16, 1.5, QIcon::Normal},
                         Case{16, 1.0, QIcon::Disabled}, Case{16, 2.0, QIcon::Disabled}, Case{12, 1.0, QIcon::Normal},
                         Case{24, 1.0, QIcon::Normal}, Case{40, 1.0, QIcon::Disabled}, Case{16, 1.0, QIcon::Active},
                         Case{16, 2.0, QIcon::Selected}}) {
        SCOPED_TRACE(::testing::Message() << c.side << " px at " << c.ratio << "x, mode " << c.mode);
        // Fresh for each case, so that what an earlier request drew does not stand in for this one.
        const QIcon lazy = icon("icons/settings.svg", colour, ICON_SIZE_MEDIUM);
        const QSize size(c.side, c.side);
        EXPECT_FALSE(lazy.isNull());
        EXPECT_EQ(lazy.actualSize(size, c.mode), expected.actualSize(size, c.mode));
        const QPixmap got = lazy.pixmap(size, c.ratio, c.mode);
        const QPixmap want = expected.pixmap(size, c.ratio, c.mode);
        EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
        EXPECT_EQ(got.toImage().convertToFormat(QImage::Format_ARGB32),
                  want.toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(painted(lazy, size, c.ratio, c.mode), painted(expected, size, c.ratio, c.mode));
    }
    const QIcon lazy = icon("icons/settings.svg", colour, ICON_SIZE_MEDIUM);
    EXPECT_EQ(lazy.availableSizes(QIcon::Normal), expected.availableSizes(QIcon::Normal));
}

} // namespace
} // namespace corvel::ui
