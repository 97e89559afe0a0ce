// The formation inspector on a real editor window: typing, stepping and scrubbing coordinates, the range menus,
// filling, a formation of more than eight probes, the balance line, probe selection and hover, and the sections'
// collapse.

#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/formation_editor_widgets.hpp"
#include "corvel/tests/testing/ink.hpp"
#include "formation_editor/units.hpp"
#include "ui/number_field.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>

namespace corvel::formation_editor {
namespace {

using corvel_core::StoredFormation;
using testing::child;
using testing::click;
using testing::METRES_PER_AU;
using testing::type_into;

// A stored formation of probes given in km and AU.
StoredFormation in_km(const std::string& name, const std::vector<Probe>& probes)
{
    // Probe positions in these tests are in km and ranges in AU, while the stored form holds
    // metres for both, so the conversion happens here and the tests compare plain editor units.
    return formation_to_stored({name, probes}, 0);
}

// Probes that all sit at 0, 0, 0 make any coordinate a test changes stand out. The default range
// of 32 AU is one of the standard menu ranges, so it adds no entry of its own to a range menu.
std::vector<Probe> at_origin(std::size_t count, double range = 32)
{
    return std::vector<Probe>(count, Probe{0, 0, 0, range});
}

// The N/S, W/E or U/D input of probe `probe` (columns in that order).
QLineEdit& field(const FormationEditor& editor, std::size_t probe, std::size_t column)
{
    // Screen order differs from the order in Probe: column 0 edits z, column 1 edits x and column
    // 2 edits y, while Probe is written x, y, z, range. Expected values below depend on this
    // mapping.
    return testing::probe_input(editor, probe, column);
}

// A pointer move over `input` with `modifiers` held, as the press's grab delivers it.
void move_over(QLineEdit& input, int x, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The y is the middle of the field, so only x varies between moves, and x is what the scrub
    // tests measure.
    const QPointF at(x, input.height() / 2.0);
    // A move names no button as its cause, hence Qt::NoButton; the buttons still held go in the
    // next argument. The modifiers are passed per move because a scrub reads them at each move and
    // not only at the press.
    QMouseEvent move(QEvent::MouseMove, at, input.mapToGlobal(at), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(&input, &move);
}

// Keeps the menu's own order, so a comparison with a list also checks how the entries are sorted.
QStringList labels_of(const QMenu& menu)
{
    QStringList labels;
    for (const auto* action : menu.actions())
        labels << action->text();
    return labels;
}

// Returns a list rather than one label, so a comparison fails both when no entry is checked and
// when more than one is.
QStringList checked_of(const QMenu& menu)
{
    QStringList checked;
    for (const auto* action : menu.actions())
        if (action->isChecked())
            checked << action->text();
    return checked;
}

// Adds nothing to the shared fixture; it gives these tests their own suite name, and open() and
// account() come from the base.
class FormationInspectorTest : public testing::FormationEditorFixture {};

// Follows typed text through the document to the file. The parser takes units with or without a
// space, reads a bare number as km and drops a comma as a digit separator, so "1,5" is 15 and not
// 1.5, and "500m" is 0.5 km.
TEST_F(FormationInspectorTest, TypedDistancesAreSavedInMetresAfterABackup)
{
    const auto path = account("100", {in_km("Typed", at_origin(5))});
    // Must be read before the editor saves, since the last check compares the backup's content
    // with it.
    const auto before = testing::formations_on_disk(path);
    auto& editor = open(path);
    type_into(field(editor, 0, 0), QStringLiteral("2 au"));
    type_into(field(editor, 0, 1), QStringLiteral("500m"));
    type_into(field(editor, 0, 2), QStringLiteral("1,5"));
    type_into(field(editor, 1, 0), QStringLiteral("1e3km"));
    const auto& probes = editor.document().formations()[0].probes;
    EXPECT_EQ(probes[0], (Probe{0.5, 15, 2 * AU_KM, 32}));
    EXPECT_EQ(probes[1].z, 1000.0);

    click(editor, "save");
    // Saving runs outside the click, so the file may only be read once the document reports it is
    // done and the write jobs have drained; an earlier read could still see the old content.
    ASSERT_EVENTUALLY(!editor.document().saving());
    tasks::wait_for_write_jobs();
    const auto saved = testing::formations_on_disk(path);
    ASSERT_EQ(saved.size(), 1u);
    // Every length is scaled to metres: 0.5 km becomes 500, 15 km becomes 15000, and 2 AU of
    // 149597870.7 km each become 299195741400. The range goes from AU to metres too.
    EXPECT_EQ(saved[0].probes[0], (corvel_core::Probe{500, 15000, 299195741400, 32 * METRES_PER_AU}));
    EXPECT_EQ(saved[0].probes[1].z, 1000000.0);
    const auto backups = testing::backups_of(path);
    // One save makes exactly one backup, and it must hold the formations as they were before the
    // edit, not the ones just written.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].filename().string().starts_with("pre-formation-edit_"));
    EXPECT_EQ(testing::formations_on_disk(backups[0]), before);
}

// How the focus leaves a field: by the keyboard, or by a click into another field.
enum class Leave { Tab, Click };

// The key goes to the field itself, the click to the other one, so `other` is unused for Tab. The
// ASSERT at the end only returns from this helper; a failure is recorded, but the calling test
// goes on.
void leave(QLineEdit& field, Leave how, QLineEdit& other)
{
    if (how == Leave::Tab)
        QTest::keyClick(&field, Qt::Key_Tab);
    else
        QTest::mouseClick(&other, Qt::LeftButton);
    ASSERT_FALSE(field.hasFocus());
}

// Each keystroke is stored while its text parses and fits ("1e400" passes 1e40 on its way; 1e16 km lies beyond any
// system, and its labels would run off the 3-D view), and the field is marked while it does not. Once left, the field
// keeps only what it shows: the text's value, else the value from before the edit began, with no undo step left for it.
TEST_F(FormationInspectorTest, ALeftFieldKeepsTheValueItShows)
{
    auto& editor = open(account("100", {in_km("Typed", {{250, 0, 0, 32}, {0, 0, 0, 32}})}));
    // Column 1 is x, the one coordinate that starts at 250. The other field belongs to the second
    // probe, so clicking it cannot disturb the value under test.
    auto& typed = field(editor, 0, 1);
    auto& other = field(editor, 1, 0);
    // Several texts pass valid values while being typed: "12x" stores 1 and then 12 before the x
    // breaks it, yet leaving must bring back 250 and not 12. A valid text stays as typed, so "2
    // au" is not rewritten in km.
    const struct {
        const char* text;
        bool marked;
        double kept;
        const char* shown;
    } cases[] = {
        {"1e400", true, 250, "250"},      {"1e16", true, 250, "250"},         {"12x", true, 250, "250"},
        {"", true, 250, "250"},           {"2 au", false, 2 * AU_KM, "2 au"}, {"-0.5 km", false, -0.5, "-0.5 km"},
        {"-1e15", false, -1e15, "-1e15"},
    };
    for (const auto how : {Leave::Tab, Leave::Click}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (how == Leave::Tab ? " left by Tab" : " left by a click"));
            // Counted anew for each case, before the click, so the later check sees just the steps
            // this one edit left behind.
            const auto steps = editor.document().history().undo_entries().size();
            QTest::mouseClick(&typed, Qt::LeftButton);
            typed.selectAll();
            // Clearing first makes the empty text a state of its own, which the "" case then
            // leaves the field in; for the others the typed characters start from nothing rather
            // than being added to "250".
            QTest::keyClick(&typed, Qt::Key_Backspace);
            QTest::keyClicks(&typed, QString::fromUtf8(c.text));
            EXPECT_EQ(typed.property("invalid").toBool(), c.marked);
            leave(typed, how, other);
            EXPECT_EQ(editor.document().formations()[0].probes[0].x, c.kept);
            EXPECT_EQ(typed.text(), QString::fromUtf8(c.shown));
            EXPECT_FALSE(typed.property("invalid").toBool());
            // The value 250 doubles as the sign that a case was rejected. A kept edit must leave
            // one step however many keystrokes it took, and a rejected one none; the undo below
            // restores 250 for the next case.
            const bool changed = c.kept != 250;
            EXPECT_EQ(editor.document().history().undo_entries().size(), steps + (changed ? 1 : 0));
            if (changed)
                editor.document().undo();
        }
    }
}

// The table fixes the step sizes: 50 km plain, 500 with Shift and 5 with Alt. Shift wins when both
// are held, and Ctrl changes nothing. The result is rounded as well, so 0.0004 stepped up must
// give exactly 50 and not 50.0004.
TEST_F(FormationInspectorTest, UpAndDownStepAFieldAndOtherKeysType)
{
    auto& editor = open(account("100", {in_km("Steps", at_origin(3))}));
    auto& west_east = field(editor, 2, 1);
    const struct {
        const char* start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double expected;
    } cases[] = {
        {"100", Qt::Key_Up, Qt::NoModifier, 150},      {"100", Qt::Key_Up, Qt::ShiftModifier, 600},
        {"100", Qt::Key_Up, Qt::AltModifier, 105},     {"100", Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier, 600},
        {"100", Qt::Key_Up, Qt::ControlModifier, 150}, {"100", Qt::Key_Down, Qt::NoModifier, 50},
        {"0", Qt::Key_Down, Qt::AltModifier, -5},      {"0.0004", Qt::Key_Up, Qt::NoModifier, 50},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(std::string(step.start) + " key " + std::to_string(step.key));
        type_into(west_east, QString::fromUtf8(step.start));
        // Read back from the document rather than taken from the table, so the undo check compares
        // with what the typing really stored.
        const auto typed = editor.document().formations()[0].probes[2].x;
        QTest::keyClick(&west_east, step.key, step.modifiers);
        EXPECT_EQ(editor.document().formations()[0].probes[2].x, step.expected);
        EXPECT_EQ(west_east.text(), format_number(step.expected));
        editor.document().undo();
        // The step must be an undo entry separate from the typing before it. Were the two merged,
        // one undo would go back past the typed number.
        EXPECT_EQ(editor.document().formations()[0].probes[2].x, typed);
    }
    type_into(west_east, QStringLiteral("100"));
    // The cursor stands after "100" here, so the 7 is appended and the field reads 1007.
    QTest::keyClick(&west_east, Qt::Key_7);
    EXPECT_EQ(editor.document().formations()[0].probes[2].x, 1007.0) << "other keys reach the input";

    // Up in a row without a probe changes no value.
    const auto before = editor.document().formations();
    // The formation has three probes, so row 6 has a field but no probe behind it. The handler
    // must not index past the probes, and comparing all formations shows that nothing was added
    // either.
    QTest::keyClick(&field(editor, 6, 0), Qt::Key_Up);
    EXPECT_EQ(editor.document().formations(), before);
}

TEST_F(FormationInspectorTest, AWideNumberShowsItsLeadingDigitsWhenItsFieldHasNoFocus)
{
    auto& editor = open(account("100", {in_km("Far", {{224396806.05, 0, 0, 32}, {0, 0, 0, 32}})}));
    auto& wide = field(editor, 0, 1);
    ASSERT_EQ(wide.text(), QStringLiteral("224396806.05"));
    // Guards the test's own premise: with a font or layout in which the number fits, the checks
    // below would pass without proving anything.
    ASSERT_GT(wide.fontMetrics().horizontalAdvance(wide.text()), wide.contentsRect().width())
        << "the field must be too narrow for the number to show the fault";
    // A cursor position of 0 alone does not prove what is drawn, so the cursor's rectangle is
    // checked too: it must lie within about two characters of the left edge, which holds only when
    // the text is scrolled to its start.
    const auto shows_the_start = [&] {
        return wide.cursorPosition() == 0 &&
               wide.inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < wide.fontMetrics().averageCharWidth() * 2;
    };
    EXPECT_TRUE(shows_the_start()) << "after the load";

    // Typed, stepped or scrubbed, the field goes back to its start once the focus leaves it.
    wide.setFocus();
    // End scrolls the field to its last digits, so the later check can only pass if losing the
    // focus scrolls it back.
    QTest::keyClick(&wide, Qt::Key_End);
    QTest::keyClick(&wide, Qt::Key_Up);
    EXPECT_EQ(wide.text(), QStringLiteral("224396856.05"));
    field(editor, 1, 0).setFocus();
    EXPECT_TRUE(shows_the_start()) << "after the focus left";

    // A step in another field rewrites every field; the one without focus still shows its start.
    QTest::keyClick(&field(editor, 1, 0), Qt::Key_Up);
    EXPECT_TRUE(shows_the_start()) << "after a rewrite";
}

// Every number field of the inspector (the probes' coordinates and the tools' settings) draws a value wider than
// itself cut with "…" while it has no focus, never a shorter number; with the focus it holds the whole value.
TEST_F(FormationInspectorTest, AValueTooWideForItsFieldIsCutWithAnEllipsis)
{
    auto& editor = open(account("100", {in_km("Far", {{1e15, -99.999, 0, 32}, {224396806.05, 0, 0, 32}})}));
    click(editor, "section-3");
    // Move's distance and the pattern's spread in view, Scale's factor and Rotate's degrees behind their chips.
    QTest::mouseClick(child(editor, "transform-tool").findChild<QPushButton*>(QStringLiteral("3")), Qt::LeftButton);
    // The text is typed into fields that are hidden as well; the loop below skips those after
    // checking their type, and measures only the visible ones.
    for (const char* tool : {"scale-factor", "rotate-degrees", "move-distance", "pattern-spread"})
        type_into(testing::tool_field(editor, tool), QStringLiteral("100000000000000"));
    // The focus is parked in the name input, the one line edit the loop leaves out, so each number
    // field is examined in its unfocused state.
    testing::name_input(editor).setFocus();
    QApplication::processEvents();
    int cut = 0;
    // Searching the whole window instead of a list of names means a number field added later is
    // covered too, and a plain QLineEdit used for one fails the type check.
    for (auto* input : editor.window()->findChildren<QLineEdit*>()) {
        if (input == &testing::name_input(editor))
            continue;
        SCOPED_TRACE(input->objectName().toStdString());
        auto* field = qobject_cast<ui::NumberField*>(input);
        ASSERT_NE(field, nullptr) << "a number field that cuts its value says so";
        if (!field->isVisible())
            continue;
        const auto shown = field->shown_text();
        const auto& metrics = field->fontMetrics();
        // Measures the full text, not the shown one, since this width decides whether a cut is
        // needed at all.
        const int advance = metrics.horizontalAdvance(field->text());
        // Text up to half the field's width must be shown whole, and text wider than the field
        // must be cut. Between the two limits nothing is asserted about the shown text, so the
        // test does not depend on the field's exact margins.
        if (advance <= field->contentsRect().width() / 2) {
            EXPECT_EQ(shown, field->text());
        }
        if (advance <= field->contentsRect().width())
            continue;
        ++cut;
        // The character is the ellipsis. What stands before it must be a true beginning of the
        // value, so a rounded or reformatted number would fail even if it looked plausible.
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(field->text().startsWith(shown.chopped(1))) << shown.toStdString();
        // Drawn within the field, its last glyph not cut by its edge.
        const auto picture = field->grab().toImage();
        // The background colour is sampled from a pixel near the top at mid-width, and the
        // measured area is inset at the top, bottom and right so that the frame is not taken for
        // text.
        const auto ink = testing::ink_span(picture, field->contentsRect().adjusted(0, 4, -2, -4),
                                           picture.pixelColor(field->width() / 2, 3), 60);
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.right, field->width() - 3);
    }
    // Keeps the loop from passing without having tested a cut: if no field were too narrow, all
    // the checks after the width test would be skipped.
    EXPECT_GE(cut, 2) << "1e15 km and 224396806.05 km at the least";

