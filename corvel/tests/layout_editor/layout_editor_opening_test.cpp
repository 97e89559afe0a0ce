#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/first_frame.hpp"
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "editor/editor_face.hpp"
#include "layout_editor/window_list.hpp"
#include "layout_editor/window_row.hpp"
#include "layout_editor/window_sections.hpp"
#include "ui/option_chips.hpp"

#include <corvel_core/sections/window_layout.hpp>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace corvel::layout_editor {
namespace {

using testing::LayoutEditorFixture;
using testing::placed;
using testing::WindowSpec;

// 300 windows of no known kind (every third closed) and two that show at one location only.
std::vector<WindowSpec> many_windows()
{
    std::vector<WindowSpec> windows;
    for (int i = 0; i < 300; ++i) {
        auto window = placed("window" + std::to_string(i) + "Wnd", 48 + (i % 20) * 90, (i / 20) * 70, 240, 180);
        window.open = i % 3 != 0;
        windows.push_back(std::move(window));
    }
    windows.push_back(placed("overview", 1500, 100, 300, 500));
    windows.push_back(placed("lobbyWnd", 1500, 600, 300, 400));
    return windows;
}

std::vector<WindowRow*> built_rows(const QWidget& editor)
{
    std::vector<WindowRow*> rows;
    for (auto* row : editor.findChildren<WindowRow*>())
        if (!row->isHidden())
            rows.push_back(row);
    return rows;
}

// The ids of the list's rows in list order, as the document's sections give them.
std::vector<std::string> listed_ids(const LayoutEditor& editor)
{
    std::vector<std::string> ids;
    for (const auto& section : window_sections(editor.document().entries(), editor.document().docked()))
        for (const auto& row : section.rows)
            ids.push_back(row.id);
    return ids;
}

bool is_open(const LayoutEditor& editor, const std::string& id)
{
    const auto& entries = editor.document().entries();
    return std::ranges::find(entries, id, &corvel_core::WindowEntry::id)->open;
}

// Scrolls the list from its top to its end a view at a time and gives the ids of the rows seen, top to bottom.
std::vector<std::string> scrolled_through(WindowList& list)
{
    auto& bar = *list.verticalScrollBar();
    std::map<int, std::string> seen;
    for (int at = 0;; at += list.viewport()->height()) {
        bar.setValue(at);
        for (auto* row : list.widget()->findChildren<WindowRow*>())
            if (!row->isHidden() && row->visibleRegion().isEmpty() == false)
                seen[row->y()] = row->model().id;
        if (at >= bar.maximum())
            break;
    }
    bar.setValue(0);
    std::vector<std::string> ids;
    ids.reserve(seen.size());
    for (const auto& [y, id] : seen)
        ids.push_back(id);
    return ids;
}

// The editor's window shows its loading face in its first frame: nothing of the editor is built in the click. The
// panes come once that frame is out, and of the list only the rows in view.
TEST(LayoutEditorOpening, TheFirstFrameShowsTheLoadingFaceAndOnlyTheRowsInViewAreBuilt)
{
    LayoutEditorFixture fixture(testing::layout_settings(many_windows()));
    bool loading_shown = false;
    qsizetype rows = -1;
    const testing::FirstFrame first_frame(
        [](const QWidget& window) { return window.findChild<LayoutEditor*>() != nullptr; },
        [&](QWidget& window) {
            loading_shown = window.findChild<QWidget*>(QStringLiteral("editor-loading"))->isVisible();
            rows = window.findChildren<WindowRow*>().size();
        });

    open_layout_editor(fixture.store(), fixture.path().string(), "Alt");
    auto* window = fixture.store().editor_window(fixture.path().string());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("editor-loading"))->isVisible());
    EXPECT_EQ(window->findChild<LayoutCanvas*>(), nullptr);
    EXPECT_TRUE(window->findChildren<WindowRow*>().empty());

    auto& editor = fixture.open();
    ASSERT_TRUE(first_frame.painted());
    EXPECT_TRUE(loading_shown);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("editor-face"))->isVisible());
    const auto built = built_rows(editor).size();
    EXPECT_GT(built, 5u);
    EXPECT_LT(built, 60u) << "of 302";
    // The list has its full length from the start.
    auto& list = *editor.findChild<WindowList*>();
    EXPECT_GE(list.widget()->height(), 302 * built_rows(editor).front()->height());
}

// Rows never scrolled into view still select, take the keys, follow the location and save.
TEST(LayoutEditorOpening, RowsBuiltAsTheyScrollInSelectNavigateFollowTheLocationAndSave)
{
    LayoutEditorFixture fixture(testing::layout_settings(many_windows()), false);
    auto& editor = fixture.open();
    auto& list = *editor.findChild<WindowList*>();
    EXPECT_EQ(scrolled_through(list), listed_ids(editor)) << "every row, in order, once scrolled to";

    // Picked on the canvas or the inspector before its row exists: the row comes selected.
    const auto ids = listed_ids(editor);
    const auto& last = ids.back();
    editor.document().select_window(last, is_open(editor, last));
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    auto* last_row = list.row(last);
    ASSERT_NE(last_row, nullptr);
    EXPECT_TRUE(last_row->selected());
    // A click on a row built by the scroll selects it.
    auto* other = list.row(ids[ids.size() - 3]);
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(editor.document().selected(), ids[ids.size() - 3]);
    EXPECT_FALSE(last_row->selected());

    // Tab walks down the rows, building those it reaches; Space selects.
    list.verticalScrollBar()->setValue(0);
    list.row(ids.front())->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i <= 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), "list-" + ids[i]) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(editor.document().selected(), ids[60]);

    // Docked: the list follows the location, every row of it reachable.
    auto* location = editor.canvas().findChild<ui::ChipStrip*>(QStringLiteral("location"));
    testing::click<QPushButton>(*location, QStringLiteral("1"));
    ASSERT_TRUE(editor.document().docked());
    const auto docked = listed_ids(editor);
    ASSERT_NE(docked, ids);
    EXPECT_EQ(scrolled_through(list), docked);

    // A window whose row was never built is locked and saved with the rest.
    const auto& far = docked[docked.size() - 2];
    editor.document().select_window(far, is_open(editor, far));
    testing::click<QWidget>(editor, QStringLiteral("flag-locked"));
    testing::click<QPushButton>(editor, QStringLiteral("save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.document().saving(); }));
    tasks::wait_for_write_jobs();
    const auto saved = corvel_core::read_window_layout(fixture.path());
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->windows.size(), 302u);
    const auto found = std::ranges::find(saved->windows, far, &corvel_core::WindowEntry::id);
    ASSERT_NE(found, saved->windows.end());
    EXPECT_TRUE(found->locked);
}

} // namespace
} // namespace corvel::layout_editor
