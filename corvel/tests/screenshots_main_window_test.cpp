/*
 * Opens the main window on a generated settings root and saves pictures of the Backups tab and of
 * the empty state, each in four looks. SetUp prepares the kit, theme and locale, and the test then
 * fills the root if it needs one, opens the window and waits for the scan. BackupsTab changes the
 * view's state through free functions and calls notify() once before the picture.
 */
#include "i18n/i18n.hpp"
#include "main_window/main_view.hpp"
#include "support/main_window_fixture.hpp"
#include "support/screenshot_files.hpp"
#include "ui/kit.hpp"
#include "ui/theme.hpp"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

// Pictures of the main window: the Backups tab sorted by name with two backups ticked and one as the source, and
// the empty state, in both themes and both languages. Nothing is fetched from the network.
namespace corvel::main_window {
namespace {

struct Look {
    const char* theme;
    const char* locale;
};

class MainWindowScreenshots : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override
    {
        ui::init_kit();
        ui::Theme::instance().apply(std::string(GetParam().theme) == "dark" ? ui::ThemeMode::Dark
                                                                            : ui::ThemeMode::Light);
        i18n::set_current_locale(GetParam().locale);
    }
    void TearDown() override { i18n::set_current_locale("en"); }

    // Enough for the empty root, where no character exists whose portrait could arrive. The macro
    // keeps the event loop running while it polls; on a timeout it returns from this helper only.
    void wait_for_scan_without_portraits()
    {
        QTRY_VERIFY_WITH_TIMEOUT(f.store->scan() && !f.store->loading(), 10000);
        QCoreApplication::processEvents();
    }

    // A portrait can arrive later than the scan, so a picture taken right after the scan might
    // still lack it.
    void wait_for_scan()
    {
        wait_for_scan_without_portraits();
        QTRY_VERIFY_WITH_TIMEOUT(f.store->portrait("90000001").has_value(), 10000);
        QCoreApplication::processEvents();
    }

    void save(const std::string& what) { testing::save_screenshot(*f.window, what, GetParam().theme, GetParam().locale); }

    testing::MainWindowFixture f;
};

TEST_P(MainWindowScreenshots, BackupsTab)
{
    f.build_realistic_root();
    f.open_window();
    wait_for_scan();
    auto& view = f.view();
    (void)select_server_tab(view, ServerTab::Backups);
    toggle_backup_sort(view, SortColumn::Name);
    const auto backups = testing::eight_backups();
    // Indices count from 0 in the order of eight_backups(), not in the sorted order on screen: the
    // third and fifth are ticked, and the sixth becomes the source.
    toggle_backup_selected(view, f.backup_path(backups[2]).string(), true);
    toggle_backup_selected(view, f.backup_path(backups[4]).string(), true);
    // CopySource is built from the scanned entry, so the store's list is searched for the one with
    // the matching path.
    for (const auto& backup : f.store->scan()->backups)
        if (backup.path == f.backup_path(backups[5]).string())
            set_source(view, CopySource(backup));
    view.notify();
    save("main-window-backups");
}

TEST_P(MainWindowScreenshots, EmptyState)
{
    f.open_window();
    wait_for_scan_without_portraits();
    save("main-window-empty");
}

INSTANTIATE_TEST_SUITE_P(Looks, MainWindowScreenshots,
                         ::testing::Values(Look{"dark", "en"}, Look{"light", "en"}, Look{"dark", "zh-CN"},
                                           Look{"light", "zh-CN"}),
                         [](const auto& info) {
                             // GoogleTest allows no hyphen in a test name, so "zh-CN" becomes
                             // "zhCN": the light Chinese look is named "light_zhCN".
                             return std::string(info.param.theme) + "_" +
                                    (std::string(info.param.locale) == "en" ? "en" : "zhCN");
                         });

} // namespace
} // namespace corvel::main_window
