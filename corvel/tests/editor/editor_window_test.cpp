#include "editor/editor_window.hpp"
#include "support/eventually.hpp"
#include "store/global_store.hpp"
#include "support/idle_store_jobs.hpp"
#include "support/qt_application.hpp"
#include "support/temp_dir.hpp"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace corvel {
namespace {

class EditorWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testing::qt_application();
        store::set_global_store(store_);
    }

    editor::EditorWindow& open(const std::string& path, const QString& title, QWidget* content = nullptr)
    {
        return editor::open_editor_window(path, [&] {
            ++built_;
            auto* window = new editor::EditorWindow(QSize(1280, 800), QSize(1040, 640), "icons/radar.svg");
            window->set_title(title);
            if (content != nullptr)
                window->set_content(content);
            return window;
        });
    }

    testing::TempDir dir_;
    store::Store store_{dir_.path(), corvel_core::Config{}, testing::idle_store_jobs()};
    int built_ = 0;
};

TEST_F(EditorWindows, OnePerPathUntilItIsClosed)
{
    auto& first = open("/a/core_user_1.dat", QStringLiteral("First"));
    EXPECT_EQ(&open("/a/core_user_1.dat", QStringLiteral("Second")), &first);
    EXPECT_EQ(built_, 1);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("First"));
    EXPECT_EQ(store_.editor_window("/a/core_user_1.dat"), &first);

    auto& other = open("/a/core_user_2.dat", QStringLiteral("Other"));
    EXPECT_NE(&other, &first);
    EXPECT_EQ(built_, 2);

    QPointer<QWidget> closed(&first);
    first.close();
    ASSERT_EVENTUALLY(closed.isNull()); // closing deletes the window
    auto& reopened = open("/a/core_user_1.dat", QStringLiteral("Second"));
    EXPECT_EQ(built_, 3);
    EXPECT_EQ(reopened.windowTitle(), QStringLiteral("Second"));
    EXPECT_EQ(store_.editor_window("/a/core_user_1.dat"), &reopened);
    reopened.close();
    other.close();
}

TEST_F(EditorWindows, SizesAndPlainTitle)
{
    auto& window = open("/a/core_user_3.dat", QStringLiteral("<b>Alt</b> & co"));
    EXPECT_EQ(window.size(), QSize(1280, 800));
    EXPECT_EQ(window.minimumSize(), QSize(1040, 640));
    auto* title = window.findChild<QLabel*>(QStringLiteral("editor-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Alt</b> & co"));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("toggle-theme")), nullptr);
    window.close();
}

TEST_F(EditorWindows, OpensWithTheFocusOnItsContentNotOnTheTitleBar)
{
    auto* content = new QWidget;
    content->setFocusPolicy(Qt::StrongFocus);
    auto& window = open("/a/core_user_4.dat", QStringLiteral("Focus"), content);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.focusWidget(), content);
    // The first Tab still reaches the title bar's buttons from there.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_NE(window.focusWidget(), content);
    window.close();
}

} // namespace
} // namespace corvel
