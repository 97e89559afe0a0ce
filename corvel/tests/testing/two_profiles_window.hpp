#pragma once

#include "corvel/tests/testing/handed_back_jobs.hpp"
#include "corvel/tests/testing/main_window_on_root.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"

#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace corvel::testing {

// The main window on a Tranquility install with two profiles: "Main" with a prefs.ini, "Alt" without.
class TwoProfilesWindow : public ::testing::Test {
protected:
    static constexpr const char* tranquility = "c_ccp_eve_tq_tranquility";

    TwoProfilesWindow()
    {
        tree_.add_file(tranquility, "Main", corvel_core::SettingsKind::Char, "9");
        tree_.add_file(tranquility, "Alt", corvel_core::SettingsKind::Char, "9");
        main_prefs_ = tree_.write(std::filesystem::path(tranquility) / "settings_Main/prefs.ini",
                                  "audio=1\r\nbracketsAlwaysShowShipText=0\r\nwindowed=1");
        alt_prefs_ = tree_.profile(tranquility, "Alt") / "prefs.ini";
        shown_.emplace(tree_.data_dir(), tree_.root());
    }
    ~TwoProfilesWindow() override { i18n::set_current_locale("en"); }

    // The window is made in the constructor and never reset: every access below is checked by then.
    main_view::MainView& view() const { return shown_->view(); } // NOLINT(bugprone-unchecked-optional-access)
    MainWindowOnRoot& shown() { return *shown_; }                // NOLINT(bugprone-unchecked-optional-access)
    std::vector<ShownToast> toasts() const
    {
        return shown_toasts(shown_->window()); // NOLINT(bugprone-unchecked-optional-access)
    }
    std::filesystem::path install() const { return tree_.root() / tranquility; }
    corvel_core::Config stored_config() const
    {
        return corvel_core::load_config(corvel_core::settings_json_path(tree_.data_dir()));
    }

    // Lets every job end and its result reach the view.
    static void settle() { wait_for_jobs_handed_back(); }

    corvel_core::testing::ScopedEnvironment env_;
    corvel_core::testing::SettingsTree tree_;
    std::filesystem::path main_prefs_, alt_prefs_;
    std::optional<MainWindowOnRoot> shown_;
};

} // namespace corvel::testing
