/*
 * Clicks through the settings panel of a real main window and compares what the widgets show with
 * the settings file read back from disk and with the toasts on the window. Each test gets its own
 * fixture, whose window is opened and scanned before the body runs, and then reaches the panel's
 * widgets by object name. One test lets the writes through, the other refuses them. The interface
 * language is shared by the whole process, so it is put back to English after each test.
 */
#include "corvel/tests/testing/main_window_fixture.hpp"
#include "i18n/i18n.hpp"
#include "settings_panel/settings_panel.hpp"
#include "ui/elided_label.hpp"
#include "ui/switch.hpp"
#include "ui/text_button.hpp"

#include "corvel-core/tests/testing/faulty_file_system.hpp"

#include <corvel_core/settings/config.hpp>

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// The settings popover's panel: the folder line, the automatic-backup switch and the language chips, each
// written to settings.json at once, and a failed write shown rather than dropped.
namespace corvel::settings_panel {
namespace {

class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.open_window();
        // Waiting this way keeps the event loop turning, which a plain sleep would not. A failed
        // assertion here makes gtest skip the test body.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.store->scan() != nullptr && !f.store->loading(); }, 10000));
    }

    // Runs even when a body stopped at a failed assertion while the language was zh-CN.
    void TearDown() override { i18n::set_current_locale("en"); }

    SettingsPanel& panel() const { return f.window->settings_panel(); }
    template <class Widget = QWidget> Widget& find(const char* name) const
    {
        auto* found = panel().findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    corvel_core::Config stored() const
    {
        return corvel_core::load_config(corvel_core::settings_json_path(f.tree.data_dir()));
    }
    std::vector<QString> toast_titles() const
    {
        std::vector<QString> titles;
        for (const auto* toast : f.window->findChildren<QFrame*>(QStringLiteral("toast")))
            titles.push_back(toast->findChild<QLabel*>(QStringLiteral("toast-title"))->text());
        return titles;
    }

    testing::MainWindowFixture f;
};

TEST_F(SettingsPanelTest, ShowsTheFolderAndWritesBackupAndLanguageAtOnce)
{
    EXPECT_EQ(find<ui::ElidedLabel>("eve-folder").text(), QString::fromStdString(f.tree.root().string()));
    EXPECT_FALSE(find("reset-folder").isHidden());
    EXPECT_EQ(find<QLabel>("version").text(), QStringLiteral("Corvel 0.8.1"));

    auto& backup = find<ui::Switch>("auto-backup");
    EXPECT_TRUE(backup.isChecked());
    QTest::mouseClick(&backup, Qt::LeftButton);
    EXPECT_FALSE(backup.isChecked());
    EXPECT_FALSE(stored().auto_backup);

    // The chips are named by their index: "0" is English, "1" is zh-CN.
    QTest::mouseClick(find("language").findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(i18n::current_locale(), "zh-CN");
    EXPECT_EQ(stored().locale, "zh-CN");
    EXPECT_EQ(find<ui::TextButton>("export-settings").text(), QStringLiteral("导出"));
    QTest::mouseClick(find("language").findChild<QWidget*>(QStringLiteral("0")), Qt::LeftButton);
    EXPECT_EQ(stored().locale, "en");
    EXPECT_TRUE(toast_titles().empty());
}

TEST_F(SettingsPanelTest, AFailedWriteKeepsTheChangeForThisRunAndSaysSo)
{
    const auto settings = corvel_core::settings_json_path(f.tree.data_dir());
    // Acts by being alive, so it needs a name and has to stand before the first click.
    const corvel_core::testing::FaultyFileSystem refused({corvel_core::testing::refused_saving(settings)});
    auto& backup = find<ui::Switch>("auto-backup");
    QTest::mouseClick(&backup, Qt::LeftButton);
    EXPECT_FALSE(backup.isChecked()) << "the change holds for this run";
    QTest::mouseClick(find("language").findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(i18n::current_locale(), "zh-CN");
    // The first toast was raised in English and keeps its title. The second is already Chinese, so
    // the language changes before the failed write is reported.
    EXPECT_EQ(toast_titles(),
              (std::vector<QString>{QStringLiteral("Failed to update setting"), QStringLiteral("更新设置失败")}));
}

} // namespace
} // namespace corvel::settings_panel
