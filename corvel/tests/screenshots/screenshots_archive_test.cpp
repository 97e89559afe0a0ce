/*
 * Opens the archive import review on previews filled in by hand and saves pictures of it in each
 * look. No archive is written or read by the tests: the dialog gets a path and a ready
 * ImportPreview, so each test decides exactly which files appear in which section. Every test
 * applies the look, builds a settings tree and a main window on it, opens the dialog, finds it as
 * the active modal widget and closes it after the picture. The scrolling test also measures the
 * labels.
 */
#include "archive/archive_import_dialog.hpp"
#include "corvel/tests/testing/main_window_on_root.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "dialogs/dialog_frame.hpp"
#include "main_window/main_window.hpp"

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

// Pictures of the archive import review: all four sections, one of two conflicts unticked.
namespace corvel {
namespace {

using ArchiveScreenshots = testing::ScreenshotTest;

TEST_P(ArchiveScreenshots, ImportReview)
{
    // Applied before the window and dialog are built, so they are made in the right language and
    // theme from the start.
    apply_look();
    corvel_core::testing::SettingsTree tree;
    // Declared after the tree and so destroyed before it: the window is gone by the time its
    // folder goes.
    testing::MainWindowOnRoot shown(tree.data_dir(), tree.root());
    corvel_core::ImportPreview preview;
    // Paths are relative to the archive: server folder, profile folder, then the file, with
    // backups one folder deeper.
    preview.new_files = {"c_ccp_eve_tq_tranquility/settings_Main/core_char_2112000001.dat",
                         "c_ccp_eve_tq_tranquility/settings_Main/backups/"
                         "pre-selective-copy_char_2112000001_1700000000.bak"};
    preview.conflicts = {"c_ccp_eve_tq_tranquility/settings_Main/core_char_9.dat",
                         "c_ccp_eve_sisi_singularity/settings_Default/prefs.ini"};
    preview.unchanged = {"c_ccp_eve_tq_tranquility/settings_Main/core_user_1.dat", "aliases.json"};
    // Each refused entry pairs a path with the reason shown for it.
    preview.refused = {
        {"c_ccp_eve_tq_tranquility/settings_Main/core_char_7.dat", "not a settings file: unexpected end of stream"},
        {"c_ccp_eve_tq_tranquility/notes.txt", "not a file an export writes"}};
    archive::open_archive_import_dialog(shown.view(), tree.root().parent_path() / "export.zip", preview, {});
    // The cast gives null both when no modal widget is open and when it is another kind of dialog,
    // so one ASSERT covers both.
    auto* frame = qobject_cast<dialogs::DialogFrame*>(QApplication::activeModalWidget());
    ASSERT_NE(frame, nullptr);
    // click() toggles the box as a user would. Only the last box is touched, so the two conflicts
    // end up in different states.
    frame->findChildren<QCheckBox*>().last()->click();
    testing::save_screenshot(*frame, file("import-review"));
    frame->close();
}

// A list long enough to scroll: every location stays whole and clear of the scroll bar.
TEST_P(ArchiveScreenshots, ImportReviewScrolling)
{
    apply_look();
    corvel_core::testing::SettingsTree tree;
    testing::MainWindowOnRoot shown(tree.data_dir(), tree.root());
    corvel_core::ImportPreview preview;
    // Adding 10 keeps the ending at two digits, so all ids are equally long: i = 0 gives
    // 2112000010 and i = 13 gives 2112000023.
    for (int i = 0; i < 14; ++i)
        preview.new_files.push_back("c_ccp_eve_tq_tranquility/settings_Default/core_char_21120000" +
                                    std::to_string(10 + i) + ".dat");
    preview.conflicts = {"c_ccp_eve_sisi_singularity/settings_Default/prefs.ini"};
    archive::open_archive_import_dialog(shown.view(), tree.root().parent_path() / "export.zip", preview, {});
    auto* frame = qobject_cast<dialogs::DialogFrame*>(QApplication::activeModalWidget());
    ASSERT_NE(frame, nullptr);
    // Saved before the measurements, so a failed check still leaves a picture to look at.
    testing::save_screenshot(*frame, file("import-review-scrolling"));
    auto* scroll = frame->findChild<QScrollArea*>(QStringLiteral("import-files"));
    ASSERT_NE(scroll, nullptr);
    // Without a visible scroll bar the checks below would say nothing about keeping clear of it.
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    for (const auto* location : frame->findChildren<QLabel*>(QStringLiteral("import-file-location"))) {
        // The label's right edge in the viewport's coordinates, so it can be compared with the
        // viewport's width: at a width of 600 it may reach 592 at most.
        const auto right = location->mapTo(scroll->viewport(), QPoint(location->width(), 0)).x();
        EXPECT_LE(right + 8, scroll->viewport()->width()) << "room before the scroll bar";
        // A label narrower than its size hint would have its text cut. EXPECT lets the loop go on
        // and report every such label.
        EXPECT_GE(location->width(), location->sizeHint().width()) << location->text().toStdString();
    }
    frame->close();
}

// A long profile's file keeps its whole name, the profile cut; two installs of one server name their folders.
TEST_P(ArchiveScreenshots, ImportReviewOfALongProfileAndTwoInstalls)
{
    apply_look();
    corvel_core::testing::SettingsTree tree;
    testing::MainWindowOnRoot shown(tree.data_dir(), tree.root());
    corvel_core::ImportPreview preview;
    // The last two entries share profile and file name and differ only in the install's folder, so
    // the review has to name that folder to tell them apart.
    preview.new_files = {
        "c_ccp_eve_tq_tranquility/settings_Logistics_wing_with_the_jump_freighter_alts_and_their_scouts/"
        "core_char_2112000001.dat",
        "c_ccp_eve_tq_tranquility/settings_Default/core_user_1.dat",
        "c_ccp_eve_online_tq_tranquility/settings_Default/core_user_1.dat"};
    preview.conflicts = {"c_ccp_eve_tq_tranquility/settings_Default/backups/"
                         "Before the fleet moved its jump freighters to the new staging system_char_9_1700000000.bak"};
    archive::open_archive_import_dialog(shown.view(), tree.root().parent_path() / "export.zip", preview, {});
    auto* frame = qobject_cast<dialogs::DialogFrame*>(QApplication::activeModalWidget());
    ASSERT_NE(frame, nullptr);
    testing::save_screenshot(*frame, file("import-review-long-profile-two-installs"));
    frame->close();
}

INSTANTIATE_TEST_SUITE_P(Looks, ArchiveScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
