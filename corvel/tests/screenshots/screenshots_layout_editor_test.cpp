#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/screenshots.hpp"

#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/settings/aliases.hpp>

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

// Pictures of the window layout editor: a realistic layout with a selection, closed windows shown, unsaved edits
// and the file-changed banner, the banner after a save refused because the file changed on disk; the face of a file
// that could not be read, and the one while it is read.
namespace corvel {
namespace {

using LayoutEditorScreenshots = testing::ScreenshotTest;

TEST_P(LayoutEditorScreenshots, EditorWithSelectionBannerFailureAndLoadingFaces)
{
    apply_look();
    {
        testing::LayoutEditorFixture fixture(testing::layout_settings(testing::realistic_windows()));
        ASSERT_TRUE(
            corvel_core::save_alias(fixture.store().paths(), testing::LayoutEditorFixture::CHARACTER_ID, "Aria Voss"));
        auto& editor = fixture.open("Aria Voss");
        ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Loaded);
        testing::click<QToolButton>(editor.canvas(), QStringLiteral("show-closed"));
        const auto from = testing::window_centre(editor, "bytes:directionalScannerWindow");
        testing::drag_on_canvas(editor, from, from + QPoint(-14, 6));
        QTest::mouseMove(&editor.canvas(), testing::window_centre(editor, "bytes:1"));

        // The file changes on disk while the editor holds edits: the banner.
        auto layout = corvel_core::read_window_layout(fixture.path());
        ASSERT_TRUE(layout);
        layout->windows.front().y += 10;
        ASSERT_TRUE(corvel_core::write_window_layout(fixture.path(), layout->windows, false));
        fixture.store().refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.document().file_changed(); }));
        testing::save_screenshot(fixture.window(), file("layout-editor"));
    }
    {
        // A save refused because the file changed on disk since it was read: the banner with its two choices.
        testing::LayoutEditorFixture fixture(testing::layout_settings(testing::realistic_windows()));
        auto& editor = fixture.open("Aria Voss");
        auto layout = corvel_core::read_window_layout(fixture.path());
        ASSERT_TRUE(layout);
        layout->windows.back().y += 10;
        ASSERT_TRUE(corvel_core::write_window_layout(fixture.path(), layout->windows, false));
        const auto from = testing::window_centre(editor, "bytes:overview");
        testing::drag_on_canvas(editor, from, from + QPoint(-14, 6));
        testing::click<QPushButton>(editor, QStringLiteral("save"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.document().file_changed(); }));
        testing::save_screenshot(fixture.window(), file("layout-editor-save-refused"));
    }
    {
        testing::LayoutEditorFixture fixture;
        std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc) << "not a settings file";
        auto& editor = fixture.open("Aria Voss");
        ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
        testing::save_screenshot(fixture.window(), file("layout-editor-failed"));
        // What a retry shows until the read ends.
        editor.document().begin_load();
        testing::save_screenshot(fixture.window(), file("layout-editor-loading"));
    }
}

// 1600 x 1000 at scale 2: the side panes give way to the canvas, whose toolbar takes two rows.
TEST_P(LayoutEditorScreenshots, ASmallLogicalScreen)
{
    apply_look();
    const testing::ScopedScreenArea area(QRect(0, 0, 800, 500));
    testing::LayoutEditorFixture fixture(testing::layout_settings(testing::realistic_windows()));
    fixture.open("Aria Voss");
    QApplication::processEvents();
    testing::save_screenshot(fixture.window(), file("layout-editor-800x500"));
}

INSTANTIATE_TEST_SUITE_P(Looks, LayoutEditorScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
