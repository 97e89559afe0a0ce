// What a toast covered is shown again once it goes, as the window would draw it afresh: checked on the pixels the
// window shows, where a patch the toast left behind would stay.

#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "share/share_import_dialog.hpp"
#include "ui/toast_layer.hpp"
#include "ui/toasts.hpp"

#include <QFrame>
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

} // namespace
} // namespace corvel::ui