    auto& north = field(editor, 0, 0);
    north.setFocus();
    EXPECT_EQ(static_cast<ui::NumberField&>(north).shown_text(), north.text()) << "with the focus, the whole value";
}

TEST_F(FormationInspectorTest, UndoKeysInAFieldUndoItsTextFirstThenItsSteps)
{
    auto& editor = open(account("100", {in_km("Steps", at_origin(3))}));
    auto& north = field(editor, 1, 0);
    type_into(north, QStringLiteral("100"));
    // Taken after the typing, so it already counts that step; the later checks compare with this
    // level.
    const auto typed_steps = editor.document().history().undo_entries().size();

    // A step rewrites the field, which then has nothing of its own to undo: the keys in it take the step back
    // and forth, the focus staying in the field.
    const struct {
        // Starting from 100, the presses go to 150, back to 100, forth to 150, back to 100, and
        // forth again with Ctrl+Shift+Z as the second redo key.
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double z;
    } presses[] = {
        {Qt::Key_Up, Qt::NoModifier, 150},
        {Qt::Key_Z, Qt::ControlModifier, 100},
        {Qt::Key_Y, Qt::ControlModifier, 150},
        {Qt::Key_Z, Qt::ControlModifier, 100},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 150},
    };
    for (const auto& press : presses) {
        QTest::keyClick(&north, press.key, press.modifiers);
        EXPECT_EQ(editor.document().formations()[0].probes[1].z, press.z) << press.key << " " << press.modifiers;
        EXPECT_EQ(north.text(), format_number(press.z));
        EXPECT_TRUE(north.hasFocus());
    }

    // Typing undone by the field itself leaves no step behind that would undo nothing.
    editor.document().undo();
    ASSERT_EQ(editor.document().history().undo_entries().size(), typed_steps);
    north.selectAll();
    QTest::keyClicks(&north, QStringLiteral("2500"));
    ASSERT_EQ(editor.document().formations()[0].probes[1].z, 2500);
    // The four keystrokes store 2, 25, 250 and 2500 in turn but must share one undo step.
    ASSERT_EQ(editor.document().history().undo_entries().size(), typed_steps + 1);
    // Loops because QLineEdit decides how many edits one undo takes back. It stops when the
    // field's own history is used up, so no key press goes on to the document's history and takes
    // back an older step.
    while (north.isUndoAvailable())
        QTest::keyClick(&north, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(north.text(), QStringLiteral("100"));
    EXPECT_EQ(editor.document().formations()[0].probes[1].z, 100);
    EXPECT_EQ(editor.document().history().undo_entries().size(), typed_steps);
}

