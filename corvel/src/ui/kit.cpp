#include "ui/kit.hpp"

#include "ui/icons.hpp"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace corvel::ui {

QStringList font_families()
{
    return {
        QStringLiteral("Segoe UI"),           QStringLiteral("Microsoft YaHei UI"),  QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Noto Sans"),          QStringLiteral("DejaVu Sans"),         QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("PingFang SC")};
}

void init_kit()
{
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Qt draws each character with the first family that has it. Windows' own fonts come first, then the free ones of
    // Linux; within each, Latin before CJK, so Latin text and its punctuation (’ “ ”) never take the CJK font's
    // full-width forms, and Chinese text finds a CJK font wherever it runs.
    QFont font;
    font.setFamilies(font_families());
    font.setPixelSize(14);
    QApplication::setFont(font);
    QApplication::setWindowIcon(icon("icons/corvel.svg", QColor(0x3b, 0x82, 0xf6), 64));
}

} // namespace corvel::ui
