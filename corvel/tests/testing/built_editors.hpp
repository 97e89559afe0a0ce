#pragma once

#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "editor/editor_face.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/open_formation_editor.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace corvel::testing {

// The editor window `store` holds for `path` once its file is read and its parts are built, made the active one.
template <class Editor> Editor& built_editor(const MainWindowOnTree& fixture, const std::filesystem::path& path)
{
    auto* window = fixture.store().editor_window(path.string());
    EXPECT_NE(window, nullptr);
    auto* editor = window->findChild<Editor*>();
    EXPECT_TRUE(QTest::qWaitFor(
        [editor] {
            return editor->document().load_state().kind == dialogs::LoadState::Kind::Loaded && editor->face().built();
        },
        10000));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return *editor;
}

// The formation editor on account 100, with one formation added by the editor's own menu.
inline formation_editor::FormationEditor& formation_editor_with_an_edit(MainWindowOnTree& fixture)
{
    const auto path = fixture.file("Default", corvel_core::SettingsKind::User, "100");
    (void)formation_editor::open_formation_editor(fixture.store(), path.string(), "Main");
    auto& editor = built_editor<formation_editor::FormationEditor>(fixture, path);
    QTest::mouseClick(editor.window()->findChild<QWidget*>(QStringLiteral("add-formation")), Qt::LeftButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    if (menu != nullptr) {
        menu->findChild<QAction*>(QStringLiteral("preset-blank"))->trigger();
        menu->close();
    }
    run_queued_work();
    return editor;
}

} // namespace corvel::testing
