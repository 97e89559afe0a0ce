#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel/tests/testing/laid_out_apart.hpp"
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/tab_cycle.hpp"
#include "i18n/i18n.hpp"
#include "layout_editor/window_row.hpp"
#include "ui/focus_ring.hpp"
#include "ui/text_button.hpp"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace corvel::layout_editor {
namespace {

using testing::LayoutEditorFixture;

// The list's section headers and rows, top to bottom, as "# <title> <hint>" and row labels.
std::vector<std::string> list_lines(const LayoutEditor& editor)
{
    std::vector<std::string> lines;
    auto* content = editor.findChild<QWidget*>(QStringLiteral("window-list-content"));
    content->layout()->activate();
    // Kept rows stay where they were made among the children: the list's order is where they stand.
    std::vector<QWidget*> children;
    for (auto* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            children.push_back(child);
    std::ranges::stable_sort(children, {}, [](const QWidget* child) { return child->y(); });
    for (auto* child : children) {
        if (auto* row = qobject_cast<WindowRow*>(child)) {
            lines.push_back(row->model().label.toStdString() + (row->model().open ? "" : " (closed)"));
            continue;
        }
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
    auto* first = &fixture.window();
    EXPECT_EQ(first->windowTitle().toStdString(), "Window Layout — Aria Voss");
    EXPECT_EQ(first->size(), QSize(1360, 820));
    EXPECT_EQ(first->minimumSize(), QSize(1040, 600));
    EXPECT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Loaded);

    fixture.open("Someone else");
    EXPECT_EQ(&fixture.window(), first);
    EXPECT_EQ(first->windowTitle().toStdString(), "Window Layout — Aria Voss");

    first->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.store().editor_window(fixture.path().string()) == nullptr; }));
    fixture.open("Aria Voss");
    EXPECT_NE(fixture.store().editor_window(fixture.path().string()), nullptr);
}

TEST(LayoutEditorWindow, FitsSmallScreensWithItsTitleBarAndSaveReachable)
{
    for (const auto& screen : testing::SMALL_SCREENS) {
        SCOPED_TRACE(screen.name);
        const testing::ScopedScreenArea area(screen.area);
        LayoutEditorFixture fixture;
        auto& editor = fixture.open();
        testing::expect_fits(fixture.window(), screen.area, editor.findChild<QPushButton*>(QStringLiteral("save")));
    }
}

// At scale 2 a 1600 x 1000 screen is 800 x 500, below the editor's minimum: the side panes give way and the canvas
// toolbar takes two rows, and nothing is drawn over anything, in either language.
TEST(LayoutEditorWindow, ASmallLogicalScreenDrawsNoControlOverAnother)
{
    for (const char* locale : {"en", "zh-CN"}) {
        for (const QRect screen : {QRect(0, 0, 800, 500), QRect(0, 0, 1280, 680)}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(screen.width()));
            i18n::set_current_locale(locale);
            const testing::ScopedScreenArea area(screen);
            LayoutEditorFixture fixture;
            auto& editor = fixture.open();
            QApplication::processEvents();
            EXPECT_EQ(fixture.window().size(), screen.size());
            const auto& toolbar = *editor.findChild<QWidget*>(QStringLiteral("canvas-toolbar"));
            EXPECT_TRUE(editor.canvas().rect().contains(QRect(toolbar.pos(), toolbar.size())));
            testing::expect_nothing_over_anything(toolbar);
            testing::expect_nothing_over_anything(*editor.findChild<QWidget*>(QStringLiteral("layout-toolbar")));
        }
    }
    i18n::set_current_locale("en");
}

TEST(LayoutEditorWindow, StartsWithTheDefaultViewAndListsSectionsWithOpenCounts)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    EXPECT_EQ(editor.document().view(), View{});
    EXPECT_TRUE(editor.document().snap());
    EXPECT_FALSE(editor.document().show_closed());
    EXPECT_FALSE(editor.document().docked());
    EXPECT_EQ(editor.document().neocom().width, 48);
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
    const auto good = corvel_core::testing::settings_bytes(testing::layout_settings(testing::sample_windows()));
    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc) << "not a settings file";
    auto& editor = fixture.open();
    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("editor-load-failed"))->isVisible());
    auto& error_label = *editor.findChild<QLabel*>(QStringLiteral("load-failed-error"));
    const auto error = error_label.text().toStdString();
    EXPECT_EQ(error, editor.document().load_state().error);
    EXPECT_TRUE(error.starts_with("Failed to decode settings file: ")) << error;
    // The long error wraps and shows whole.
    QCoreApplication::processEvents();
    EXPECT_GE(error_label.height(), error_label.heightForWidth(error_label.width()));
    EXPECT_GT(error_label.height(), error_label.fontMetrics().height() * 3 / 2) << "two lines";

    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    testing::click<ui::TextButton>(editor, QStringLiteral("retry"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Loaded; }));
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("editor-face"))->isVisible());
    EXPECT_FALSE(editor.document().entries().empty());
}