// Each case starts at 100 and drags 3 pixels, from x 20 to 23. With Alt a pixel is worth 1 km,
// giving 103; with Alt and Shift 100 km, giving 400; with no key 10 km, giving 130. Alt is needed
// only at the press, and the keys held during the move set the scale.
TEST_F(FormationInspectorTest, AnAltDragScrubsAsOneUndoStep)
{
    auto& editor = open(account("100", {in_km("Scrub", {{0, 0, 100, 32}, {0, 0, 0, 32}})}));
    auto& north = field(editor, 0, 0);
    const struct {
        Qt::KeyboardModifiers during;
        double expected;
    } cases[] = {{Qt::AltModifier, 103}, {Qt::AltModifier | Qt::ShiftModifier, 400}, {Qt::NoModifier, 130}};
    for (const auto& scrub : cases) {
        SCOPED_TRACE(scrub.expected);
        const auto steps = editor.document().history().undo_entries().size();
        QTest::mousePress(&north, Qt::LeftButton, Qt::AltModifier, QPoint(20, 5));
        EXPECT_EQ(editor.document().selected_probe(), 0u);
        move_over(north, 21, Qt::LeftButton, scrub.during);
        // A second move in the same drag shows that the value follows the distance from the press
        // and that both moves end up in one undo step.
        move_over(north, 23, Qt::LeftButton, scrub.during);
        EXPECT_EQ(editor.document().formations()[0].probes[0].z, scrub.expected);
        EXPECT_EQ(north.text(), format_number(scrub.expected));
        QTest::mouseRelease(&north, Qt::LeftButton, scrub.during, QPoint(23, 5));
        // std::monostate is the state in which no drag is running.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(editor.drag()));
        EXPECT_EQ(editor.document().history().undo_entries().size(), steps + 1) << "one step for the whole scrub";
        editor.document().undo();
        EXPECT_EQ(editor.document().formations()[0].probes[0].z, 100.0);
    }

    // A scrub back to where it started is no step; a press without Alt is the input's own.
    const auto steps = editor.document().history().undo_entries().size();
    // Goes 10 pixels out and back, so the value passes 110 and ends at 100 again. The step must be
    // judged by the end result, not by whether something changed on the way.
    QTest::mousePress(&north, Qt::LeftButton, Qt::AltModifier, QPoint(20, 5));
    move_over(north, 30, Qt::LeftButton, Qt::AltModifier);
    move_over(north, 20, Qt::LeftButton, Qt::AltModifier);
    QTest::mouseRelease(&north, Qt::LeftButton, Qt::AltModifier, QPoint(20, 5));
    EXPECT_EQ(editor.document().history().undo_entries().size(), steps);
    QTest::mouseClick(&field(editor, 1, 0), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(editor.drag()));
    // The click was in the second probe's row, so a field that selected its probe would give 1
    // here; 0 is left from the scrubs, whose press does select.
    EXPECT_EQ(editor.document().selected_probe(), 0u) << "a click in a field leaves the selection";
}

