/*
 * Sends real key events to small windows and checks which of them act. EditorWindow binds undo,
 * redo and save to counters, so a test presses keys and then compares the counts. The window must
 * be active before the keys are sent, which is why activate comes first. The quit shortcut is
 * watched through a signal spy on the one action that the windows share.
 */
#include "actions/editor_keys.hpp"
#include "actions/global_actions.hpp"
#include "support/qt_application.hpp"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvel::actions {
namespace {

struct Counts {
    int undo = 0;
    int redo = 0;
    int save = 0;
    bool operator==(const Counts&) const = default;
};

// GoogleTest calls this to print a Counts when a comparison fails; without it the message would
// show raw bytes.
void PrintTo(const Counts& c, std::ostream* os)
{
    *os << "undo " << c.undo << ", redo " << c.redo << ", save " << c.save;
}

// An editor-like window carrying the layout editor's key context, with a text field and a button inside.
struct EditorWindow {
    // Parent of the field and the button, which it deletes with itself, so the raw pointers below
    // need no delete.
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Inspector"), &window);
    Counts counts;

    EditorWindow()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(button);
        button->setFocusPolicy(Qt::StrongFocus);
        attach_global_actions(window);
        // The callbacks hold this, so an EditorWindow has to stay where it was built: a copy's
        // keys would count in the original.
        bind_editor_keys(window, EditorKeyContext::LayoutEditor,
                         {[this] { ++counts.undo; }, [this] { ++counts.redo; }, [this] { ++counts.save; }});
    }
};

// The assertion returns from this helper only; the calling test records the failure but carries
// on.
void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void press_editor_keys(QWidget& target)
{
    QTest::keyClick(&target, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&target, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&target, Qt::Key_S, Qt::ControlModifier);
}

class KeyBindings : public ::testing::Test {
protected:
    // Qt needs its application object before any widget exists, and the fixture is built before
    // the test body creates one.
    KeyBindings() { (void)testing::qt_application(); }
};

TEST_F(KeyBindings, EditorKeysActOnceInsideTheEditorWindow)
{
    EditorWindow editor;
    activate(editor.window);
    editor.button->setFocus();
    press_editor_keys(*editor.button);
    // Two redos, because Ctrl+Shift+Z and Ctrl+Y both mean redo; a key that fired twice would
    // raise its count.
    EXPECT_EQ(editor.counts, (Counts{1, 2, 1}));
    EXPECT_EQ(editor.window.property("keyContext").toString(), QStringLiteral("LayoutEditor"));
}

TEST_F(KeyBindings, EditorKeysDoNothingInAWindowWithoutTheContext)
{
    EditorWindow editor;
    QWidget main_window;
    auto* button = new QPushButton(QStringLiteral("Copy"), &main_window);
    button->setFocusPolicy(Qt::StrongFocus);
    attach_global_actions(main_window);
    // Shown but not active, so the test also catches editor keys that would act across the whole
    // application.
    editor.window.show();
    activate(main_window);
    button->setFocus();
    press_editor_keys(*button);
    EXPECT_EQ(editor.counts, Counts{});
}

TEST_F(KeyBindings, AFocusedTextFieldKeepsItsUndoButCtrlSStillSaves)
{
    EditorWindow editor;
    activate(editor.window);
    editor.field->setFocus();
    QTest::keyClicks(editor.field, QStringLiteral("abc"));
    ASSERT_EQ(editor.field->text(), QStringLiteral("abc"));

    QTest::keyClick(editor.field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.field->text(), QString()) << "the field undid its own typing";
    QTest::keyClick(editor.field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.field->text(), QStringLiteral("abc"));
    EXPECT_EQ(editor.counts.undo, 0);
    EXPECT_EQ(editor.counts.redo, 0);

    QTest::keyClick(editor.field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(editor.counts.save, 1);
}

TEST_F(KeyBindings, CtrlQTriggersQuitFromEveryWindow)
{
    // The spy keeps counting over both windows: one press in the editor makes 1, one in the main
    // window makes 2.
    QSignalSpy quits(&quit_action(), &QAction::triggered);
    EditorWindow editor;
    activate(editor.window);
    QTest::keyClick(editor.field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);

    QWidget main_window;
    attach_global_actions(main_window);
    activate(main_window);
    QTest::keyClick(&main_window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 2);
}

} // namespace
} // namespace corvel::actions
