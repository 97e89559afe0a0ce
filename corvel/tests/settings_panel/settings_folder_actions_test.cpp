#include "i18n/i18n.hpp"
#include "main_view/alias_edit.hpp"
#include "file_lists/alias_editing.hpp"
#include "file_lists/bracket_text_action.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "settings_panel/settings_folder_actions.hpp"
#include "store/store.hpp"
#include "desktop/path_text.hpp"
#include "support/file_prompt_answers.hpp"
#include "support/main_window_on_root.hpp"
#include "support/temp_dir.hpp"
#include "tasks/background_job.hpp"

#include <failing_paths.hpp>
#include <scoped_environment.hpp>
#include <settings_tree.hpp>

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using testing::ShownToast;

constexpr const char* tranquility = "c_ccp_eve_tq_tranquility";

// The main window on a Tranquility install with two profiles: "Main" with a prefs.ini, "Alt" without.
class SettingsActions : public ::testing::Test {
protected:
    SettingsActions()
    {
        tree_.add_file(tranquility, "Main", SettingsKind::Char, "9");
        tree_.add_file(tranquility, "Alt", SettingsKind::Char, "9");
        main_prefs_ = tree_.write(std::filesystem::path(tranquility) / "settings_Main/prefs.ini",
                                  "audio=1\r\nbracketsAlwaysShowShipText=0\r\nwindowed=1");
        alt_prefs_ = tree_.profile(tranquility, "Alt") / "prefs.ini";
        shown_.emplace(tree_.data_dir(), tree_.root());
    }
    ~SettingsActions() override { i18n::set_current_locale("en"); }

    main_window::MainView& view() const { return shown_->view(); }
    std::vector<ShownToast> toasts() const { return testing::shown_toasts(shown_->window()); }
    std::filesystem::path install() const { return tree_.root() / tranquility; }
    corvel_core::Config stored_config() const
    {
        return corvel_core::load_config(corvel_core::settings_json_path(tree_.data_dir()));
    }

    // Lets every write job end and its result reach the view.
    static void settle()
    {
        tasks::wait_for_write_jobs();
        QTest::qWait(50);
    }

    corvel_core::testing::ScopedEnvironment env_;
    corvel_core::testing::SettingsTree tree_;
    std::filesystem::path main_prefs_, alt_prefs_;
    std::optional<testing::MainWindowOnRoot> shown_;
};

TEST_F(SettingsActions, ChoosingAFolderStoresItAndScansIt)
{
    corvel_core::testing::SettingsTree other;
    other.add_file("c_ccp_eve_sisi_singularity", "Default", SettingsKind::User, "5");

    main_window::pick_eve_folder(view());
    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Select EVE Settings Folder"));
    EXPECT_EQ(prompt->labelText(QFileDialog::Accept), QStringLiteral("Select EVE Settings Folder"));
    EXPECT_EQ(desktop::path_from_qt(prompt->directory().absolutePath()), tree_.root()) << "the folder in use";
    ASSERT_TRUE(testing::choose_in_file_prompt(other.root()));
    ASSERT_TRUE(testing::wait_for_toasts(shown_->window(), 1));
    const auto text = QString::fromStdString(other.root().string());
    EXPECT_EQ(toasts().back(), (ShownToast{"success", "Custom path set", text}));
    EXPECT_EQ(stored_config().custom_eve_path, other.root().string());
    ASSERT_TRUE(shown_->wait_for_scan());
    ASSERT_EQ(shown_->store().scan()->servers.size(), 1u);
    EXPECT_EQ(shown_->store().scan()->servers[0].server, corvel_core::GameServer::Singularity);

    // The same folder again: written and reported, but not scanned again.
    main_window::on_eve_folder_picked(view(), other.root());
    EXPECT_FALSE(shown_->store().loading());
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_EQ(toasts().back(), (ShownToast{"success", "Custom path set", text}));

    main_window::reset_eve_path_action(view());
    EXPECT_EQ(toasts().back(), (ShownToast{"plain", "Path reset", "Using default EVE settings location"}));
    EXPECT_EQ(stored_config().custom_eve_path, std::nullopt);
    // A scan of a small root may already have ended here: look at what it found, not at the loading flag.
    ASSERT_TRUE(shown_->wait_for_scan());
    EXPECT_TRUE(shown_->store().scan()->servers.empty()) << "the default folder, empty here, is scanned again";
}

TEST_F(SettingsActions, ACancelledFolderPromptChangesNothing)
{
    // With the settings folder gone the prompt starts at home, not wherever the process runs.
    std::filesystem::remove_all(tree_.root());
    main_window::pick_eve_folder(view());
    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(desktop::path_from_qt(prompt->directory().absolutePath()), env_.home());
    ASSERT_TRUE(testing::cancel_file_prompt());
    QTest::qWait(50);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(std::filesystem::exists(corvel_core::settings_json_path(tree_.data_dir())));
}

TEST_F(SettingsActions, AFolderThatCannotBeStoredAsTextOrAnUnwritableSettingsFileFails)
{
#ifndef _WIN32
    // A name that is not UTF-8: its text form names another folder, which must not be stored.
    const auto lossy = env_.home() / "eve-\xff";
    std::filesystem::create_directories(lossy);
    main_window::on_eve_folder_picked(view(), lossy);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts().back(), (ShownToast{"error", "Failed to set path",
                                           QStringLiteral("The folder's path cannot be stored as text: %1/eve-\uFFFD")
                                               .arg(QString::fromStdString(env_.home().string()))}));
    EXPECT_EQ(shown_->store().config().custom_eve_path, tree_.root().string()) << "nothing stored";
    EXPECT_FALSE(shown_->store().loading()) << "no rescan";
