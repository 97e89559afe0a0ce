/*
 * Saves pictures of the drone groups wizard, the confirmations dialog, the update dialog and the
 * settings panel in each look. The first two load their content through a function that a
 * WorkerGate holds back: the test opens the dialog, takes the loading picture, opens the gate,
 * waits for the content and only then clicks on. Widgets are found by object name or type. The
 * dialogs sit on the fixture's bare window, while the settings panel comes from a main window of
 * its own.
 */
#include "confirmations/confirmation_row.hpp"
#include "confirmations/confirmations_dialog.hpp"
#include "corvel/tests/testing/main_window_fixture.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "corvel/tests/testing/worker_gate.hpp"
#include "drone_groups/drone_groups_dialog.hpp"
#include "i18n/i18n.hpp"
#include "settings_panel/settings_panel.hpp"
#include "ui/switch.hpp"
#include "update/update_dialog.hpp"

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/name_pattern.hpp>

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <vector>

// Pictures of the drone groups wizard's steps and of the confirmations dialog, each first with its loading face, in
// every look.
namespace corvel::settings_panel {
namespace {

class DialogPictures : public testing::ScreenshotTest {
protected:
    // The base class is set up first, and the look is applied before the window is shown.
    void SetUp() override
    {
        ScreenshotTest::SetUp();
        apply_look();
        // A style sheet can select on this dynamic property. It is set before show(), since Qt
        // doesn't restyle a widget by itself when such a property changes after styling.
        window_.setProperty("role", "window");
        window_.setAttribute(Qt::WA_StyledBackground);
        window_.resize(1000, 900);
        window_.show();
    }

    // Clicks near the widget's top left corner, then runs the queued work, so that what the click
    // brings up is there for the next step. A missing widget ends only this helper, not the test.
    static void click(QWidget& dialog, const char* name)
    {
        auto* widget = dialog.findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(widget, nullptr) << name;
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
        testing::run_queued_work();
    }

    // Members are built in the order they are declared, so this line must stay above window_: a
    // QWidget can't be made without a QApplication.
    QApplication& application_ = testing::qt_application(); // before any widget
    QWidget window_;
};

TEST_P(DialogPictures, DroneGroupsWizard)
{
    testing::WorkerGate read;
    auto* dialog = new drone_groups::DroneGroupsDialog(
        window_, translate("droneGroups.title", {{"name", QStringLiteral("Main account")}}),
        "/accounts/core_user_1.dat",
        [wait = read.waiter()] {
            // Blocks until read.open() below, which keeps the dialog on its loading face for as
            // long as the first picture needs.
            wait();
            // The loaded set has garde but not warden, so the two tiles clicked below start in
            // different states.
            return corvel_core::Result<std::set<std::string>>({"hobgoblin", "garde"});
        },
        QString::fromUtf8(corvel_core::DEFAULT_NAME_PATTERN.data()), {});
    dialog->open();
    testing::save_screenshot(*dialog, file("drone-groups-loading"));
    read.open();
    // Opening the gate only lets the loader go on; the tiles can be clicked once its result has
    // reached the dialog.
    ASSERT_TRUE(testing::wait_for_content(*dialog));
    click(*dialog, "drone-tile-warden");
    testing::save_screenshot(*dialog, file("drone-groups-groups"));
    click(*dialog, "drone-groups-next");
    testing::save_screenshot(*dialog, file("drone-groups-naming"));
    auto* pattern = dialog->findChild<QLineEdit*>(QStringLiteral("drone-pattern"));
    // {foo} stands for a placeholder the pattern doesn't know, to bring up the error.
    pattern->setText(QStringLiteral("{name} {foo}"));
    testing::save_screenshot(*dialog, file("drone-groups-naming-error"));
    click(*dialog, "drone-style-compact");
    // Back from naming to the groups to change a tile; the two clicks on next then lead through
    // naming to the review.
    click(*dialog, "drone-groups-back");
    click(*dialog, "drone-tile-garde");
    click(*dialog, "drone-groups-next");
    click(*dialog, "drone-groups-next");
    testing::save_screenshot(*dialog, file("drone-groups-review"));
    dialog->close();
}

TEST_P(DialogPictures, ConfirmationsDialog)
{
    const std::set<std::string> loaded{"AskLogoffGame", "CourierUndockMissingCargo", "Unknown_Key"};
    testing::WorkerGate read;
    auto* dialog = new confirmations::ConfirmationsDialog(
        window_, translate("confirmations.title", {{"name", QStringLiteral("Main account")}}),
        "/accounts/core_user_1.dat",
        [wait = read.waiter(), loaded,
         entries = confirmations::localized_entries(*corvel_core::bundled_confirmation_catalog(), loaded,
                                                    confirmations::display_language(i18n::current_locale()))] {
            // The entries were already built in the capture, on the test's thread and in the
            // current language; the loader itself only waits and hands them over.
            wait();
            return corvel_core::Result<confirmations::ListedConfirmations>({loaded, entries});
        },
        {});
    dialog->open();
    testing::save_screenshot(*dialog, file("confirmations-loading"));
    read.open();
    ASSERT_TRUE(testing::wait_for_content(*dialog));
    // The first two rows the list shows, whatever the language sorts first: one switched on, the next expanded.
    std::vector<QWidget*> rows;
    // findChildren also returns rows that are hidden, and a click on one of those would not show
    // in the picture.
    for (auto* row : dialog->findChildren<confirmations::ConfirmationRow*>())
        if (row->isVisible())
            rows.push_back(row);
    // Sorted by height within the dialog, because findChildren follows the object tree and not the
    // order on screen.
    std::ranges::sort(rows, {}, [&](const QWidget* row) { return row->mapTo(dialog, QPoint()).y(); });
    // Both rows[0] and rows[1] are used below.
    ASSERT_GE(rows.size(), 2u);
    QTest::mouseClick(rows[0]->findChild<ui::Switch*>(), Qt::LeftButton);
    // The corner of the row, away from the switch, so that the click reaches the row itself and
    // expands it.
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(4, 4));
    testing::save_screenshot(*dialog, file("confirmations"));
    auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("confirmations-search"));
    // Typed key by key, as a user would; the text matches no entry and leaves the list empty.
    QTest::keyClicks(search, QStringLiteral("no dialog is called this"));
    testing::save_screenshot(*dialog, file("confirmations-empty"));
    dialog->close();
}

