/*
 * Tests choosing, cancelling and resetting the custom settings folder, through the file prompt as
 * well as by calling the handler behind it. Each case compares the toasts with what was stored
 * and, where it matters, with whether a scan followed. Failures are provoked with a folder name
 * that has no text form, a refused save and a settings file that cannot be loaded. Toasts pile up
 * during a test, so the checks look at the last one or count from a remembered size.
 */
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/main_window_on_root.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "corvel/tests/testing/two_profiles_window.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "os/path_text.hpp"
#include "settings_panel/settings_folder_actions.hpp"
#include "store/store.hpp"

#include "corvel-core/tests/testing/faulty_file_system.hpp"

#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>

#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using testing::ShownToast;

using SettingsActions = testing::TwoProfilesWindow;

TEST_F(SettingsActions, ChoosingAFolderStoresItAndScansIt)
{
    // Holds a single Singularity account, so the scan's result shows whether the new folder was
    // really read.
    corvel_core::testing::SettingsTree other;
    other.add_file("c_ccp_eve_sisi_singularity", "Default", SettingsKind::User, "5");

    // Returns while the prompt is still open, which is why the prompt can be inspected and
    // answered from here.
    settings_panel::pick_eve_folder(view());
    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Select EVE Settings Folder"));
    EXPECT_EQ(prompt->labelText(QFileDialog::Accept), QStringLiteral("Select EVE Settings Folder"));
    EXPECT_EQ(os::path_from_qt(prompt->directory().absolutePath()), tree_.root()) << "the folder in use";
    ASSERT_TRUE(testing::choose_in_file_prompt(other.root()));
    // The answer is handled asynchronously, so the stored path is looked at only once the toast
    // has appeared.
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 1));
    const auto text = QString::fromStdString(other.root().string());
    EXPECT_EQ(toasts().back(), (ShownToast{"success", "Custom path set", text}));
    EXPECT_EQ(stored_config().custom_eve_path, other.root().string());
    ASSERT_TRUE(shown().wait_for_scan());
    ASSERT_EQ(shown().store().scan()->servers.size(), 1u);
    EXPECT_EQ(shown().store().scan()->servers[0].server, corvel_core::GameServer::Singularity);

    // The same folder again: written and reported, but not scanned again.
    settings_panel::on_eve_folder_picked(view(), other.root());
    EXPECT_FALSE(shown().store().loading());
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_EQ(toasts().back(), (ShownToast{"success", "Custom path set", text}));

    settings_panel::reset_eve_path_action(view());
    EXPECT_EQ(toasts().back(), (ShownToast{"plain", "Path reset", "Using default EVE settings location"}));
    // A reset removes the stored path and does not write the default one in its place.
    EXPECT_EQ(stored_config().custom_eve_path, std::nullopt);
    // A scan of a small root may already have ended here: look at what it found, not at the loading flag.
    ASSERT_TRUE(shown().wait_for_scan());
    EXPECT_TRUE(shown().store().scan()->servers.empty()) << "the default folder, empty here, is scanned again";
}

TEST_F(SettingsActions, ACancelledFolderPromptChangesNothing)
{
    // With the settings folder gone the prompt starts at home, not wherever the process runs.
    std::filesystem::remove_all(tree_.root());
    settings_panel::pick_eve_folder(view());
    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(os::path_from_qt(prompt->directory().absolutePath()), env_.home());
    ASSERT_TRUE(testing::cancel_file_prompt());
    // Lets any late reaction to the cancelled prompt happen first; without it the checks below
    // could pass merely by being too early.
    testing::run_queued_work();
    EXPECT_TRUE(toasts().empty());
    // Not even a file with unchanged settings may be written.
    EXPECT_FALSE(std::filesystem::exists(corvel_core::settings_json_path(tree_.data_dir())));
}

TEST_F(SettingsActions, AFolderThatCannotBeStoredAsTextOrAnUnwritableSettingsFileFails)
{
#ifndef _WIN32
    // A name that is not UTF-8: its text form names another folder, which must not be stored.
    const auto lossy = env_.home() / "eve-\xff";
    // POSIX file names are plain bytes, so a folder can carry the byte 0xFF, which never occurs in
    // UTF-8. Converting the name to text yields U+FFFD in its place, as the expected message
    // shows.
    std::filesystem::create_directories(lossy);
    settings_panel::on_eve_folder_picked(view(), lossy);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().back(), (ShownToast{"error", "Failed to set path",
                                           QStringLiteral("The folder's path cannot be stored as text: %1/eve-\uFFFD")
                                               .arg(QString::fromStdString(env_.home().string()))}));
    EXPECT_EQ(shown().store().config().custom_eve_path, tree_.root().string()) << "nothing stored";
    EXPECT_FALSE(shown().store().loading()) << "no rescan";