// Any button may start a scrub, here the right one. Two pixels with Alt give 102.
TEST_F(FormationInspectorTest, AScrubEndsOnTheReleaseOfTheButtonThatBeganIt)
{
    auto& editor = open(account("100", {in_km("Scrub", {{0, 0, 100, 32}})}));
    auto& north = field(editor, 0, 0);
    const auto steps = editor.document().history().undo_entries().size();
    QTest::mousePress(&north, Qt::RightButton, Qt::AltModifier, QPoint(20, 5));
    move_over(north, 22, Qt::RightButton, Qt::AltModifier);
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, 102.0);

    // Another button's release leaves the scrub running.
    QMouseEvent left_up(QEvent::MouseButtonRelease, QPointF(22, 5), north.mapToGlobal(QPointF(22, 5)), Qt::LeftButton,
                        Qt::RightButton, Qt::AltModifier);
    QApplication::sendEvent(&north, &left_up);
    EXPECT_TRUE(std::holds_alternative<ScrubDrag>(editor.drag()));

    QTest::mouseRelease(&north, Qt::RightButton, Qt::AltModifier, QPoint(22, 5));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(editor.drag()));
    EXPECT_EQ(editor.document().history().undo_entries().size(), steps + 1);
    // At x 40 a scrub still running from the press at 20 would give 120.
    move_over(north, 40, Qt::NoButton, Qt::AltModifier);
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, 102.0) << "no value follows the pointer after the release";
}

