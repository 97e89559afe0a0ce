/*
 * Drives a real editor window with mouse and key events and checks that the canvas, the
 * inspector's inputs and switches, and the buttons all act on one document and its undo history. A
 * test opens the editor through the fixture, selects a window by clicking it on the canvas, edits
 * it, then compares the document's entry with what the widgets show. Selection comes first because
 * the inspector edits the selected window. Tests that depend on keyboard focus also activate the
 * top-level window before they begin.
 */
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "ui/switch.hpp"
#include "ui/text_button.hpp"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace corvel::layout_editor {
namespace {

using testing::entry_of;
using testing::LayoutEditorFixture;
using testing::window_centre;

// Qt delivers focus changes only within the active window, so tests that check focus or leave an
// input call this first. A failed wait ends this helper, not the test that called it.
void activate(QWidget& window)
{
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Selects `name` by a click on its canvas rectangle (focusing the canvas).
void select_on_canvas(LayoutEditor& editor, const std::string& name)
{
    QTest::mouseClick(&editor.canvas(), Qt::LeftButton, {}, window_centre(editor, "bytes:" + name));
}

// Sends real key presses, so the input passes through every partial text: "1234" arrives as an
// empty text, "1", "12", "123" and "1234". The keys go straight to the input without giving it the
// focus; a test that needs a real focus change must click or focus it itself.
void type_into(LayoutEditor& editor, RectField field, const QString& text)
{
    auto& input = editor.inspector().geometry_input(field);
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_Backspace);
    QTest::keyClicks(&input, text);
}

// Replaces the input's text in one edit, as a paste does.
void paste_into(LayoutEditor& editor, RectField field, const QString& text)
{
    auto& input = editor.inspector().geometry_input(field);
    QApplication::clipboard()->setText(text);
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
}

// Looks the button up by its object name through the common base class, so it serves tool buttons
// and push buttons alike. The name must exist in the editor, as the result is used without a null
// check.
bool enabled(const LayoutEditor& editor, const char* name)
{
    return editor.findChild<QAbstractButton*>(QString::fromLatin1(name))->isEnabled();
}

// Walks one drag back and forth through each way to undo and redo, then does the same with Reset.
// The sample's overview starts at x 1500, which is the value every undo must bring back.
TEST(LayoutEditorEdits, UndoAndRedoByKeysAndButtonsFollowTheHistory)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    activate(fixture.window());
    auto* badge = editor.findChild<QWidget*>(QStringLiteral("unsaved-marker"));
    for (const auto* name : {"undo", "redo", "reset", "save"})
        EXPECT_FALSE(enabled(editor, name)) << name;
    EXPECT_FALSE(badge->isVisible());
    // Undo with nothing to undo changes nothing.
    QTest::keyClick(&editor.canvas(), Qt::Key_Z, Qt::ControlModifier);
    // Entries equal to the saved list are what an untouched document looks like, so this also
    // catches an undo that altered something other than the overview.
    EXPECT_EQ(editor.document().entries(), editor.document().saved());

    const auto from = window_centre(editor, "bytes:overview");
    testing::drag_on_canvas(editor, from, from + QPoint(-30, 10));
    // A copy, so it still holds the dragged position after the undo and redo steps below change
    // the document.
    const auto moved = entry_of(editor, "overview");
    EXPECT_TRUE(enabled(editor, "undo"));
    EXPECT_TRUE(enabled(editor, "reset"));
    EXPECT_TRUE(enabled(editor, "save"));
    EXPECT_TRUE(badge->isVisible());