// A named pipe where the file should be is refused at once: the editor shows why, not the loading face for good (an
// ordinary open of the pipe would wait for a writer that never comes).
TEST(LayoutEditorWindow, APipeInPlaceOfTheFileShowsTheFailureFace)
{
    LayoutEditorFixture fixture;
    std::filesystem::remove(fixture.path());
    const corvel_core::testing::NamedPipe pipe(fixture.path());
    if (pipe.absent())
        GTEST_SKIP() << "this system cannot make a named pipe at a file's name";

    auto& editor = fixture.open();

    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
    EXPECT_TRUE(editor.document().load_state().error.ends_with(": not a regular file"))
        << editor.document().load_state().error;
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("editor-load-failed"))->isVisible());
}

// The object names the focus visits, Tab after Tab from `first` until it comes back there; a location chip is
// named after its strip.
std::vector<std::string> tab_cycle(QWidget& first)
{
    std::vector<std::string> visited;
    for (const auto* focused : testing::tab_cycle(first)) {
        auto name = focused->objectName().toStdString();
        if (focused->parentWidget() != nullptr && focused->parentWidget()->objectName() == QStringLiteral("location"))
            name.insert(0, "location/");
        visited.push_back(name);
    }
    return visited;
}

bool ringed(QWidget& widget)
{
    const auto image = widget.grab().toImage();
    return image.pixelColor(1, image.height() / 2).rgb() == ui::focus_ring_colour().rgb();
}

// Title bar, the list's rows top to bottom, the canvas with its toolbar, the inspector's inputs and switches, then
// the save bar; each control once, each with its ring.
TEST(LayoutEditorWindow, TabVisitsEveryControlInReadingOrderWithItsRing)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    auto& window = fixture.window();
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // An edit, so that undo, reset and save take part; the selection shows the inspector's controls.
    const auto from = testing::window_centre(editor, "bytes:overview");
    testing::drag_on_canvas(editor, from, from + QPoint(-30, 10));
    EXPECT_FALSE(editor.canvas().ringed()) << "a press focuses the canvas without a ring";

    auto& theme = *window.findChild<QWidget*>(QStringLiteral("toggle-theme"));
    const auto cycle = tab_cycle(theme);
    const std::vector<std::string> in_order{
        "toggle-theme",
        "window-minimize",
        "window-maximize",
        "window-close",
        "list-bytes:droneview",
        "list-bytes:overview",
        "list-bytes:probeScannerWindow",
        "list-bytes:selecteditemview",
        "list-bytes:locations",
        "list-bytes:1",
        "list-bytes:fittingWnd",
        "list-bytes:ActiveShipCargo",
        "list-bytes:walletWindow",
        "list-bytes:market",
        "layout-canvas",
        "location/0",
        "location/1",
        "snap",
        "show-closed",
        "zoom-out",
        "zoom-in",
        "rect-X",
        "rect-Y",
        "rect-Width",
        "rect-Height",
        "flag-open",
        "flag-locked",
        "flag-minimized",
        "flag-compact",
        "flag-light",
        "undo",
        "reset",
        "save",
    };
    testing::expect_tab_order(cycle, in_order);

    // The rings of the controls this editor draws itself.
    auto& row = *editor.findChild<QWidget*>(QStringLiteral("list-bytes:market"));
    row.setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringed(row));
    QTest::keyClick(&row, Qt::Key_Space);
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:market"));
    QTest::keyClick(&row, Qt::Key_Tab);
    EXPECT_TRUE(editor.canvas().hasFocus());
    EXPECT_TRUE(editor.canvas().ringed());
    EXPECT_FALSE(ringed(row));

    // An undo from a row it replaces keeps the focus in the list, on the selected window's new row.
    ASSERT_TRUE(testing::entry_of(editor, "market").open == false);
    QTest::mouseClick(editor.findChild<QWidget*>(QStringLiteral("flag-open")), Qt::LeftButton);
    const QPointer<QWidget> opened_row = editor.findChild<QWidget*>(QStringLiteral("list-bytes:market"));
    opened_row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(testing::entry_of(editor, "market").open) << "the undo closed it again";
    auto* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("list-bytes:market"));
    EXPECT_NE(focused, opened_row.data()) << "the row of the closed window is a new one";
}

} // namespace
} // namespace corvel::layout_editor