// Nine rows are taller than the menu's 280 px: it scrolls, and the row the keyboard reaches is in view.
TEST_F(FormationInspectorTest, ALongRangeMenuScrollsToTheKeyboardsRow)
{
    // The kit's style sheet with its row padding, and a text size at which nine rows are taller than the menu in any
    // font (each row is at least a line of text high); the next tests go without them.
    const QFont font = QApplication::font();
    const QFont menu_font = QApplication::font("QMenu");
    ui::init_kit();
    ui::Theme::instance().apply(ui::ThemeMode::Light);
    QFont large = QApplication::font("QMenu");
    // In whole numbers 280 / 9 is 31, and 8 more makes 39 pixels. Nine rows of at least that
    // height need 351 pixels, well over the 280 the menu may take.
    large.setPixelSize(280 / 9 + 8);
    QApplication::setFont(large, "QMenu");
    // Application-wide settings outlive a test, so they are restored by a scope guard, which also
    // runs when an ASSERT returns early.
    const auto unstyled = qScopeGuard([font, menu_font] {
        qApp->setStyleSheet(QString());
        QApplication::setFont(font);
        QApplication::setFont(menu_font, "QMenu");
    });
    // A range of 3 AU is not a standard one, so the menu gets its ninth row; with a standard range
    // it would have only eight.
    auto& editor = open(account("100", {in_km("Ranges", {{0, 0, 0, 3}})}));
    auto& menu = testing::open_menu(editor, "range-0");
    EXPECT_LE(menu.height(), 280);
    // The whole row must lie inside the menu, so one cut by the edge counts as out of view. The
    // cast is needed because actionGeometry takes a non-const pointer.
    const auto in_view = [&menu](const QAction* action) {
        return menu.rect().contains(menu.actionGeometry(const_cast<QAction*>(action)));
    };
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 9);
    EXPECT_TRUE(in_view(actions.front()));
    EXPECT_FALSE(in_view(actions.back())) << "the last rows start below the visible part";
    const auto marked = [&menu](const char* name) { return menu.findChild<QLabel*>(name)->isVisible(); };
    EXPECT_TRUE(marked("menu-more-below"));
    EXPECT_FALSE(marked("menu-more-above"));
    // No row is active at first, so the first Down reaches the first row and the ninth the last
    // one. Each row must be scrolled into view as it becomes active.
    for (int row = 0; row < actions.size(); ++row) {
        QTest::keyClick(&menu, Qt::Key_Down);
        ASSERT_NE(menu.activeAction(), nullptr);
        EXPECT_TRUE(in_view(menu.activeAction())) << menu.activeAction()->text().toStdString();
    }
    EXPECT_EQ(menu.activeAction(), actions.back());
    // Wrapping also scrolls back to the top, which is the starting position the wheel part below
    // needs.
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.activeAction(), actions.front()) << "the keyboard wraps around as in any menu";
    EXPECT_TRUE(in_view(actions.front()));
    EXPECT_FALSE(in_view(actions.back()));

    // A notch of the wheel scrolls a row: as many as the rows below take.
    for (int notch = 0; notch < actions.size() && !in_view(actions.back()); ++notch) {
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
        QWheelEvent down(QPointF(10, 10), menu.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&menu, &down);
    }
    EXPECT_TRUE(in_view(actions.back())) << "the wheel scrolls the rows";
    EXPECT_FALSE(in_view(actions.front()));
    EXPECT_FALSE(marked("menu-more-below"));
    EXPECT_TRUE(marked("menu-more-above"));
    menu.close();
}

