#include "ui/kit.hpp"

#include "ui/icons.hpp"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace corvel::ui {

void init_kit()
{
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Noto Sans CJK covers Latin and Chinese alike; the others stand in where it is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("Segoe UI"),
                      QStringLiteral("Microsoft YaHei UI"), QStringLiteral("PingFang SC"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    QApplication::setFont(font);
    QApplication::setWindowIcon(icon("icons/corvel.svg", QColor(0x3b, 0x82, 0xf6), 64));
}

} // namespace corvel::ui
