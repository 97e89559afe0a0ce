// What a toast covered is shown again once it goes, as the window would draw it afresh: checked on the pixels the
// window shows, where a patch the toast left behind would stay.

#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/pointer_events.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "i18n/i18n.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "ui/toast_layer.hpp"
#include "ui/toasts.hpp"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace corvel::ui {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

TEST(ToastOverRows, WhatItCoveredIsShownAgainOnceItGoes)
{
    MainWindowOnTree fixture;
    const auto receiver = fixture.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                                                testing::receiver_settings());
    fixture.rescan();
    auto& window = fixture.window();
    // Three toasts reach down over the first rows.
    for (int i = 0; i < 3; ++i)
        toast(window, QStringLiteral("Share text copied"), QStringLiteral("2,048 characters are on the clipboard"));
    QCoreApplication::processEvents();
    auto* layer = window.findChild<QWidget*>(QStringLiteral("toast-layer"));
    ASSERT_NE(layer, nullptr);
    const QRect covered(layer->mapTo(&window, QPoint(0, 0)), layer->size());
    // The rows' "⋯" buttons end under the toast's left edge: the copy panel is narrower than a toast.
    bool covers_a_button = false;
    for (const auto* menu : window.findChildren<QWidget*>())
        if (menu->objectName().endsWith(QStringLiteral(".dat:menu")) && menu->isVisible())
            covers_a_button =
                covers_a_button || covered.intersects(QRect(menu->mapTo(&window, QPoint(0, 0)), menu->size()));
    ASSERT_TRUE(covers_a_button) << "the toast covers a row's button";

    // It goes while a dialog is open over the window.
    share::open_share_import_dialog(fixture.view(), fixture.record(receiver));
    QCoreApplication::processEvents();
    for (auto* shown_toast : window.findChildren<QFrame*>(QStringLiteral("toast")))
        ToastLayer::of(window).remove(*shown_toast);
    QCoreApplication::processEvents();
    QApplication::activeModalWidget()->close();
    QCoreApplication::processEvents();

    const auto shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const auto afresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), afresh.size());
    EXPECT_EQ(shown.copy(covered), afresh.copy(covered)) << "what the toasts covered is drawn again";
}

// Moves the pointer to `at` in `widget` and clicks there, as a player does.
void point_and_click(QWidget& widget, QPoint at)
{
    testing::move_pointer_through_window(widget, at);
    QTest::mouseClick(widget.window()->windowHandle(), Qt::LeftButton, {}, widget.mapTo(widget.window(), at));
}

// Clicks the item `label` of the menu the button `name` of `window` opens, the pointer going there as a player's
// does: over the row to its button, then into the menu. The menu taking the pointer leaves the row without a hover
// event.
void choose_from_row_menu(QWidget& window, const QString& name, const QString& label)
{
    auto* button = window.findChild<QWidget*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    point_and_click(*button, button->rect().center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* item = nullptr;
    for (auto* action : menu->actions())
        if (action->text() == label)
            item = action;
    ASSERT_NE(item, nullptr) << label.toStdString();
    point_and_click(*menu, menu->actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
}

// As a player met it: on a window of 1280 x 720, a share text copied from one account's dialog raises the toast over
// that account's row; the next account's menu opens and its import dialog opens from it while the toast shows; the
// toast goes while that dialog is open. Where the toast was, the window shows what it draws afresh, the row's
// highlight or its absence included, with the dialog open and once it is closed. The pointer left the first row for
// its menu, so the row has no highlight to keep: one drawn when the pointer came and never taken away left the
// window's background where the toast had been.
TEST(ToastOverRows, WhatItCoveredIsShownAgainAfterAMenuAndADialogOpenedWhileItShowed)
{
    MainWindowOnTree fixture;
    auto& window = fixture.window();
    window.setGeometry(0, 0, 1280, 720);
    QCoreApplication::processEvents();
    const auto row = [&](const char* id) {
        return QString::fromStdString(fixture.file("Default", SettingsKind::User, id).string());
    };
    const auto button = [&](const char* id) { return row(id) + QStringLiteral(":menu"); };

    choose_from_row_menu(window, button("100"), translate("actions.shareSettings"));
    auto* exporting = qobject_cast<share::ShareExportDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(exporting, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !std::holds_alternative<share::ExportLoading>(exporting->status()); }, 10000));
    auto* copy = exporting->findChild<QPushButton*>(QStringLiteral("share-copy"));
    ASSERT_NE(copy, nullptr);
    point_and_click(*copy, copy->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    auto* layer = window.findChild<QWidget*>(QStringLiteral("toast-layer"));
    ASSERT_NE(layer, nullptr);
    QCoreApplication::processEvents();
    const QRect covered(layer->mapTo(&window, QPoint(0, 0)), layer->size());
    ASSERT_FALSE(covered.isEmpty()) << "the toast shows";
    // The toast's place and both rows the pointer went over, each as a whole: a row drawn partly in one state and
    // partly in the other differs from itself drawn afresh in one of them.
    QRegion checked(covered);
    for (const auto* id : {"100", "101"}) {
        const auto* shown_row = window.findChild<QWidget*>(row(id));
        ASSERT_NE(shown_row, nullptr) << id;
        checked += QRect(shown_row->mapTo(&window, QPoint(0, 0)), shown_row->size());
    }

    choose_from_row_menu(window, button("101"), translate("actions.importShared"));
    auto* importing = QApplication::activeModalWidget();
    ASSERT_NE(importing, nullptr);
    QCoreApplication::processEvents();
    for (auto* shown_toast : window.findChildren<QFrame*>(QStringLiteral("toast")))
        ToastLayer::of(window).remove(*shown_toast);
    testing::run_queued_work();

    const auto expect_drawn_afresh = [&](const char* when) {
        const auto shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const auto afresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), afresh.size());
        QRect differ;
        for (const auto& part : checked)
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    if (shown.pixel(x, y) != afresh.pixel(x, y))
                        differ |= QRect(x, y, 1, 1);
        EXPECT_TRUE(differ.isEmpty()) << "the rows and what the toast covered are drawn as they are " << when << ": x "
                                      << differ.left() << ".." << differ.right() << ", y " << differ.top() << ".."
                                      << differ.bottom() << " shows " << std::hex << shown.pixel(differ.center())
                                      << " for " << afresh.pixel(differ.center());
    };
    expect_drawn_afresh("with the dialog open");
    importing->close();
    testing::run_queued_work();
    expect_drawn_afresh("once the dialog is closed");
}

} // namespace
} // namespace corvel::ui
