/*
 * Sends key chords to real, shown windows and counts what they set off: undo, redo and save
 * through callbacks bound to an editor window, Quit through a signal spy on the action that
 * quit_action() returns. The fixture makes the application and installs the quit rules before a
 * test body builds its first widget. A test then shows a window, waits until it is active, gives
 * one widget the focus and presses keys on it; without an active window neither focus nor
 * shortcuts would work. The Quit tests also check that the application was asked to exit.
 */
#include "actions/editor_keys.hpp"
#include "actions/global_actions.hpp"
#include "corvel/tests/testing/exit_requests.hpp"
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "dialogs/modal_dialog.hpp"
#include "ui/popover.hpp"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvel::actions {
namespace {

// Compared as a whole, so a key that ran the wrong callback fails the test as surely as one that
// ran none.
struct Counts {
    int undo = 0;
    int redo = 0;
    int save = 0;
    bool operator==(const Counts&) const = default;
};

// Found by GoogleTest through the namespace of Counts; a failed comparison then reads "undo 1,
// redo 2, save 1" instead of raw bytes.
void PrintTo(const Counts& c, std::ostream* os)
{
    *os << "undo " << c.undo << ", redo " << c.redo << ", save " << c.save;
}

// An editor-like window carrying the layout editor's key context, with a text field and a button inside.
struct EditorWindow {
    // Declared first because the field and the button take its address as their parent; it also
    // deletes them, so the two pointers need no clean-up.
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
        // The callbacks hold `this`, so the struct must stay where it was built; its QWidget
        // member already rules out copying and moving.
        bind_editor_keys(window, EditorKeyContext::LayoutEditor,
                         {[this] { ++counts.undo; }, [this] { ++counts.redo; }, [this] { ++counts.save; }});
    }
};

// A failed assertion returns from this helper only: the calling test counts as failed but runs on.
void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Two of the four chords mean redo, Ctrl+Shift+Z and Ctrl+Y, so one call in a bound window gives
// undo 1, redo 2, save 1.
void press_editor_keys(QWidget& target)
{
    QTest::keyClick(&target, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&target, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&target, Qt::Key_S, Qt::ControlModifier);
}

class KeyBindings : public ::testing::Test {
protected:
    // Runs anew for each test, so install_quit_rules() may be called several times in one process,
    // while the Quit tests still expect exactly one trigger per key press.
    KeyBindings()
    {
        (void)testing::qt_application();
        install_quit_rules();
    }
};

TEST_F(KeyBindings, EditorKeysActOnceInsideTheEditorWindow)
{
    EditorWindow editor;
    activate(editor.window);
    editor.button->setFocus();
    press_editor_keys(*editor.button);
    EXPECT_EQ(editor.counts, (Counts{1, 2, 1}));
    EXPECT_EQ(editor.window.property("keyContext").toString(), QStringLiteral("LayoutEditor"));
}

TEST_F(KeyBindings, EditorKeysDoNothingInAWindowWithoutTheContext)
{
    EditorWindow editor;
    QWidget main_window;
    auto* button = new QPushButton(QStringLiteral("Copy"), &main_window);
    button->setFocusPolicy(Qt::StrongFocus);
    // The bound window is on screen too but not active, so the zero counts show that its keys
    // belong to that window and not to the whole application.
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
    // Without this check the empty text expected after the undo would also be found if the typing
    // had never arrived.
    ASSERT_EQ(editor.field->text(), QStringLiteral("abc"));

    QTest::keyClick(editor.field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.field->text(), QString()) << "the field undid its own typing";
    QTest::keyClick(editor.field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.field->text(), QStringLiteral("abc"));
    EXPECT_EQ(editor.counts.undo, 0);
    EXPECT_EQ(editor.counts.redo, 0);

    // A line edit has no use of its own for Ctrl+S, so the key gets past it to the window's
    // binding.
    QTest::keyClick(editor.field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(editor.counts.save, 1);
}

TEST_F(KeyBindings, CtrlQTriggersQuitFromEveryWindowDialogAndPopover)
{
    // Each case opens only its own windows: an unblocked window elsewhere would carry the binding for them all.
    struct Case {
        const char* name;
        bool editor_below; // the dialog sits over an editor window, else over the main window
        bool dialog;
        bool popover; // opened from a button of the dialog
    };
    const Case cases[] = {
        {"main window", false, false, false},
        {"editor window", true, false, false},
        {"modal dialog over the main window", false, true, false},
        {"modal dialog over an editor window", true, true, false},
        {"popover inside a modal dialog", false, true, true},
    };
    for (const auto& [name, editor_below, with_dialog, with_popover] : cases) {
        // Made afresh in each pass, so the count starts at zero; the windows go at the end of the
        // pass, and a dialog goes with the window it has as parent.
        QSignalSpy quits(&quit_action(), &QAction::triggered);
        EditorWindow editor;
        QWidget main_window;
        auto* copy = new QPushButton(QStringLiteral("Copy"), &main_window);
        copy->setFocusPolicy(Qt::StrongFocus);
        QWidget& below = editor_below ? editor.window : main_window;
        activate(below);
        // The cast gives both arms a common type, which QLineEdit* and QPushButton* lack.
        QWidget* target = editor_below ? static_cast<QWidget*>(editor.field) : copy;
        target->setFocus();
        if (with_dialog) {
            auto* dialog = new QDialog(&below);
            dialogs::make_modal_dialog(*dialog, QStringLiteral("Confirm"), 320);
            auto* column = new QVBoxLayout(dialog);
            auto* confirm = new QPushButton(QStringLiteral("Confirm"), dialog);
            auto* options = new QPushButton(QStringLiteral("Options"), dialog);
            column->addWidget(confirm);
            column->addWidget(options);
            // open() returns at once, unlike exec(), so the test can go on pressing keys while the
            // dialog is modal.
            dialog->open();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << name;
            ASSERT_TRUE(QApplication::activeModalWidget() == dialog) << name;
            confirm->setFocus();
            target = confirm;
            if (with_popover) {
                auto* field = new QLineEdit;
                auto* popover = new ui::Popover(QStringLiteral("options"), *options, field);
                popover->open();
                ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << name;
                field->setFocus();
                target = field;
            }
        }
        // The spy shows that the key reached the action once, the exit request that the action had
        // its effect.
        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits.count(), 1) << name;
        EXPECT_TRUE(testing::take_exit_request()) << name << ": Quit asks the application to exit";
    }
}

TEST_F(KeyBindings, CtrlQTriggersQuitInTheLayoutEditorWithItsOwnKeysBound)
{
    testing::LayoutEditorFixture fixture;
    fixture.open();
    auto& window = fixture.window();
    activate(window);
    // Whichever text field is found first will do: the test needs the focus in a field of the real
    // editor.
    auto* focused = window.findChild<QLineEdit*>();
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    QSignalSpy quits(&quit_action(), &QAction::triggered);
    QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);
    EXPECT_TRUE(testing::take_exit_request()) << "Quit asks the application to exit";
}

TEST_F(KeyBindings, QuitIsNotListedInTheMenusItsBindingFollows)
{
    QWidget main_window;
    activate(main_window);
    // A QMenu shows the actions added to it as entries, so binding Quit by adding it to the menu
    // would put a second row beside "Rename".
    QMenu menu(&main_window);
    menu.addAction(QStringLiteral("Rename"));
    menu.popup(main_window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_TRUE(main_window.actions().contains(&quit_action()));
}

} // namespace
} // namespace corvel::actions