TEST_F(FormationInspectorTest, RangeMenusOfferTheStandardRangesAndTheProbesOwn)
{
    auto& editor = open(account("100", {in_km("Ranges", {{0, 0, 0, 3}, {0, 0, 0, 32}})}));
    EXPECT_EQ(child<QPushButton>(editor, "range-0").text(), QStringLiteral("3"));
    auto& own = testing::open_menu(editor, "range-0");
    EXPECT_EQ(labels_of(own),
              (QStringList{"0.25 AU", "0.5 AU", "1 AU", "2 AU", "3 AU", "4 AU", "8 AU", "16 AU", "32 AU"}));
    EXPECT_EQ(checked_of(own), QStringList{"3 AU"});
    // Item numbers count the rows of the menu as shown. With 3 AU sorted in as number 4, item 6 is
    // 8 AU; in a menu of only the eight standard ranges, item 6 would be 16 AU.
    testing::item(own, "range-item-6").trigger();
    // Triggering an action from code does not close its menu as a click would, so the test closes
    // it itself.
    own.close();
    EXPECT_EQ(editor.document().formations()[0].probes[0].range, 8.0);
    EXPECT_EQ(child<QPushButton>(editor, "range-0").text(), QStringLiteral("8"));

    auto& standard = testing::open_menu(editor, "range-1");
    // The second probe's 32 AU is already a standard range and must not be listed twice.
    EXPECT_EQ(labels_of(standard).size(), 8);
    EXPECT_EQ(checked_of(standard), QStringList{"32 AU"});
    standard.close();

    auto& all = testing::open_menu(editor, "all-ranges");
    EXPECT_EQ(labels_of(all).size(), 8);
    EXPECT_TRUE(checked_of(all).isEmpty());
    testing::item(all, "range-item-7").trigger();
    all.close();
    EXPECT_EQ(editor.document().formations()[0].probes, (std::vector<Probe>{{0, 0, 0, 32}, {0, 0, 0, 32}}));
    auto& shared = testing::open_menu(editor, "all-ranges");
    EXPECT_TRUE(checked_of(shared).isEmpty()) << "even when every probe has the same range";
    shared.close();
    // The change to all ranges is one step: a single undo returns the first probe to the 8 AU
    // picked before it, not to the 3 AU it was loaded with.
    editor.document().undo();
    EXPECT_EQ(editor.document().formations()[0].probes[0].range, 8.0);

    // The pattern's range is a tool setting: no undo step.
    click(editor, "section-3");
    const auto steps = editor.document().history().undo_entries().size();
    // This menu has no extra row, so item 4 is 4 AU, after 0.25, 0.5, 1 and 2.
    testing::pick(editor, "pattern-range", "range-item-4");
    EXPECT_EQ(editor.choices().pattern_range, 4.0);
    EXPECT_EQ(child<QPushButton>(editor, "pattern-range").text(), QStringLiteral("4 AU"));
    EXPECT_EQ(editor.document().history().undo_entries().size(), steps);
    auto& pattern = testing::open_menu(editor, "pattern-range");
    EXPECT_EQ(labels_of(pattern).size(), 8);
    EXPECT_EQ(checked_of(pattern), QStringList{"4 AU"});
    pattern.close();
}