#endif

    corvel_core::testing::make_unwritable_file(corvel_core::settings_json_path(tree_.data_dir()));
    main_window::on_eve_folder_picked(view(), env_.home());
    const auto shown = toasts().back();
    EXPECT_EQ(shown.kind, "error");
    EXPECT_EQ(shown.title, "Failed to set path");
    EXPECT_FALSE(shown.message.isEmpty());
    main_window::reset_eve_path_action(view());
    EXPECT_EQ(toasts().back().title, "Failed to reset path");
}

// A settings.json that does not parse loaded as the defaults; the first settings change keeps it aside before writing
// the new file, and the toast says where it went.
TEST_F(SettingsActions, ASettingsChangeOverABrokenSettingsFileSetsItAsideWithAToast)
{
    const auto settings_json = corvel_core::settings_json_path(tree_.data_dir());
    const std::string broken = "{\"autoBackup\": false, \"theme\": \"dark\",}";
    std::filesystem::create_directories(tree_.data_dir());
    {
        std::ofstream(settings_json, std::ios::binary) << broken;
    }
    main_window::on_eve_folder_picked(view(), tree_.root());
    std::vector<std::filesystem::path> set_aside;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.data_dir()))
        if (entry.path().filename().string().starts_with("settings.json.broken-"))
            set_aside.push_back(entry.path());
    ASSERT_EQ(set_aside.size(), 1u);
    std::ifstream kept(set_aside.front(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), broken);
    EXPECT_EQ(stored_config().custom_eve_path, tree_.root().string());
    const auto shown = toasts();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(),
              (ShownToast{"error", "Unreadable file set aside",
                          QStringLiteral("It did not parse, so it was kept as %1 before Corvel wrote a new one")
                              .arg(QString::fromStdString(set_aside.front().string()))}));
    EXPECT_EQ(shown.back().title, "Custom path set");
}

TEST_F(SettingsActions, AliasSavesAreTrimmedRemovedWhenBlankAndKeepTheirOrder)
{
    view().begin_alias_edit("9", new QLineEdit(&view()), main_window::Subscription{});
    main_window::save_alias_action(view(), "9", QStringLiteral("  Main pilot  "));
    EXPECT_FALSE(view().alias_edit().has_value()) << "the editor closes at once";
    settle();
    EXPECT_EQ(corvel_core::load_aliases(tree_.data_dir()).at("9"), "Main pilot");
    EXPECT_TRUE(toasts().empty()) << "a saved alias shows no toast";

    for (int round = 0; round < 5; ++round) {
        main_window::save_alias_action(view(), "9", QStringLiteral("First"));
        main_window::save_alias_action(view(), "9", QStringLiteral("Second"));
    }
    settle();
    EXPECT_EQ(corvel_core::load_aliases(tree_.data_dir()).at("9"), "Second") << "the last request wins";

    main_window::save_alias_action(view(), "9", QStringLiteral("   "));
    settle();
    EXPECT_FALSE(corvel_core::load_aliases(tree_.data_dir()).contains("9"));
    ASSERT_TRUE(shown_->wait_for_scan());

    std::filesystem::remove(tree_.data_dir() / "aliases.json");
    corvel_core::testing::make_unwritable_file(tree_.data_dir() / "aliases.json");
    main_window::save_alias_action(view(), "9", QStringLiteral("Blocked"));
    settle();
    ASSERT_TRUE(testing::wait_for_toasts(shown_->window(), 1));
    EXPECT_EQ(toasts().back().kind, "error");
    EXPECT_EQ(toasts().back().title, "Failed to update setting");
}

TEST_F(SettingsActions, BracketTextIsWrittenToEveryProfileAndTheLastClickWins)
{
    main_window::set_bracket_text_action(view(), install(), true);
    settle();
    ASSERT_TRUE(testing::wait_for_toasts(shown_->window(), 1));
    EXPECT_EQ(toasts().back(), (ShownToast{"plain", "Setting updated", "Brackets always show enabled"}));
    EXPECT_EQ(testing::read_file(main_prefs_), "audio=1\nbracketsAlwaysShowShipText=1\nwindowed=1");
    EXPECT_EQ(testing::read_file(alt_prefs_), "bracketsAlwaysShowShipText=1");

    for (int round = 0; round < 5; ++round) {
        main_window::set_bracket_text_action(view(), install(), true);
        main_window::set_bracket_text_action(view(), install(), false);
        main_window::set_bracket_text_action(view(), install(), true);
    }
    settle();
    EXPECT_EQ(testing::read_file(alt_prefs_), "bracketsAlwaysShowShipText=1");

    i18n::set_current_locale("zh-CN");
    main_window::set_bracket_text_action(view(), install(), true);
    settle();
    EXPECT_EQ(toasts().back(), (ShownToast{"plain", "设置已更新", "始终显示标记文字：已开启"}));
    i18n::set_current_locale("en");

    std::filesystem::remove(alt_prefs_);
    corvel_core::testing::make_unwritable_file(alt_prefs_);
    main_window::set_bracket_text_action(view(), install(), false);
    settle();
    EXPECT_EQ(toasts().back().kind, "error");
    EXPECT_EQ(toasts().back().title, "Failed to update setting");
}

} // namespace
} // namespace corvel
