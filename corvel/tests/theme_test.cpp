/*
 * Checks that a toggle changes the mode, the application palette and the saved settings together,
 * and that the colour helpers scale alpha without moving the hue. The toggle test works on
 * process-wide state: it makes a store over a temporary folder the global one, then sets the light
 * mode so that the direction of each toggle is known.
 */
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "support/idle_store_jobs.hpp"
#include "support/qt_application.hpp"
#include "support/temp_dir.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/config.hpp>

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace corvel::ui {
namespace {

TEST(Theme, ToggleSwitchesTheModeAndStoresItEachTime)
{
    (void)testing::qt_application();
    // Declared before the store, so the folder outlives it.
    testing::TempDir dir;
    store::Store store(dir.path(), corvel_core::Config{}, testing::idle_store_jobs());
    store::set_global_store(store);
    Theme::instance().apply(ThemeMode::Light);
    const auto settings = dir.path() / "settings.json";

    toggle_theme();
    EXPECT_EQ(Theme::instance().mode(), ThemeMode::Dark);
    EXPECT_EQ(corvel_core::load_config(settings).theme, corvel_core::ThemePreference::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), theme().background);
    // Lightness runs from 0 to 255, so 128 parts dark backgrounds from light ones.
    EXPECT_LT(theme().background.lightness(), 128);

    toggle_theme();
    EXPECT_EQ(Theme::instance().mode(), ThemeMode::Light);
    EXPECT_EQ(corvel_core::load_config(settings).theme, corvel_core::ThemePreference::Light);
    EXPECT_GT(theme().background.lightness(), 128);
}

TEST(Theme, AConfiguredModeWinsOverTheSystemAppearance)
{
    EXPECT_EQ(start_mode(corvel_core::ThemePreference::Dark), ThemeMode::Dark);
    EXPECT_EQ(start_mode(corvel_core::ThemePreference::Light), ThemeMode::Light);
}

TEST(Theme, AlphaFactorsKeepTheHue)
{
    const auto colour = QColor::fromHslF(0.5f, 0.8f, 0.5f, 0.8f);
    const auto faded = with_alpha(colour, 0.5);
    // 0.8 times the factor 0.5 is 0.4; the tolerance leaves room for rounding in the stored
    // channels.
    EXPECT_NEAR(faded.alphaF(), 0.4, 0.01);
    EXPECT_EQ(faded.hslHue(), colour.hslHue());
    EXPECT_EQ(css(QColor(10, 20, 30, 40)), QStringLiteral("rgba(10, 20, 30, 40)"));
}

} // namespace
} // namespace corvel::ui
