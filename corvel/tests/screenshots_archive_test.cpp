/*
 * Opens the archive import dialog on a preview filled in by hand and saves a picture of it, once
 * for each entry of testing::LOOKS. The three lists get two paths each, so every section has
 * entries without an archive being analysed here. The look is applied before the window is built,
 * and the dialog is then picked up as the active modal widget.
 */
#include "dialogs/dialog_frame.hpp"
#include "dialogs/import_dialog.hpp"
#include "main_window/main_window.hpp"
#include "support/main_window_on_tree.hpp"
#include "support/screenshots.hpp"

#include <settings_tree.hpp>

#include <QApplication>
#include <QCheckBox>

#include <gtest/gtest.h>

// Pictures of the archive import review: all three sections, one of two conflicts unticked.
namespace corvel {
namespace {

using ArchiveScreenshots = testing::ScreenshotTest;

TEST_P(ArchiveScreenshots, ImportReview)
{
    apply_look();
    corvel_core::testing::SettingsTree tree;
    // Declared after the tree, so the window is destroyed before the folders it was opened on.
    testing::MainWindowOnTree shown(tree.data_dir(), tree.root());
    corvel_core::ImportPreview preview;
    preview.new_files = {"c_ccp_eve_tq_tranquility/settings_Main/core_char_2112000001.dat",
                         "c_ccp_eve_tq_tranquility/settings_Main/backups/"
                         "pre-selective-copy_char_2112000001_1700000000.bak"};
    preview.conflicts = {"c_ccp_eve_tq_tranquility/settings_Main/core_char_9.dat",
                         "c_ccp_eve_sisi_singularity/settings_Default/prefs.ini"};
    preview.unchanged = {"c_ccp_eve_tq_tranquility/settings_Main/core_user_1.dat", "aliases.json"};
    dialogs::open_import_dialog(shown.view(), tree.root().parent_path() / "export.zip", preview);
    auto* frame = qobject_cast<dialogs::DialogFrame*>(QApplication::activeModalWidget());
    ASSERT_NE(frame, nullptr);
    // The boxes start ticked, so one click unticks the last one found, and the picture shows both
    // states side by side.
    frame->findChildren<QCheckBox*>().last()->click();
    testing::save_screenshot(*frame, file("import-review"));
    frame->close();
}

INSTANTIATE_TEST_SUITE_P(Looks, ArchiveScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