TEST_F(FormationInspectorTest, FillTopsUpToEightAndTheNoteCounts)
{
    auto& editor =
        open(account("100", {in_km("Five", {{1, 2, 3, 4}, {0, 0, 0, 8}, {0, 0, 0, 8}, {0, 0, 0, 8}, {0, 0, 0, 8}}),
                             in_km("Empty", {})}));
    EXPECT_TRUE(child(editor, "fewer-probes").isVisible());
    EXPECT_EQ(child<QLabel>(editor, "fewer-probes-text").text(),
              QStringLiteral("5 of 8 probes. Custom formations launch all 8."));
    EXPECT_EQ(child<QPushButton>(editor, "fill-probes").text(), QStringLiteral("Add 3 missing"));
    EXPECT_TRUE(child(editor, "probe-row-4").isVisible());
    EXPECT_FALSE(child(editor, "probe-row-5").isVisible());
    click(editor, "fill-probes");
    auto expected = editor.document().saved()[0].probes;
    // New probes sit at the origin and take the range of the first probe. The first has 4 AU and
    // the other four 8, so the expected value tells this apart from copying the last or the most
    // common range.
    expected.resize(8, Probe{0, 0, 0, 4});
    EXPECT_EQ(editor.document().formations()[0].probes, expected);
    EXPECT_TRUE(child(editor, "probe-row-7").isVisible());
    EXPECT_FALSE(child(editor, "fewer-probes").isVisible());

    editor.document().select_formation(1);
    EXPECT_EQ(child<QPushButton>(editor, "fill-probes").text(), QStringLiteral("Add 8 missing"));
    EXPECT_FALSE(child(editor, "probe-row-0").isVisible());
    // With no probes there is nothing to set, and the pick must not be remembered: the fill that
    // follows uses 32 AU, the default when there is no first probe, and not the 0.25 AU picked
    // here.
    testing::pick(editor, "all-ranges", "range-item-0");
    EXPECT_TRUE(editor.document().formations()[1].probes.empty());
    click(editor, "fill-probes");
    EXPECT_EQ(editor.document().formations()[1].probes, at_origin(8, 32));
}

TEST_F(FormationInspectorTest, AFormationOfNineProbesShowsEightRowsAndKeepsTheNinth)
{
    auto probes = at_origin(9, 2);
    // The ninth probe differs from the rest in position and range, so losing it or overwriting it
    // by mistake would show.
    probes[8] = {7, 8, 9, 4};
    const auto path = account("100", {in_km("Nine", probes)});
    auto& editor = open(path);
    ASSERT_EQ(editor.document().formations()[0].probes.size(), 9u);
    EXPECT_TRUE(child(editor, "probe-row-7").isVisible());
    // Searched directly because the helper returns a reference and so cannot express that a widget
    // is absent.
    EXPECT_EQ(editor.window()->findChild<QWidget*>(QStringLiteral("probe-row-8")), nullptr);
    EXPECT_FALSE(child(editor, "fewer-probes").isVisible());
    type_into(field(editor, 7, 1), QStringLiteral("5"));
    click(editor, "fill-probes"); // full: nothing added
    EXPECT_EQ(editor.document().formations()[0].probes.size(), 9u);
    click(editor, "balance"); // the last probe is the counterweight of the eight before it
    // The first eight sum to x 5 and zero elsewhere, so the ninth moves from 7, 8, 9 to -5, 0, 0,
    // which brings the total to zero. Its range of 4 stays.
    EXPECT_EQ(editor.document().formations()[0].probes[8], (Probe{-5, 0, 0, 4}));

    click(editor, "save");
    ASSERT_EVENTUALLY(!editor.document().saving());
    tasks::wait_for_write_jobs();
    const auto saved = testing::formations_on_disk(path);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved[0].probes.size(), 9u);
    EXPECT_EQ(saved[0].probes[7].x, 5000.0);
    EXPECT_EQ(saved[0].probes[8].x, -5000.0);
}

