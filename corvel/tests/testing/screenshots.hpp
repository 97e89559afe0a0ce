#pragma once

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/temp_dir.hpp"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

// Pictures of views in both themes and both languages, written as PNG files to $CORVEL_SCREENSHOT_DIR (the build
// folder's "screenshots") for anyone to look at. Each area keeps its own test file and instantiates the fixture
// with INSTANTIATE_TEST_SUITE_P(Looks, <suite>, ::testing::ValuesIn(corvel::testing::LOOKS),
// corvel::testing::look_name).
namespace corvel::testing {

struct Look {
    const char* theme;
    const char* locale;
};

inline constexpr Look LOOKS[] = {{"dark", "en"}, {"light", "en"}, {"dark", "zh-CN"}, {"light", "zh-CN"}};

std::string look_name(const ::testing::TestParamInfo<Look>& info);

// A temporary HOME with XDG folders and a settings.json holding the look's theme and locale (an AppShell started
// in it applies both); apply_look() applies them without one. The locale returns to English after each test.
class ScreenshotTest : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The widget kit's style and fonts, the look's theme and its locale.
    void apply_look() const;

    // <screenshot folder>/<what>-<theme>-<locale>.png
    std::filesystem::path file(const char* what) const;

    TempDir home_;
    // The look is the kit's, its theme's and its locale's for the whole process.
    KeptAppState kept_state_;
};

// The widget kit's style and fonts, `look`'s theme and its locale, for fixtures that are not a ScreenshotTest (which
// keep a KeptAppState of their own).
void apply_look(const Look& look);

// <screenshot folder>/<what>-<theme>-<locale>.png, for fixtures that set up their look themselves.
std::filesystem::path screenshot_path(const char* what, const Look& look);

// Lets pending layout and paint events run, then writes the widget's picture.
void save_screenshot(QWidget& widget, const std::filesystem::path& path);

// The same for `window` with top-level widgets drawn over it at their places on the screen (dialogs, menus and
// submenus, in stacking order; null ones are skipped).
void save_composed_screenshot(QWidget& window, std::initializer_list<QWidget*> over, const std::filesystem::path& path);

} // namespace corvel::testing
