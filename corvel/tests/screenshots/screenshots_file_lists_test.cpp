#include "corvel/tests/testing/file_list_probe.hpp"
#include "corvel/tests/testing/file_lists_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "file_lists/file_row.hpp"
#include "file_lists/server_file_list.hpp"
#include "main_view/drag_preview.hpp"
#include "main_view/main_view.hpp"
#include "ui/list_row.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

// Pictures of Tranquility's file lists in the main window (a character source, two targets and the copy options,
// the list scrolled under a pinned header, an alias editor open), of that file row alone and of the drag chips, in
// both themes and both languages. Nothing is fetched from the network.
namespace corvel {
namespace {

using corvel_core::GameServer;
using corvel_core::SettingsKind;
using testing::FileListsTree;

class FileListScreenshots : public testing::ScreenshotTest {
protected:
    void SetUp() override
    {
        ScreenshotTest::SetUp();
        apply_look();
        tree_.emplace();
        tree_->open();
    }
    void TearDown() override
    {
        tree_.reset();
        ScreenshotTest::TearDown();
    }

    std::string path(const char* profile, SettingsKind kind, const char* id) const
    {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): SetUp made the tree
        return tree_->file(FileListsTree::TRANQUILITY, profile, kind, id);
    }
    static void click(const QWidget& root, const std::string& id)
    {
        auto* button = root.findChild<QWidget*>(QString::fromStdString(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        testing::run_queued_work();
    }

    std::optional<FileListsTree> tree_;
};

TEST_P(FileListScreenshots, TranquilityWithACopyUnderWayAndAnAliasEditorOpen)
{
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): SetUp made the tree
    auto& window = *tree_->window;
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): SetUp made the tree
    testing::FileListHost host(tree_->view(), GameServer::Tranquility, QSize(700, 620));
    const auto aria = path("Default", SettingsKind::Char, "91000001");
    click(host.list(), aria + ":source");
    click(host.list(), path("Default", SettingsKind::Char, "91000002") + ":target");
    click(host.list(), path("Default", SettingsKind::Char, "91000005") + ":target");
    const auto unnamed = path("main", SettingsKind::User, "1003");
    click(host.list(), "alias-edit-" + unnamed);
    QTest::keyClicks(host.list().row(unnamed)->alias_editor(), QStringLiteral(" hauler"));
    host.list().scroll_area().verticalScrollBar()->setValue(300);
    testing::run_queued_work();
    ASSERT_NE(host.list().pinned_header(), nullptr);
    testing::save_screenshot(window, file("main-window-tranquility"));
    testing::save_screenshot(*host.list().row(unnamed), file("file-row-alias-editor"));
    // Ticked and unticked copy groups side by side: each keeps its box, the labels in one column.
    auto* groups = window.findChild<QWidget*>(QStringLiteral("copy-groups"));
    ASSERT_NE(groups, nullptr);
    testing::save_screenshot(*groups, file("copy-groups"));
}

// A row whose menu is open: the pointer went from the row to the menu, and the row shows itself as it does without
// the pointer, its hover background and its alias pencil gone, beside the open menu.
TEST_P(FileListScreenshots, ARowWithItsMenuOpen)
{
    auto& window = *tree_->window;
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    testing::FileListHost host(tree_->view(), GameServer::Tranquility, QSize(700, 420));
    const auto account = path("Default", SettingsKind::User, "1002");
    auto* row = host.list().row(account);
    ASSERT_NE(row, nullptr);
    auto* menu_button = row->findChild<QWidget*>(QString::fromStdString(account + ":menu"));
    ASSERT_NE(menu_button, nullptr);
    // The offscreen platform sends no crossing events: the pointer's way is told by hand, up to the plain leaves
    // (no hover events) that the opening menu sends the widgets the pointer was over.
    const std::initializer_list<QWidget*> pointed_at{row, row->findChild<ui::ListRow*>(), menu_button};
    for (QWidget* under : pointed_at) {
        QEnterEvent entered(QPointF(4, 4), QPointF(4, 4), under->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(under, &entered);
    }
    testing::run_queued_work();
    QTest::mouseClick(menu_button, Qt::LeftButton);
    testing::run_queued_work();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QWidget* under : pointed_at) {
        QEvent left_for_menu(QEvent::Leave);
        QApplication::sendEvent(under, &left_for_menu);
    }
    testing::run_queued_work();
    testing::save_composed_screenshot(window, {menu}, file("file-row-menu-open"));
    testing::save_screenshot(*row, file("file-row-menu-open-row"));
    menu->close();
}

TEST_P(FileListScreenshots, DragChips)
{
    testing::FileListHost host(tree_->view(), GameServer::Tranquility, QSize(700, 620));
    const std::pair<const char*, std::string> rows[] = {
        {"drag-chip-character", path("Default", SettingsKind::Char, "91000001")},
        {"drag-chip-account", path("Default", SettingsKind::User, "1001")},
    };
    for (const auto& [what, file_path] : rows) {
        const auto payload = host.list().row(file_path)->drag_payload();
        main_view::DragPreview preview(payload.source, QPointF(12, 10), payload.portrait);
        // Over the window's background, as the drag shows it: with its shadow, and opaque where nothing composites.
        for (const bool composited : {true, false}) {
            const auto pixmap = preview.pixmap(composited);
            QImage shown(pixmap.size() + QSize(16, 16), QImage::Format_ARGB32);
            shown.fill(ui::theme().background);
            QPainter(&shown).drawPixmap(8, 8, pixmap);
            const auto shot = file((std::string(what) + (composited ? "" : "-opaque")).c_str());
            ASSERT_TRUE(shown.save(QString::fromStdString(shot.string()), "PNG")) << shot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, FileListScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