// The shift is the distance of the probes' mean from the origin, rounded to whole km, and half a
// km rounds up. So 0.5 reads as 1 km and 0.499 as balanced; 0.6 and 0.4 have a mean of 0.5, and
// 1000 and -1000 cancel out. No probes at all count as balanced.
TEST_F(FormationInspectorTest, TheBalanceLineShowsTheShiftAtLaunch)
{
    const struct {
        const char* name;
        std::vector<Probe> probes;
        const char* status;
    } cases[] = {
        {"none", {}, "Balanced — launches as drawn"},
        {"half a km", {{0.5, 0, 0, 1}}, "Off-center — probes shift 1 km at launch"},
        {"just under", {{0.499, 0, 0, 1}}, "Balanced — launches as drawn"},
        {"mean of half a km", {{0.6, 0, 0, 1}, {0.4, 0, 0, 1}}, "Off-center — probes shift 1 km at launch"},
        {"far but symmetric", {{1000, 0, 0, 1}, {-1000, 0, 0, 1}}, "Balanced — launches as drawn"},
        {"in AU", {{0, 0, 3 * AU_KM, 1}}, "Off-center — probes shift 3.00 AU at launch"},
    };
    std::vector<StoredFormation> stored;
    for (const auto& shift : cases)
        stored.push_back(in_km(shift.name, shift.probes));
    auto& editor = open(account("100", stored));
    // The formations were stored in the order of the cases, so one index serves for both.
    for (std::size_t position = 0; position < std::size(cases); ++position) {
        SCOPED_TRACE(cases[position].name);
        editor.document().select_formation(position);
        EXPECT_EQ(child<QLabel>(editor, "balance-status").text(), QString::fromUtf8(cases[position].status));
        // The balance button must be enabled exactly when the line reports a shift, so the
        // expectation is taken from the status text itself.
        EXPECT_EQ(child(editor, "balance").isEnabled(), !QString::fromUtf8(cases[position].status).startsWith("Bal"));
    }
}

TEST_F(FormationInspectorTest, TheNumberCellTogglesTheSelectionAndARowLightsItsProbe)
{
    auto& editor = open(account("100", {in_km("Rows", at_origin(4))}));
    click(editor, "probe-index-1");
    EXPECT_EQ(editor.document().selected_probe(), 1u);
    click(editor, "probe-index-1");
    EXPECT_FALSE(editor.document().selected_probe());
    click(editor, "probe-index-2");
    QTest::mouseClick(&field(editor, 3, 2), Qt::LeftButton);
    EXPECT_EQ(editor.document().selected_probe(), 2u) << "a click in a field does not select";

    auto& row = child(editor, "probe-row-3");
    // The events are sent straight to the row, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), row.mapTo(row.window(), QPointF(5, 5)), row.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&row, &enter);
    EXPECT_EQ(editor.document().hovered_probe(), 3u);
    // A row may clear the hover only if it is the lit one. Otherwise a late leave from the old row
    // would put out the row the pointer has just entered.
    QEvent leave_other(QEvent::Leave);
    QApplication::sendEvent(&child(editor, "probe-row-2"), &leave_other);
    EXPECT_EQ(editor.document().hovered_probe(), 3u) << "leaving another row leaves the lit one";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(editor.document().hovered_probe());
}

TEST_F(FormationInspectorTest, HeadersCollapseTheirSectionsButTheirButtonsNever)
{
    auto& editor = open(account("100", {in_km("A", at_origin(2)), in_km("B", at_origin(1))}));
    const struct {
        const char* header;
        const char* body_part;
        bool starts_collapsed;
    } sections[] = {{"section-0", "formation-name", false},
                    {"section-1", "probe-row-0", false},
                    {"section-2", "transform-tool", false},
                    {"section-3", "pattern-kind", true},
                    {"section-4", "balance", false}};
    for (const auto& section : sections) {
        SCOPED_TRACE(section.header);
        // One click flips each section from its own starting state, so section 3, the only one
        // that starts collapsed, opens while the others close.
        EXPECT_EQ(child(editor, section.body_part).isVisible(), !section.starts_collapsed);
        click(editor, section.header);
        EXPECT_EQ(child(editor, section.body_part).isVisible(), section.starts_collapsed);
        EXPECT_TRUE(child(editor, section.header).isVisible());
    }
    // The set holds the numbers of the collapsed sections; 3 is missing because its click opened
    // it.
    EXPECT_EQ(editor.choices().collapsed_sections, (std::set<std::uint8_t>{0, 1, 2, 4}));
    editor.document().select_formation(1);
    EXPECT_FALSE(child(editor, "probe-row-0").isVisible()) << "the collapse holds for every formation";

    click(editor, "balance-info");
    click(editor, "duplicate-formation");
    EXPECT_EQ(editor.document().formations().size(), 3u);
    EXPECT_EQ(editor.document().formations()[2].name, "B copy");
    click(editor, "delete-formation");
    EXPECT_EQ(editor.document().formations().size(), 2u);
    // The set must be the same as before the three button clicks. A click passed on from a button
    // to its header would have toggled that section.
    EXPECT_EQ(editor.choices().collapsed_sections, (std::set<std::uint8_t>{0, 1, 2, 4}));
    EXPECT_TRUE(child(editor, "duplicate-formation").isVisible());
    EXPECT_TRUE(child(editor, "balance-info").isVisible());

    // Two formations remain at this point, so two deletions empty the list and leave nothing to
    // select.
    editor.document().delete_formation();
    editor.document().delete_formation();
    EXPECT_TRUE(child(editor, "no-selection").isVisible());
    EXPECT_EQ(child<QLabel>(editor, "no-selection").text(), QStringLiteral("Select or add a formation"));
}

} // namespace
} // namespace corvel::formation_editor