    QTest::keyClick(&editor.canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(entry_of(editor, "overview").x, 1500);
    // Undoing to the saved state counts as having nothing to save, even though the redo list is
    // not empty.
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(enabled(editor, "save"));
    EXPECT_TRUE(enabled(editor, "redo"));
    // Ctrl+Shift+Z and Ctrl+Y, a few lines below, are both accepted as redo.
    QTest::keyClick(&editor.canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(entry_of(editor, "overview"), moved);
    testing::click<QToolButton>(editor, QStringLiteral("undo"));
    EXPECT_EQ(entry_of(editor, "overview").x, 1500);
    QTest::keyClick(&editor.canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(entry_of(editor, "overview"), moved);
    testing::click<QToolButton>(editor, QStringLiteral("undo"));
    testing::click<QToolButton>(editor, QStringLiteral("redo"));
    EXPECT_EQ(entry_of(editor, "overview"), moved);

    // Reset is one undoable step back to the saved layout. Pressed from the keyboard, it hands the focus to the
    // canvas as it disables itself.
    auto* reset = editor.findChild<QPushButton*>(QStringLiteral("reset"));
    // Space presses a button that has the keyboard, and the focus check below means something only
    // if the focus started here.
    reset->setFocus(Qt::TabFocusReason);
    QTest::keyClick(reset, Qt::Key_Space);
    EXPECT_EQ(editor.document().entries(), editor.document().saved());
    EXPECT_FALSE(enabled(editor, "reset"));
    EXPECT_EQ(QApplication::focusWidget(), &editor.canvas());
    testing::click<QToolButton>(editor, QStringLiteral("undo"));
    EXPECT_EQ(entry_of(editor, "overview"), moved);

    // A new edit after an undo empties the redo list.
    testing::click<QToolButton>(editor, QStringLiteral("undo"));
    EXPECT_TRUE(enabled(editor, "redo"));
    // Editing a different window shows that the history is shared: the undone drag belonged to the
    // overview, yet a drag of the droneview discards it.
    select_on_canvas(editor, "droneview");
    testing::drag_on_canvas(editor, window_centre(editor, "bytes:droneview"),
                            window_centre(editor, "bytes:droneview") + QPoint(-40, 0));
    EXPECT_FALSE(enabled(editor, "redo"));
}

// Covers the step from text to stored number: what is accepted, what is refused, how it is
// limited, and how one typing run is grouped in the history.
TEST(LayoutEditorEdits, TypingIntoAnInputIsOneUndoStepAndOnlyIntegersAreTaken)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    select_on_canvas(editor, "overview");
    type_into(editor, RectField::X, QStringLiteral("1234"));
    EXPECT_EQ(entry_of(editor, "overview").x, 1234);
    // Clearing the field and typing four digits are five changes of text but must leave one step,
    // so a single undo goes from 1234 straight to 1500.
    EXPECT_EQ(editor.document().history().undo_entries().size(), 1u);
    editor.document().undo();
    EXPECT_EQ(entry_of(editor, "overview").x, 1500);
    EXPECT_EQ(editor.inspector().geometry_input(RectField::X).text(), QStringLiteral("1500"));

    // A text that is no integer keeps the last value and marks the field with the error border.
    struct Case {
        const char* text;
        std::int64_t y;
        bool marked;
    };
    // The cases run in order on one field, so a refused text expects the value left by the last
    // accepted one: 42, then 15, then -20, which the three refused texts keep. Spaces around a
    // number and a leading plus are accepted; a space between digits is not.
    const Case cases[] = {{" 42 ", 42, false}, {"+15", 15, false}, {"-20", -20, false},
                          {"4 2", -20, true},  {"abc", -20, true}, {"-", -20, true}};
    auto& y_input = editor.inspector().geometry_input(RectField::Y);
    for (const auto& c : cases) {
        // Pasting matters here. Typed key by key, "4 2" would pass through "4", a valid integer,
        // and the kept value would become 4 instead of -20.
        paste_into(editor, RectField::Y, QString::fromLatin1(c.text));
        EXPECT_EQ(entry_of(editor, "overview").y, c.y) << c.text;
        EXPECT_EQ(y_input.property("invalid").toBool(), c.marked) << c.text;
    }
    // Left with such a text, the field shows the kept value again.
    activate(fixture.window());
    y_input.setFocus(Qt::TabFocusReason);
    paste_into(editor, RectField::Y, QStringLiteral("4 2"));
    editor.canvas().setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(y_input.text(), QStringLiteral("-20"));
    EXPECT_FALSE(y_input.property("invalid").toBool());
    EXPECT_EQ(entry_of(editor, "overview").y, -20);
    // The document raises the width to its minimum of 100 at once, while the field keeps the typed
    // 50 so that typing is not disturbed. The height has its own minimum: 10 becomes 40.
    type_into(editor, RectField::Width, QStringLiteral("50"));
    EXPECT_EQ(entry_of(editor, "overview").width, 100);
    EXPECT_EQ(editor.inspector().geometry_input(RectField::Width).text(), QStringLiteral("50"));
    type_into(editor, RectField::Height, QStringLiteral("10"));
    EXPECT_EQ(entry_of(editor, "overview").height, 40);

    // The container's edit reaches the windows stacked in it.
    select_on_canvas(editor, "1");
    type_into(editor, RectField::Width, QStringLiteral("640"));
    EXPECT_EQ(entry_of(editor, "chatchannel_local").width, 640);
    EXPECT_EQ(entry_of(editor, "chatchannel_corp").width, 640);
}

// Once an input is left, by Tab or by a click into another input, the window has the value the input shows: a
// width typed below the minimum shows the minimum, and a text that is no integer of 64 bits goes back to the value
// from before the edit began, with no undo step left for it.
TEST(LayoutEditorEdits, ALeftInputShowsTheValueTheWindowHas)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    activate(fixture.window());
    select_on_canvas(editor, "overview");
    // The table below relies on this start value: 400 is what a refused text falls back to and
    // what tells a changed case from an unchanged one.
    ASSERT_EQ(entry_of(editor, "overview").width, 400);
    auto& width = editor.inspector().geometry_input(RectField::Width);
    auto& other = editor.inspector().geometry_input(RectField::X);
    // Partial texts make these cases harder than they look. "5x" passes through "5", which is a
    // valid width raised to 100, yet leaving must bring back 400. The twenty nines fit 64 bits up
    // to the eighteenth digit and fail after that. "+640" stays as typed because it already reads
    // as the stored value.
    const struct {
        const char* text;
        std::int64_t kept;
        const char* shown;
    } cases[] = {
        {"50", 100, "100"}, {"+640", 640, "+640"}, {"99999999999999999999", 400, "400"},
        {"5x", 400, "400"}, {"", 400, "400"},
    };
    for (const bool by_tab : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (by_tab ? " left by Tab" : " left by a click"));
            const auto steps = editor.document().history().undo_entries().size();
            // A click gives the input the real focus, so that the Tab or the second click below is
            // a true departure from it.
            QTest::mouseClick(&width, Qt::LeftButton);
            type_into(editor, RectField::Width, QString::fromLatin1(c.text));
            if (by_tab)
                QTest::keyClick(&width, Qt::Key_Tab);
            else
                QTest::mouseClick(&other, Qt::LeftButton);
            ASSERT_FALSE(width.hasFocus());
            EXPECT_EQ(entry_of(editor, "overview").width, c.kept);
            EXPECT_EQ(width.text(), QString::fromLatin1(c.shown));
            EXPECT_FALSE(width.property("invalid").toBool());
            const bool changed = c.kept != 400;
            // Compares exact counts, so a step left over from a valid partial text such as the "5"
            // of "5x" fails the test. An accepted width adds one step, however many keys it took.
            EXPECT_EQ(editor.document().history().undo_entries().size(), steps + (changed ? 1 : 0));
            // Puts the width back to 400, so each case starts from the same value. A refused text
            // has no step, and an undo there would take back something else or nothing.
            if (changed)
                editor.document().undo();
        }
    }
}

