/*
 * Exercises the theme through real Qt widgets: switching and storing the mode, choosing it at
 * start, the kit's font, colour helpers and the contrast of scroll bars. Theme::instance() and the
 * application's palette and font are shared by the whole process, so tests that switch the mode
 * first set one explicitly, and the font test runs in a process of its own. Where the result is
 * something drawn, the window is shown and waited for before fonts or pixels are read.
 */
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/contrast.hpp"
#include "corvel/tests/testing/idle_store_jobs.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/config.hpp>

#include "corvel-core/tests/testing/fresh_process.hpp"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace corvel::ui {
namespace {

TEST(Theme, ToggleSwitchesTheModeAndStoresItEachTime)
{
    (void)testing::qt_application();
    // Declared before the directory and the store, so it is destroyed after both.
    const testing::KeptAppState kept_state;
    testing::TempDir dir;
    store::Store store(dir.path(), corvel_core::Config{}, testing::idle_store_jobs());
    // toggle_theme() takes no arguments, so the store whose settings file is checked below has to
    // be the global one before the first toggle.
    store::set_global_store(store);
    Theme::instance().apply(ThemeMode::Light);
    const auto settings = dir.path() / "settings.json";

    // The mode is checked in three places: the singleton, the settings file read back from disk,
    // and the application palette. Lightness runs from 0 to 255, so 128 parts a dark background
    // from a light one.
    toggle_theme();
    EXPECT_EQ(Theme::instance().mode(), ThemeMode::Dark);
    EXPECT_EQ(corvel_core::load_config(settings).theme, corvel_core::ThemePreference::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), theme().background);
    EXPECT_LT(theme().background.lightness(), 128);

    toggle_theme();
    EXPECT_EQ(Theme::instance().mode(), ThemeMode::Light);
    EXPECT_EQ(corvel_core::load_config(settings).theme, corvel_core::ThemePreference::Light);
    EXPECT_GT(theme().background.lightness(), 128);
}

// The font a menu draws an item with, as its style is handed it.
class MenuShowingItsItemFont final : public QMenu {
public:
    QFont item_font(QAction* action) const
    {
        // initStyleOption() is protected in QMenu, which is why a subclass is needed to reach the
        // option filled for one action.
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.font;
    }
};

// Compares families and pixel size only. A font sized in points reports a pixel size of -1, so it
// can't match one sized in pixels.
void expect_kit_font(const QFont& font, const char* where)
{
    const QFont kit = QApplication::font();
    EXPECT_EQ(font.families(), kit.families()) << where;
    EXPECT_EQ(font.pixelSize(), kit.pixelSize()) << where;
}

// The windows platform gives menus, tooltips and message boxes the system's fonts of their own; the kit's font
// reaches them as it reaches every other widget. In a fresh process: the kit's set-up holds for the whole process.
TEST(Theme, MenusTooltipsAndMessageBoxesDrawInTheKitsFont)
{
    corvel_core::testing::in_fresh_process([] {
        (void)testing::qt_application();
        init_kit();
        // The application font is the reference for each comparison below, so it is confirmed to
        // be the kit's own first.
        ASSERT_EQ(QApplication::font().families(), font_families());
        QWidget window;
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        MenuShowingItsItemFont menu;
        QAction* item = menu.addAction(QStringLiteral("Apply to"));
        // popup() returns at once, where exec() would block until the menu closed.
        menu.popup(window.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        expect_kit_font(menu.font(), "menu");
        expect_kit_font(menu.item_font(item), "menu item");
        menu.close();

        QToolTip::showText(window.mapToGlobal(QPoint(20, 20)), QStringLiteral("A tip"), &window);
        // QToolTip gives no access to its widget, so the tip is found among the top-level widgets
        // by the name of Qt's private class.
        QWidget* tip = nullptr;
        for (auto* shown : QApplication::topLevelWidgets())
            if (shown->inherits("QTipLabel"))
                tip = shown;
        ASSERT_NE(tip, nullptr);
        expect_kit_font(tip->font(), "tooltip");
        QToolTip::hideText();

        QMessageBox box(QMessageBox::Warning, QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Ok,
                        &window);
        expect_kit_font(box.font(), "message box");
        expect_kit_font(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font(), "message box text");
    });
}

TEST(Theme, AConfiguredModeWinsOverTheSystemAppearance)
{
    EXPECT_EQ(start_mode(corvel_core::ThemePreference::Dark), ThemeMode::Dark);
    EXPECT_EQ(start_mode(corvel_core::ThemePreference::Light), ThemeMode::Light);
}

TEST(Theme, AlphaFactorsKeepTheHue)
{
    // The factor multiplies the alpha already there instead of replacing it: 0.8 * 0.5 = 0.4. In
    // the css text alpha stays an integer from 0 to 255, so 40 is written as 40.
    const auto colour = QColor::fromHslF(0.5f, 0.8f, 0.5f, 0.8f);
    const auto faded = with_alpha(colour, 0.5);
    EXPECT_NEAR(faded.alphaF(), 0.4, 0.01);
    EXPECT_EQ(faded.hslHue(), colour.hslHue());
    EXPECT_EQ(css(QColor(10, 20, 30, 40)), QStringLiteral("rgba(10, 20, 30, 40)"));
}

// Every scroll bar's handle stands out from its groove in both themes, as drawn on screen.
TEST(Theme, AScrollBarsHandleStandsOutFromItsGrooveInBothThemes)
{
    (void)testing::qt_application();
    const testing::KeptAppState kept;
    for (const auto mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Light ? "light" : "dark");
        Theme::instance().apply(mode);
        QWidget window;
        window.setProperty("role", "window");
        window.setGeometry(60, 60, 300, 300);
        auto* area = new QScrollArea(&window);
        area->setGeometry(window.rect());
        auto* content = new QWidget;
        // Far taller than the 300 pixel area, so a vertical bar is needed, yet narrow enough to
        // need no horizontal one.
        content->setFixedSize(200, 2000);
        area->setWidget(content);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto* bar = area->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        // The bar's own initStyleOption() is protected, so the option is filled by hand. The style
        // works out the handle's place and length from the range, page step and position.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect handle =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        ASSERT_FALSE(handle.isEmpty());
        const QImage drawn = window.screen()->grabWindow(window.winId()).toImage();
        const QPoint at = bar->mapTo(&window, QPoint(0, 0));
        const QColor handle_colour = drawn.pixelColor(at + handle.center());
        // The bar stands at its start, with its handle at the top. About 300 of 2000 pixels are
        // visible, so the handle takes roughly a seventh of the groove and a point 6 pixels above
        // the bottom is bare groove.
        const QColor groove_colour = drawn.pixelColor(at + QPoint(bar->width() / 2, bar->height() - 6));
        EXPECT_GE(testing::contrast_ratio(handle_colour, groove_colour), 3.0)
            << handle_colour.name().toStdString() << " on " << groove_colour.name().toStdString();
    }
}

} // namespace
} // namespace corvel::ui