TEST_P(DialogPictures, UpdateDialog)
{
    corvel_core::UpdateInfo info;
    info.release = {"0.8.1", "0.9.0", "https://example.invalid/releases/0.9.0", ""};
    // An engaged optional, even with a default record, makes this the install case; the reset
    // further down turns the same info into the download case.
    info.installable = corvel_core::UpdateRecord{};
    auto* install = new update::UpdateDialog(window_, info);
    // Fits the dialog to its content before it opens; the second dialog, with its long notes,
    // needs a different size.
    install->adjustSize();
    install->open();
    testing::save_screenshot(*install, file("update-install"));
    install->close();

    info.installable.reset();
    // An address without a blank wraps at the box's edge.
    info.release.notes = "Faster selective copy to many characters.\nThe window layout editor snaps to the Neocom.\n"
                         "选择性复制更快；窗口布局编辑器可吸附到 Neocom。\nhttps://example.invalid/corvel/releases/" +
                         std::string(80, 'x');
    auto* download = new update::UpdateDialog(window_, info);
    download->adjustSize();
    download->open();
    testing::save_screenshot(*download, file("update-download"));
    download->close();
}

TEST_P(DialogPictures, SettingsPanel)
{
    testing::MainWindowFixture f;
    f.open_window();
    // Waits up to ten seconds for the first scan to be there and loading to be over, so the panel
    // isn't drawn half filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.store->scan() != nullptr && !f.store->loading(); }, 10000));
    auto& panel = f.window->settings_panel();
    panel.adjustSize();
    testing::save_screenshot(panel, file("settings-panel-custom-folder"));
    (void)f.store->reset_custom_eve_path();
    // Without the custom folder the panel's content may need another size, so it is fitted again
    // before the second picture.
    panel.adjustSize();
    testing::save_screenshot(panel, file("settings-panel"));
}

INSTANTIATE_TEST_SUITE_P(Looks, DialogPictures, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel::settings_panel