// Two histories meet in one key: the input's own text undo and the document's steps. The input's
// goes first, and the document's is reached only when the input has nothing left.
TEST(LayoutEditorEdits, UndoKeysInAnInputUndoItsTextFirstThenTheEditorsSteps)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    activate(fixture.window());
    select_on_canvas(editor, "overview");
    auto& x = editor.inspector().geometry_input(RectField::X);
    x.setFocus();

    // Typing undone by the input itself leaves no step behind that would undo nothing.
    type_into(editor, RectField::X, QStringLiteral("1234"));
    ASSERT_EQ(entry_of(editor, "overview").x, 1234);
    // How many key presses the line edit groups into one of its undo steps is Qt's choice, so the
    // loop asks the input instead of counting.
    while (x.isUndoAvailable())
        QTest::keyClick(&x, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(x.text(), QStringLiteral("1500"));
    EXPECT_EQ(entry_of(editor, "overview").x, 1500);
    EXPECT_TRUE(editor.document().history().undo_entries().empty());

    // A drag rewrites the input; with nothing of its own to undo, the keys in it undo and redo the drag.
    select_on_canvas(editor, "overview");
    const auto from = window_centre(editor, "bytes:overview");
    testing::drag_on_canvas(editor, from, from + QPoint(-30, 10));
    const auto moved = entry_of(editor, "overview");
    x.setFocus();
    // Setting a line edit's text from code clears its own undo history, which is why the drag
    // leaves none. Without this precondition the next Ctrl+Z would go to the text and not to the
    // drag.
    ASSERT_FALSE(x.isUndoAvailable());
    QTest::keyClick(&x, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(entry_of(editor, "overview").x, 1500);
    EXPECT_EQ(x.text(), QStringLiteral("1500"));
    QTest::keyClick(&x, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(entry_of(editor, "overview"), moved);
    EXPECT_TRUE(x.hasFocus());
}

// A flag that is unset in the file shows as off, so the first click must store true and not merely
// clear the value. The switches are clicked in table order, and the undo at the end depends on
// that order.
TEST(LayoutEditorEdits, SwitchesStoreTheOppositeOfWhatTheyShow)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    select_on_canvas(editor, "overview");
    struct Case {
        const char* id;
        bool shown;
    };
    // overview: open, not locked, not minimized, compact unset (default false), light background unset.
    const Case cases[] = {{"flag-open", true},
                          {"flag-locked", false},
                          {"flag-minimized", false},
                          {"flag-compact", false},
                          {"flag-light", false}};
    for (const auto& c : cases) {
        auto* toggle = editor.findChild<ui::Switch*>(QString::fromLatin1(c.id));
        ASSERT_NE(toggle, nullptr) << c.id;
        EXPECT_EQ(toggle->isChecked(), c.shown) << c.id;
        // Taken anew for each switch, since every click must add exactly one step to those of the
        // switches before it.
        const auto before = editor.document().history().undo_entries().size();
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->isChecked(), !c.shown) << c.id;
        EXPECT_EQ(editor.document().history().undo_entries().size(), before + 1) << c.id;
    }
    const auto& overview = entry_of(editor, "overview");
    EXPECT_FALSE(overview.open);
    EXPECT_TRUE(overview.locked);
    EXPECT_TRUE(overview.minimized);
    EXPECT_EQ(overview.compact, std::optional<bool>(true));
    EXPECT_EQ(overview.light_background, std::optional<bool>(true));
    // Takes back only the last click, that on flag-light. The value must return to unset and not
    // to false, as those are different contents for the file; the selection survives the undo.
    editor.document().undo();
    EXPECT_EQ(entry_of(editor, "overview").light_background, std::nullopt);
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:overview"));
}

