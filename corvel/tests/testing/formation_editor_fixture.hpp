#pragma once

// An account settings file with custom formations in a temporary settings tree, a Store over it, and the formation
// editor window opened on it, for the editor's behaviour and screenshot tests.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/idle_store_jobs.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "editor/editor_face.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "i18n/i18n.hpp"
#include "store/global_store.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/sections/formations.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvel::testing {

inline constexpr double METRES_PER_AU = 149597870700.0;

class FormationEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)qt_application();
        i18n::set_current_locale("en");
        store_ = std::make_unique<store::Store>(tree_.data_dir(), config(), idle_store_jobs());
        store::set_global_store(*store_);
        ASSERT_EVENTUALLY(!store_->loading());
        // Stands in for the main window: closing an editor must not close the last window, which quits.
        main_window_ = std::make_unique<QWidget>();
        main_window_->show();
    }

    void TearDown() override
    {
        // Deleting a window deletes its menus, which are top-level widgets too.
        std::vector<QPointer<QWidget>> windows;
        for (auto* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("formation-editor-window"))
                windows.emplace_back(window);
        for (const auto& window : windows)
            delete window.data();
        tasks::wait_for_write_jobs();
        i18n::set_current_locale("en");
    }

    virtual corvel_core::Config config() const { return corvel_core::Config{}; }

    // For the tests that set up the kit or apply a theme.
    KeptAppState kept_state_;

    // An account file "core_user_<id>.dat" holding `formations` (metres), numbered in their order.
    std::filesystem::path account(const std::string& id, std::vector<corvel_core::StoredFormation> formations)
    {
        for (std::size_t position = 0; position < formations.size(); ++position)
            formations[position].id = static_cast<std::int64_t>(position);
        return tree_.add_file(
            "tq", "Default", corvel_core::SettingsKind::User, id,
            corvel_core::testing::with_formations(corvel_core::testing::sample_settings(), formations));
    }

    // Opens the editor on `path` and waits until its first load ended and its views are built.
    formation_editor::FormationEditor& open(const std::filesystem::path& path, const std::string& name = "Alt")
    {
        auto& editor = formation_editor::open_formation_editor(*store_, path.string(), name);
        editor.window()->activateWindow();
        (void)QTest::qWaitForWindowActive(editor.window());
        wait_loaded(editor);
        return editor;
    }

    static void wait_loaded(const formation_editor::FormationEditor& editor)
    {
        ASSERT_EVENTUALLY_WITHIN(
            editor.document().load_state().kind != dialogs::LoadState::Kind::Loading && editor.face().built(), 10000);
    }

    // The titles and messages of the toasts the editor's window shows, oldest first.
    static std::vector<std::pair<QString, QString>> toasts(const QWidget& editor)
    {
        std::vector<std::pair<QString, QString>> shown;
        for (const auto& toast : shown_toasts(*editor.window()))
            shown.push_back(toast.texts());
        return shown;
    }

    // The newest toast; empty texts when none is shown.
    static std::pair<QString, QString> last_toast(const QWidget& editor)
    {
        return testing::last_toast(*editor.window()).texts();
    }

    corvel_core::testing::SettingsTree tree_;
    std::unique_ptr<store::Store> store_;
    std::unique_ptr<QWidget> main_window_;
};

} // namespace corvel::testing
