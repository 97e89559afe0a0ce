#include "corvel/tests/testing/app_state.hpp"

#include "corvel/tests/testing/qt_application.hpp"
#include "i18n/i18n.hpp"

#include <QApplication>
#include <QStyle>

namespace corvel::testing {

AppState AppState::now()
{
    // A fixture's member may be made before its SetUp makes the application.
    (void)qt_application();
    return {ui::Theme::instance().mode(),  qApp->styleSheet(),   QApplication::palette(),
            QApplication::style()->name(), QApplication::font(), i18n::current_locale()};
}

std::vector<std::string> AppState::put_back() const
{
    std::vector<std::string> changed;
    if (ui::Theme::instance().mode() != theme_mode) {
        changed.push_back("the kit's theme");
        ui::Theme::instance().apply(theme_mode);
    }
    if (qApp->styleSheet() != style_sheet) {
        changed.push_back("the application's style sheet");
        qApp->setStyleSheet(style_sheet);
    }
    if (QApplication::palette() != palette) {
        changed.push_back("the application's palette");
        QApplication::setPalette(palette);
    }
    // Read once the style sheet is back: a style sheet's style has a name of its own.
    if (QApplication::style()->name() != style) {
        changed.push_back("the application's style (" + QApplication::style()->name().toStdString() + ")");
        QApplication::setStyle(style);
    }
    // Last: a new style gives widgets the platform's fonts by class name, which setting the font drops.
    if (QApplication::font() != font) {
        changed.push_back("the application's font (" + QApplication::font().toString().toStdString() + ")");
        QApplication::setFont(font);
    }
    if (i18n::current_locale() != locale) {
        changed.push_back("the texts' locale (" + i18n::current_locale() + ")");
        i18n::set_current_locale(locale);
    }
    return changed;
}

} // namespace corvel::testing