// Checks the parts of the inspector that come and go with the selection: the hint when nothing is
// selected, the tab section of a container, and the note about a different screen.
TEST(LayoutEditorEdits, InspectorShowsTabsAndTheOtherScreenNote)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    auto* inspector = editor.findChild<QWidget*>(QStringLiteral("inspector"));
    EXPECT_TRUE(inspector->findChild<QLabel*>(QStringLiteral("no-selection"))->isVisible());

    select_on_canvas(editor, "1");
    auto* label = inspector->findChild<QLabel*>(QStringLiteral("window-label"));
    EXPECT_EQ(label->text().toStdString(), "Corp chat · Local");
    EXPECT_EQ(inspector->findChild<QLabel*>(QStringLiteral("window-base-name"))->text(), QStringLiteral("1"));
    QCoreApplication::processEvents();
    // The tab heading and its count are found by their text. The search also returns hidden
    // labels, so only the visible ones are collected; otherwise a section that is present but not
    // shown would pass.
    std::vector<std::string> texts;
    for (const auto* text : inspector->findChildren<QLabel*>())
        if (text->isVisible())
            texts.push_back(text->text().toStdString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TABS"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
    // The same label is used for both selections, so the inspector has to show and hide it, not
    // create a new one each time.
    auto* note = inspector->findChild<QLabel*>(QStringLiteral("other-screen"));
    EXPECT_FALSE(note->isVisible());

    select_on_canvas(editor, "walletWindow");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), "Saved on a 2560 × 1440 screen.");
}

TEST(LayoutEditorEdits, NoOtherScreenNoteForAWindowWithoutARecordedScreen)
{
    auto windows = testing::sample_windows();
    // Added at the end before the removal below, so index 6 still points at the sample's own
    // market and one market is left in the list. The two zeros at the end are the screen size,
    // here not recorded.
    windows.push_back(testing::placed("market", 400, 400, 300, 300, 0, 0));
    windows.erase(windows.begin() + 6); // the closed market of the sample
    LayoutEditorFixture fixture(testing::layout_settings(windows));
    auto& editor = fixture.open();
    select_on_canvas(editor, "market");
    EXPECT_FALSE(editor.findChild<QLabel*>(QStringLiteral("other-screen"))->isVisible());
}

} // namespace
} // namespace corvel::layout_editor
