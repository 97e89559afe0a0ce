/*
 * Drives the layout editor as a user meets it: opening and closing its window, fitting small
 * screens, the starting view with its window list, and recovery from a file that cannot be read.
 * The fixture supplies the settings file and the store that finds an editor window by file path.
 * Widgets are looked up by object name, so renaming one breaks these tests. The load state is
 * checked directly after opening, while closing and retrying are waited for through the event
 * loop.
 */
#include "layout_editor/window_row.hpp"
#include "support/layout_editor_fixture.hpp"
#include "support/screen_areas.hpp"
#include "ui/text_button.hpp"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fstream>

namespace corvel::layout_editor {
namespace {

using testing::LayoutEditorFixture;

// The list's section headers and rows, top to bottom, as "# <title> <hint>" and row labels.
std::vector<std::string> list_lines(const LayoutEditor& editor)
{
    std::vector<std::string> lines;
    auto* content = editor.findChild<QWidget*>(QStringLiteral("window-list-content"));
    // Direct children only, so labels nested inside a row are not mistaken for headers. They come
    // in the parent's child order, not sorted by position.
    for (auto* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* row = qobject_cast<WindowRow*>(child)) {
            lines.push_back(row->model().label.toStdString() + (row->model().open ? "" : " (closed)"));
            continue;
        }
        // A child that is not a row counts as a section header; its label texts are joined, giving
        // for example "# IN SPACE 4/4".
        std::string header = "#";
        for (auto* label : child->findChildren<QLabel*>())
            header += " " + label->text().toStdString();
        lines.push_back(header);
    }
    return lines;
}

TEST(LayoutEditorWindow, OpensOneWindowPerFileAndANewOneAfterClosing)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open("Aria Voss");
    // The address is kept to tell later whether the same window is still in use.
    auto* first = &fixture.window();
    EXPECT_EQ(first->windowTitle().toStdString(), "Window Layout — Aria Voss");
    EXPECT_EQ(first->size(), QSize(1360, 820));
    EXPECT_EQ(first->minimumSize(), QSize(1040, 600));
    EXPECT_EQ(editor.load_state().kind, editor::LoadState::Kind::Loaded);

    // The same file under another name must bring back the existing window, with its first title
    // unchanged.
    fixture.open("Someone else");
    EXPECT_EQ(&fixture.window(), first);
    EXPECT_EQ(first->windowTitle().toStdString(), "Window Layout — Aria Voss");

    first->close();
    // The store drops the window some time after close, so the test waits; opening earlier could
    // still find the old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.store().editor_window(fixture.path().string()) == nullptr; }));
    fixture.open("Aria Voss");
    // Checks presence and not a new address, since a freed window's address may be used again.
    EXPECT_NE(fixture.store().editor_window(fixture.path().string()), nullptr);
}

TEST(LayoutEditorWindow, FitsSmallScreensWithItsTitleBarAndSaveReachable)
{
    for (const auto& screen : testing::SMALL_SCREENS) {
        SCOPED_TRACE(screen.name);
        // Must be set before the fixture opens a window and, being declared first, is undone after
        // the fixture is gone.
        const testing::ScopedScreenArea area(screen.area);
        LayoutEditorFixture fixture;
        auto& editor = fixture.open();
        testing::expect_fits(fixture.window(), screen.area, editor.findChild<QPushButton*>(QStringLiteral("save")));
    }
}

TEST(LayoutEditorWindow, StartsWithTheDefaultViewAndListsSectionsWithOpenCounts)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    EXPECT_EQ(editor.view(), View{});
    EXPECT_TRUE(editor.snap());
    EXPECT_FALSE(editor.show_closed());
    EXPECT_FALSE(editor.docked());
    EXPECT_EQ(editor.neocom().width, 48);
    // Each hint is open windows over all windows: Market and Finance has Wallet open and Market
    // closed, hence 1/2. Closed rows follow the open ones. The chat stack is a single row and
    // counts as one.
    EXPECT_EQ(list_lines(editor), (std::vector<std::string>{
                                      "# IN SPACE 4/4",
                                      "Drones",
                                      "Overview",
                                      "Probe scanner",
                                      "Selected item",
                                      "# NAVIGATION 0/1",
                                      "Locations (closed)",
                                      "# FLEET AND CHAT 1/1",
                                      "Corp chat · Local",
                                      "# INVENTORY AND STATION 2/2",
                                      "Fitting",
                                      "Ship cargo",
                                      "# MARKET AND FINANCE 1/2",
                                      "Wallet",
                                      "Market (closed)",
                                  }));
    // The window stored at x = 0 beside the Neocom on the left shows beside it.
    EXPECT_EQ(testing::entry_of(editor, "ActiveShipCargo").x, 48);
}

TEST(LayoutEditorWindow, AnUndecodableFileShowsTheFailureFaceAndRetryReadsAgain)
{
    LayoutEditorFixture fixture;
    // The valid bytes are encoded up front, so that they can replace the broken content later.
    const auto good = corvel_core::testing::settings_bytes(testing::layout_settings(testing::sample_windows()));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // editor opens the file.
    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc) << "not a settings file";
    auto& editor = fixture.open();
    ASSERT_EQ(editor.load_state().kind, editor::LoadState::Kind::Failed);
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("load-failed"))->isVisible());
    const auto error = editor.findChild<QLabel*>(QStringLiteral("load-error"))->text().toStdString();
    EXPECT_EQ(error, editor.load_state().error);
    // Only the start is fixed; what follows is the decoder's own message.
    EXPECT_TRUE(error.starts_with("Failed to decode settings file: ")) << error;

    // Written with an explicit size in binary mode, as the data may contain zero bytes or line-end
    // values.
    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    testing::click<ui::TextButton>(editor, QStringLiteral("retry"));
    // The retry finishes later, so the event loop has to run until the state changes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.load_state().kind == editor::LoadState::Kind::Loaded; }));
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("editor-face"))->isVisible());
    EXPECT_FALSE(editor.entries().empty());
}

} // namespace
} // namespace corvel::layout_editor
