#include "main_view/drag_preview.hpp"
#include "file_lists/file_row.hpp"
#include "main_view/main_view.hpp"
#include "file_lists/server_file_list.hpp"
#include "support/file_list_probe.hpp"
#include "support/file_lists_tree.hpp"
#include "support/screenshots.hpp"
#include "ui/theme.hpp"

#include <QImage>
#include <QLineEdit>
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
        return tree_->file(FileListsTree::TRANQUILITY, profile, kind, id);
    }
    static void click(const QWidget& root, const std::string& id)
    {
        auto* button = root.findChild<QWidget*>(QString::fromStdString(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(10);
    }

    std::optional<FileListsTree> tree_;
};

TEST_P(FileListScreenshots, TranquilityWithACopyUnderWayAndAnAliasEditorOpen)
{
    auto& window = *tree_->window;
    testing::FileListHost host(tree_->view(), GameServer::Tranquility, QSize(700, 620));
    const auto aria = path("Default", SettingsKind::Char, "91000001");
    click(host.list(), aria + ":source");
    click(host.list(), path("Default", SettingsKind::Char, "91000002") + ":target");
    click(host.list(), path("Default", SettingsKind::Char, "91000005") + ":target");
    const auto unnamed = path("main", SettingsKind::User, "1003");
    click(host.list(), "alias-edit-" + unnamed);
    QTest::keyClicks(host.list().row(unnamed)->alias_editor(), QStringLiteral(" hauler"));
    host.list().scroll_area().verticalScrollBar()->setValue(300);
    QTest::qWait(10);
    ASSERT_NE(host.list().pinned_header(), nullptr);
    testing::save_screenshot(window, file("main-window-tranquility"));
    testing::save_screenshot(*host.list().row(unnamed), file("file-row-alias-editor"));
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
        main_window::DragPreview preview(payload.source, QPointF(12, 10), payload.portrait);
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