#endif

    // Refuses to save settings.json for as long as this object lives, which is to the end of the
    // test, so both the pick and the reset below meet it. The home folder itself is a valid
    // choice, which leaves the save as the only cause of failure.
    const corvel_core::testing::FaultyFileSystem refused(
        {corvel_core::testing::refused_saving(corvel_core::settings_json_path(tree_.data_dir()))});
    settings_panel::on_eve_folder_picked(view(), env_.home());
    // A copy of the last toast. From here on this name hides the fixture's shown().
    const auto shown = toasts().back();
    EXPECT_EQ(shown.kind, "error");
    EXPECT_EQ(shown.title, "Failed to set path");
    EXPECT_FALSE(shown.message.isEmpty());
    settings_panel::reset_eve_path_action(view());
    EXPECT_EQ(toasts().back().title, "Failed to reset path");
}

// A settings.json that does not parse, or is larger than 16 MiB, loaded as the defaults; the first settings change
// keeps it aside before writing the new file, and the toast says where it went and why.
TEST_F(SettingsActions, ASettingsChangeOverABrokenSettingsFileSetsItAsideWithAToast)
{
    const auto settings_json = corvel_core::settings_json_path(tree_.data_dir());
    const std::string valid = "{\"autoBackup\": false}";
    // The first text fails on its trailing comma. The second is valid JSON padded with spaces,
    // which JSON allows, so only its size can be the reason: 16 << 20 is 16777216, and the 21
    // bytes of JSON plus 16777196 spaces make 16777217, one byte over the limit.
    const struct {
        std::string content;
        const char* why;
    } cases[] = {
        {"{\"autoBackup\": false, \"theme\": \"dark\",}", "It did not parse"},
        {valid + std::string((std::size_t{16} << 20) + 1 - valid.size(), ' '), "It was larger than 16 MiB"},
    };
    for (const auto& [content, why] : cases) {
        SCOPED_TRACE(why);
        std::filesystem::create_directories(tree_.data_dir());
        // Clears what the previous round set aside, so the count of exactly one below speaks for
        // this round alone.
        for (const auto& entry : std::filesystem::directory_iterator(tree_.data_dir()))
            if (entry.path().filename().string().starts_with("settings.json.broken-"))
                std::filesystem::remove(entry.path());
        {
            // The stream is a temporary, closed and flushed at the end of this statement, so the
            // whole text is on disk before the settings change. Binary mode keeps the bytes as
            // given.
            std::ofstream(settings_json, std::ios::binary) << content;
        }
        // Toasts of the earlier round are still listed, so this size is also the index of the
        // first toast this round adds.
        const auto toasts_before = toasts().size();
        // The folder already in use is enough here: picking it again still writes the settings,
        // and that write is what moves the broken file aside.
        settings_panel::on_eve_folder_picked(view(), tree_.root());
        std::vector<std::filesystem::path> set_aside;
        for (const auto& entry : std::filesystem::directory_iterator(tree_.data_dir()))
            if (entry.path().filename().string().starts_with("settings.json.broken-"))
                set_aside.push_back(entry.path());
        ASSERT_EQ(set_aside.size(), 1u);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a mismatch, and
        // one of them is over 16 MiB long.
        EXPECT_TRUE(testing::read_text(set_aside.front()) == content) << "the file is kept whole";
        EXPECT_EQ(stored_config().custom_eve_path, tree_.root().string());
        const auto shown = toasts();
        // Stops the test before shown[toasts_before] could reach past the end. The notice about
        // the file has to come first and the success last.
        ASSERT_GE(shown.size(), toasts_before + 2);
        EXPECT_EQ(shown[toasts_before],
                  (ShownToast{"error", "Unreadable file set aside",
                              QStringLiteral("%1, so it was kept as %2 before Corvel wrote a new one")
                                  .arg(QString::fromUtf8(why), QString::fromStdString(set_aside.front().string()))}));
        EXPECT_EQ(shown.back().title, "Custom path set");
    }
}

} // namespace
} // namespace corvel
