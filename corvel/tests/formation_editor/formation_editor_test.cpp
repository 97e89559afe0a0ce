/*
 * Drives the whole editor window over real settings files: a test writes an account file, opens
 * it, then clicks and types and compares the document, the widgets, the toasts, the file and its
 * backups. Reads and writes run in the background, so a test waits for the load or for the end of
 * saving, and lets the write jobs finish before it looks at the disk. Some tests hold the worker
 * or the pool busy to look at the state in between. The clipboard, the theme and the locale are
 * shared by the whole process.
 */
#include "corvel/tests/testing/busy_pool.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/formation_editor_widgets.hpp"
#include "corvel/tests/testing/fresh_screen.hpp"
#include "corvel/tests/testing/ink.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/tab_cycle.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "dialogs/dialog_frame.hpp"
#include "editor/editor_window.hpp"
#include "editor/file_flows.hpp"
#include "formation_editor/editor_frame.hpp"
#include "formation_editor/list_panel.hpp"
#include "formation_editor/units.hpp"
#include "formation_editor/viewport.hpp"
#include "main_view/row_menu_hooks.hpp"
#include "main_window/main_window.hpp"
#include "ui/elided_label.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_text.hpp>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <string_view>

namespace corvel::formation_editor {
namespace {

using corvel_core::StoredFormation;
using corvel_core::testing::formation;
using testing::METRES_PER_AU;

// The range of most stored probes, in metres as in the file; the editor shows it as 32.
constexpr double AU32 = 32 * METRES_PER_AU;

// The usual account of these tests, in metres. The names show the order after a move or a
// deletion, and the ids passed for B, C and D equal their positions. B alone has two probes.
std::vector<StoredFormation> four_formations()
{
    return {formation("A", {{1000, 0, 0, AU32}}), formation("B", {{2000, 0, 0, AU32}, {0, 1000, 0, AU32}}, 1),
            formation("C", {{3000, 0, 0, AU32}}, 2), formation("D", {{4000, 0, 0, AU32}}, 3)};
}

// Keeps the order, so one comparison covers which formations are there and where each one stands.
std::vector<std::string> names_of(const std::vector<Formation>& formations)
{
    std::vector<std::string> names;
    names.reserve(formations.size());
    for (const auto& formation : formations)
        names.push_back(formation.name);
    return names;
}

using testing::backups_of;
using testing::child;
using testing::click;
using testing::formations_on_disk;
using testing::item;
using testing::open_menu;
using testing::pick;
using testing::type_into;

// The panel belongs to the frame, and the frame is built after the window's first picture, so call
// this on an editor that has finished loading.
FormationListPanel& list_panel(const FormationEditor& editor)
{
    return editor.findChild<EditorFrame*>()->list_panel();
}

// Keeps the write worker busy until `release` is set, so a save started now is still running afterwards.
void hold_write_worker(std::promise<void>& release)
{
    (void)QtConcurrent::run(&tasks::write_worker(), [gate = release.get_future().share()] { gate.wait(); });
}

class FormationEditorTest : public testing::FormationEditorFixture {};

// The open file is the key to a window. A second open hands back the same editor and ignores the
// new name; the name counts again once the window is gone.
TEST_F(FormationEditorTest, OneWindowPerFileTitledWithTheNameOfTheOpen)
{
    const auto path = account("100", four_formations());
    auto& first = open(path, "Main");
    EXPECT_EQ(first.window()->windowTitle(), QStringLiteral("Probe Formations — Main"));
    EXPECT_EQ(&open(path, "Renamed"), &first);
    EXPECT_EQ(first.window()->windowTitle(), QStringLiteral("Probe Formations — Main"));

    // Closing destroys the window a little later, so the test waits for the pointer to turn null.
    // Opening earlier could still meet the old window.
    QPointer<QWidget> window(first.window());
    window->close();
    ASSERT_EVENTUALLY(window.isNull());
    auto& second = open(path, "Renamed");
    EXPECT_EQ(second.window()->windowTitle(), QStringLiteral("Probe Formations — Renamed"));
}

TEST_F(FormationEditorTest, FitsSmallScreensWithItsTitleBarAndSaveReachable)
{
    const auto path = account("100", four_formations());
    for (const auto& screen : testing::SMALL_SCREENS) {
        SCOPED_TRACE(screen.name);
        // Holds for one round, so the window must be opened while it is alive to be sized for this
        // screen.
        const testing::ScopedScreenArea area(screen.area);
        auto& editor = open(path);
        // The save button is passed along as the control that must be reachable on the small
        // screen.
        testing::expect_fits(*editor.window(), screen.area, &child(editor, "save"));
        QPointer<QWidget> window(editor.window());
        window->close();
        // Without this wait the next round's `open` could return this window, laid out for the
        // screen before.
        ASSERT_EVENTUALLY(window.isNull());
    }
}

// The dialog that closing a window with unsaved edits opens; null when none is open.
dialogs::DialogFrame* close_question(const QWidget& window)
{
    // Gives the dialog that the close has asked for a chance to appear before it is looked up.
    QApplication::processEvents();
    auto* dialog = window.findChild<dialogs::DialogFrame*>(QStringLiteral("close-unsaved-dialog"));
    // A dialog that was answered may still be a child of the window for a while, so a hidden one
    // counts as none.
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

// `button` is the object name: "dialog-ok" saves, "dialog-discard" drops the edits,
// "dialog-cancel" goes back to the window.
void answer(const dialogs::DialogFrame& dialog, const char* button)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8(button)), Qt::LeftButton);
}

TEST_F(FormationEditorTest, ClosingWithUnsavedEditsAsksToSaveDiscardOrCancel)
{
    const auto path = account("100", four_formations());
    // Read before any edit, to prove below that Discard leaves the stored formations as they were.
    const auto original = formations_on_disk(path);

    // Nothing to lose: the window closes at once.
    QPointer<QWidget> window(open(path).window());
    window->close();
    // Searched for under the main window, because the editor's own window may be gone once the
    // events have run.
    EXPECT_EQ(close_question(*main_window_), nullptr);
    ASSERT_EVENTUALLY(window.isNull());

    // Cancel keeps the window and its edits.
    auto* editor = &open(path);
    window = editor->window();
    // An edit is what makes the close ask at all.
    editor->document().delete_formation();
    window->close();
    auto* question = close_question(*window);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(),
              QStringLiteral("Save your changes before closing?"));
    answer(*question, "dialog-cancel");
    // Lets a pending deletion of the window run first, so that the pointer being set below means
    // the window really stayed.
    testing::run_queued_work();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editor->document().formations().size(), 3u);
    EXPECT_EQ(close_question(*window), nullptr);

    // Discard closes without writing.
    window->close();
    // The cancelled close has left nothing behind: a new close asks again.
    ASSERT_NE(close_question(*window), nullptr);
    answer(*close_question(*window), "dialog-discard");
    ASSERT_EVENTUALLY(window.isNull());
    // Had a write been started, it would be finished after this and show up in the file or as a
    // backup.
    tasks::wait_for_write_jobs();
    EXPECT_EQ(formations_on_disk(path), original);
    EXPECT_TRUE(backups_of(path).empty());

    // Save writes the edits, then closes.
    editor = &open(path);
    window = editor->window();
    editor->document().delete_formation();
    window->close();
    ASSERT_NE(close_question(*window), nullptr);
    answer(*close_question(*window), "dialog-ok");
    // The window goes once the save has succeeded; the test after this one covers a save that
    // fails.
    ASSERT_EVENTUALLY(window.isNull());
    tasks::wait_for_write_jobs();
    // The first formation is selected after a load, so the deletion took A.
    EXPECT_EQ(corvel_core::testing::formation_names(formations_on_disk(path)),
              (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(backups_of(path).size(), 1u);
}

TEST_F(FormationEditorTest, ASaveChosenOnClosingThatFailsKeepsTheWindowAndItsEdits)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    QPointer<QWidget> window(editor.window());
    editor.document().delete_formation();
    // Makes the save fail, since there is no settings file left to write into.
    std::filesystem::remove(path);
    window->close();
    ASSERT_NE(close_question(*window), nullptr);
    answer(*close_question(*window), "dialog-ok");
    ASSERT_EVENTUALLY(!editor.document().saving());
    // If the window were to close after the failed save, it would do so here.
    testing::run_queued_work();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(last_toast(editor).first, QStringLiteral("Failed to save probe formations"));
    EXPECT_TRUE(editor.document().is_dirty());
    // A failing save must not create the file anew.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FormationEditorTest, TheRowMenuItemOpensTheEditorOfItsFile)
{
    const auto path = account("100", four_formations());
    main_window::route_row_menus();
    main_window::route_row_menus(); // once only: a second call adds no second window per pick
    // Emits the signal that the menu item stands for, without building a menu. The window is
    // expected right after it, without waiting; just its content loads later.
    emit main_view::row_menu_hooks().formations_requested(path.string(), "Main");
    auto* window = store_->editor_window(path.string());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Probe Formations — Main"));
    wait_loaded(*window->findChild<FormationEditor*>());
    EXPECT_EQ(window->findChild<FormationEditor*>()->document().formations().size(), 4u);
}

TEST_F(FormationEditorTest, StartsWithTheRecordsInitialValues)
{
    // An account without formations loads successfully: an empty list is a normal state and not a
    // failure.
    auto& editor = open(account("100", {}));
    EXPECT_EQ(editor.document().load_state(), dialogs::LoadState::loaded());
    EXPECT_TRUE(editor.document().formations().empty());
    EXPECT_EQ(editor.document().selected(), 0u);
    EXPECT_FALSE(editor.document().selected_probe());
    const auto& choices = editor.choices();
    EXPECT_EQ(editor.findChild<FormationViewport*>()->camera(), (ViewCamera{0.6, 0.4, 1.0}));
    // Just section 3 starts closed. The test of the Tab order relies on this when it opens that
    // section from the keyboard.
    EXPECT_EQ(choices.collapsed_sections, std::set<std::uint8_t>{3});
    EXPECT_EQ(choices.pattern_kind, PatternKind::Pinpoint);
    EXPECT_EQ(choices.pattern_axis, Axis::Y);
    EXPECT_EQ(choices.pattern_range, 32.0);
    EXPECT_EQ(choices.transform_tool, TransformTool::Scale);
    EXPECT_EQ(choices.rotate_axis, Axis::Y);
    EXPECT_EQ(choices.mirror_axis, Axis::X);
    EXPECT_EQ(choices.move_sign, 1.0);
    EXPECT_EQ(choices.move_axis, Axis::Z);
    EXPECT_EQ(testing::tool_field(editor, "scale-factor").text(), QStringLiteral("2"));
    EXPECT_EQ(testing::tool_field(editor, "rotate-degrees").text(), QStringLiteral("45"));
    EXPECT_EQ(testing::tool_field(editor, "move-distance").text(), QStringLiteral("1000"));
    EXPECT_EQ(testing::tool_field(editor, "pattern-spread").text(), QStringLiteral("500"));
    EXPECT_EQ(testing::name_input(editor).placeholderText(), QStringLiteral("Formation name"));
    // The inputs for the full number of probes are there from the start, and without a formation
    // they are blank, not 0.
    for (std::size_t row = 0; row < MAX_PROBES; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            EXPECT_TRUE(testing::probe_input(editor, row, column).text().isEmpty());
    EXPECT_EQ(child<QLabel>(editor, "formation-count").text(), QStringLiteral("0"));
    EXPECT_TRUE(child(editor, "no-formations").isVisible());
    // Being a direct child of the loaded page shows that the 3-D view is in its normal place.
    EXPECT_EQ(child<QWidget>(editor, "viewport-slot").parentWidget()->objectName(),
              QStringLiteral("formation-editor-loaded"));
    EXPECT_EQ(child(editor, "formation-list-panel").width(), 232);
    EXPECT_EQ(child(editor, "formation-inspector").width(), 360);
}

TEST_F(FormationEditorTest, LoadsKmAndAuAndShowsTheProbes)
{
    // The file holds metres and the editor kilometres: 250000, -250500 and 125 become 250, -250.5
    // and 0.125, while the range becomes 32.
    auto& editor = open(account("100", {formation("Wide", {{250000, -250500, 125, AU32}, {1, 2, 3, METRES_PER_AU}}),
                                        formation("Second", {{0, 0, 0, AU32}})}));
    ASSERT_EQ(editor.document().formations().size(), 2u);
    EXPECT_EQ(editor.document().formations()[0].probes[0], (Probe{250, -250.5, 0.125, 32}));
    // The saved copy is converted in the same way, which is why a freshly loaded file does not
    // look edited.
    EXPECT_EQ(editor.document().saved(), editor.document().formations());
    EXPECT_EQ(testing::name_input(editor).text(), QStringLiteral("Wide"));
    // Columns N/S, W/E, U/D show z, x and y.
    EXPECT_EQ(testing::probe_input(editor, 0, 0).text(), QStringLiteral("0.125"));
    // The first probe's x, which stands in the second column.
    EXPECT_EQ(testing::probe_input(editor, 0, 1).text(), QStringLiteral("250"));
    EXPECT_EQ(testing::probe_input(editor, 0, 2).text(), QStringLiteral("-250.5"));
    // The formation has two probes, so the third row is blank.
    EXPECT_TRUE(testing::probe_input(editor, 2, 0).text().isEmpty());
    EXPECT_EQ(child<QLabel>(editor, "formation-count").text(), QStringLiteral("2"));
    // Two probes out of the eight a formation can have.
    EXPECT_EQ(list_panel(editor).row(0)->findChild<QLabel*>("formation-row-count")->text(), QStringLiteral("2/8"));
    EXPECT_FALSE(child(editor, "undo").isEnabled());
    EXPECT_FALSE(child(editor, "save").isEnabled());
    EXPECT_FALSE(child(editor, "unsaved-marker").isVisible());
}

TEST_F(FormationEditorTest, BrokenFileShowsTheFailureAndRetryLoadsItOnceRepaired)
{
    const auto path = account("100", four_formations());
    // Kept to repair the file later with exactly the content it had.
    const auto good = testing::read_text(path);
    testing::write_text(path, "not a settings file");
    auto& editor = open(path);
    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
    // Just the start is fixed; the rest of the message depends on where decoding stops.
    EXPECT_TRUE(editor.document().load_state().error.starts_with("Failed to decode settings file: "))
        << editor.document().load_state().error;
    EXPECT_TRUE(child(editor, "editor-load-failed").isVisible());
    EXPECT_EQ(child<QLabel>(editor, "load-failed-error").text(),
              QString::fromStdString(editor.document().load_state().error));

    // The file must be whole again before the click, as retry reads it anew.
    testing::write_text(path, good);
    click(editor, "retry");
    wait_loaded(editor);
    EXPECT_EQ(editor.document().load_state(), dialogs::LoadState::loaded());
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(FormationEditorTest, PresetsMenuAddsSelectedBalancedFormations)
{
    // Three formations without probes, so the first preset becomes number 4 and the balance check
    // below can start at index 3.
    auto& editor = open(account("100", {formation("A", {}), formation("B", {}), formation("C", {})}));
    pick(editor, "add-formation", "preset-blank");
    ASSERT_EQ(editor.document().formations().size(), 4u);
    EXPECT_EQ(editor.document().formations()[3].name, "Formation 4");
    EXPECT_EQ(editor.document().selected(), 3u);

    // The directional presets sit in a submenu, so the item is looked up there and triggered, and
    // the open menu has to be closed by hand.
    auto& menu = open_menu(editor, "add-formation");
    auto& directional = *menu.findChild<QMenu*>("preset-directional");
    item(directional, "preset-north").trigger();
    menu.close();
    EXPECT_EQ(editor.document().formations().back().name, "North");

    for (const char* preset : {"preset-pinpoint", "preset-drifter"})
        pick(editor, "add-formation", preset);
    // Indexes 3 to 6 are the four formations just added: blank, north, pinpoint and drifter.
    for (std::size_t position = 3; position < editor.document().formations().size(); ++position) {
        const auto& probes = editor.document().formations()[position].probes;
        ASSERT_EQ(probes.size(), 8u);
        double x = 0, y = 0, z = 0;
        for (const auto& probe : probes) {
            EXPECT_EQ(probe.range, 32.0);
            x += probe.x, y += probe.y, z += probe.z;
        }
        // An exact comparison: the probes' offsets must cancel out with no rounding left over.
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(z, 0.0);
    }
    EXPECT_EQ(editor.document().selected(), 6u);
    // Undo takes away the drifter preset and returns to the selection before it, index 5.
    editor.document().undo();
    EXPECT_EQ(editor.document().formations().size(), 6u);
    EXPECT_EQ(editor.document().selected(), 5u);
}

// A formation added at the end of a long list, by a preset or an import, is selected and its row brought into view.
TEST_F(FormationEditorTest, AFormationAddedToALongListIsScrolledIntoView)
{
    // Long enough that the last rows lie far outside the visible part of the list.
    std::vector<StoredFormation> many;
    many.reserve(200);
    for (int position = 0; position < 200; ++position)
        many.push_back(
            formation("Formation " + std::to_string(position + 1), {{1000.0 * (position + 1), 0, 0, AU32}}, position));
    auto& editor = open(account("100", many));
    auto& panel = list_panel(editor);
    auto& scroll = child<QScrollArea>(editor, "formation-list");
    const auto in_view = [&](std::size_t position) {
        // The scrolling and the building of rows may still be queued, so they are let through
        // before looking.
        QApplication::processEvents();
        const auto* row = panel.row(position);
        // A row that has not come into view yet does not exist, so null simply means that it is
        // not visible.
        if (row == nullptr || !row->isVisible())
            return false;
        // Maps the row into the viewport's coordinates and asks for all of it; a row cut off at
        // the edge does not count.
        return scroll.viewport()->rect().contains(QRect(row->mapTo(scroll.viewport(), QPoint(0, 0)), row->size()));
    };
    ASSERT_FALSE(in_view(199)) << "the list must be longer than its view to show the fault";

    pick(editor, "add-formation", "preset-blank");
    ASSERT_EQ(editor.document().selected(), 200u);
    EXPECT_TRUE(in_view(200)) << "after a preset";

    // Puts the new formation on the clipboard before it is deleted, so that the import has one to
    // bring back that the list lacks.
    pick(editor, "share-formations", "copy-selected");
    editor.document().delete_formation();
    // Scrolls the list to its top, so the import has to scroll all the way down again.
    editor.document().select_formation(0);
    EXPECT_TRUE(in_view(0)) << "a selection made otherwise than by a click on its row";
    pick(editor, "share-formations", "import-clipboard");
    ASSERT_EQ(editor.document().formations().size(), 201u);
    ASSERT_EQ(editor.document().selected(), 200u);
    EXPECT_TRUE(in_view(200)) << "after an import";
}

// 1600 x 1000 at scale 2 less a 48 px task bar, where the list gives way to the 3-D view: its header's title is drawn
// whole beside the count of 201 formations, never cut under it, as the header's picture shows.
TEST_F(FormationEditorTest, TheListsHeaderDrawsItsWholeTitleAtTwiceTheScale)
{
    testing::on_fresh_screen(1600, 1000, "2", [this] {
        // In logical pixels at scale 2: 1600 / 2 = 800 wide, and 1000 / 2 less 48 / 2 gives 476
        // high.
        const testing::ScopedScreenArea area(QRect(0, 0, 800, 476));
        std::vector<StoredFormation> many;
        // 201 formations make the count three digits wide, which leaves the title less room.
        many.reserve(201);
        for (int position = 0; position < 201; ++position)
            many.push_back(formation("F" + std::to_string(position), {{1000, 0, 0, AU32}}, position));
        auto& editor = open(account("100", many));
        QApplication::processEvents();
        auto& count = child<QLabel>(editor, "formation-count");
        ASSERT_EQ(count.text(), QStringLiteral("201"));
        auto& header = *count.parentWidget();
        auto* title = header.findChild<ui::ElidedLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->shown_text(), QStringLiteral("FORMATIONS"));
        const auto picture = header.grab().toImage();
        // A corner pixel serves as the background colour that ink is told apart from.
        const auto background = picture.pixelColor(1, 1);
        const auto title_ink =
            testing::ink_span(picture, QRect(title->mapTo(&header, QPoint(0, 0)), title->size()), background, 30);
        const auto count_ink =
            testing::ink_span(picture, QRect(count.mapTo(&header, QPoint(0, 0)), count.size()), background, 20);
        // Without ink in both places the comparisons of their edges below would mean nothing.
        ASSERT_FALSE(title_ink.empty() || count_ink.empty());
        // Drawn ink is a little narrower than the text's advance, which includes the space beside
        // the letters; 2 makes up for that.
        EXPECT_GE(title_ink.width() + 2, title->fontMetrics().horizontalAdvance(title->text()))
            << "the whole title is drawn";
        EXPECT_LT(title_ink.right, count_ink.left) << "the title runs under the count";
    });
}

TEST_F(FormationEditorTest, PresetNamesFollowTheLanguageOfThePick)
{
    auto& editor = open(account("100", {}));
    // Changed after the editor was opened, so the names must be looked up when a preset is picked
    // and not when the window is built.
    i18n::set_current_locale("zh-CN");
    pick(editor, "add-formation", "preset-blank");
    auto& menu = open_menu(editor, "add-formation");
    item(*menu.findChild<QMenu*>("preset-directional"), "preset-north").trigger();
    menu.close();
    EXPECT_EQ(editor.document().formations()[0].name, "Formation 1"); // written to the game file, never translated
    EXPECT_EQ(QString::fromStdString(editor.document().formations()[1].name),
              translate("formationEditor.presets.north"));
    // If the translation were missing, both sides above could be the English text; this makes sure
    // that the name differs from it.
    EXPECT_NE(editor.document().formations()[1].name, "North");
}

TEST_F(FormationEditorTest, ClickSelectsAndDraggingMovesKeepingTheSelection)
{
    auto& editor = open(account("100", four_formations()));
    auto& panel = list_panel(editor);
    QTest::mouseClick(panel.row(2), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(editor.document().selected(), 2u);
    EXPECT_EQ(testing::name_input(editor).text(), QStringLiteral("C"));
    testing::run_queued_work(); // the rows rebuilt for the new selection are laid out

    // Fetched after the rows were rebuilt for the new selection; row pointers from before the
    // click may no longer be valid.
    auto* from = panel.row(0);
    auto* onto = panel.row(3);
    // The drag is a press on A, a move of 20 pixels within its row, and a move onto the last row.
    // Until the release just the preview and the tint show it.
    QTest::mousePress(from, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseMove(from, QPoint(40, 40));
    QTest::mouseMove(onto, QPoint(40, 20));
    ASSERT_NE(panel.drag_preview(), nullptr);
    EXPECT_EQ(panel.drag_preview()->name(), QStringLiteral("A"));
    EXPECT_EQ(panel.drag_preview()->offset(), QPointF(40, 20));
    auto& highlight = child(editor, "drop-highlight"); // the row under the pointer is tinted
    EXPECT_TRUE(highlight.isVisible());
    EXPECT_EQ(highlight.parentWidget(), onto);
    QTest::mouseRelease(onto, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(panel.drag_preview(), nullptr);
    // A goes from index 0 to 3 and the other three move up by one.
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"B", "C", "D", "A"}));
    // C was selected at 2 and is now at 1: the selection follows the formation and not the index.
    EXPECT_EQ(editor.document().selected(), 1u);
    EXPECT_EQ(editor.document().formations()[editor.document().selected()].name, "C");
    // The whole drag is one step, however many mouse moves it took.
    EXPECT_EQ(editor.document().history().undo_entries().size(), 1u);

    // Dropping a row onto itself is no move and no undo step.
    QTest::mousePress(panel.row(1), Qt::LeftButton, {}, QPoint(40, 10));
    QTest::mouseMove(panel.row(1), QPoint(40, 30));
    QTest::mouseRelease(panel.row(1), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"B", "C", "D", "A"}));
    // Still the one step of the first drag.
    EXPECT_EQ(editor.document().history().undo_entries().size(), 1u);
}

TEST_F(FormationEditorTest, DuplicateDeleteResetUndoAndRedo)
{
    auto& editor = open(account("100", four_formations()));
    editor.document().select_formation(1);
    click(editor, "duplicate-formation");
    // The copy goes to the end of the list, not next to B, and is selected there.
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "C", "D", "B copy"}));
    EXPECT_EQ(editor.document().selected(), 4u);
    EXPECT_EQ(editor.document().formations()[4].probes, editor.document().formations()[1].probes);

    click(editor, "delete-formation"); // the last one: the new last is selected
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(editor.document().selected(), 3u);
    editor.document().select_formation(1);
    click(editor, "delete-formation"); // any other: the one that followed it
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "C", "D"}));
    // Index 1 was B; with B gone, C has moved into its place and is selected.
    EXPECT_EQ(editor.document().selected(), 1u);
    EXPECT_TRUE(child(editor, "unsaved-marker").isVisible());
    EXPECT_TRUE(child(editor, "save").isEnabled());

    // Pressed from the keyboard, Reset disables itself and hands the focus to the editor, never to the title bar.
    child(editor, "reset").setFocus(Qt::TabFocusReason);
    // Space presses the focused button, as it would for somebody working without a mouse.
    QTest::keyClick(&child(editor, "reset"), Qt::Key_Space);
    EXPECT_EQ(editor.document().formations(), editor.document().saved());
    EXPECT_FALSE(editor.document().is_dirty());
    EXPECT_EQ(QApplication::focusWidget(), &editor);

    // The reset is a step of its own, so undo brings back the edited list A, C, D.
    click(editor, "undo");
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "C", "D"}));
    auto* window = editor.window();
    // Sent to the window and not to a field: the undo and redo keys work for the whole window.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(editor.document().selected(), 1u);
    click(editor, "redo");
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "C", "D"}));
    // Ctrl+Shift+Z and Ctrl+Y both have to redo, so each is tried after an undo of its own and
    // must end at A, C, D.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "C", "D"}));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "C", "D"}));
    click(editor, "redo"); // back to the reset, the last step there is
    EXPECT_EQ(editor.document().formations(), editor.document().saved());
    // The reset was the newest step, so nothing is left to redo.
    EXPECT_FALSE(child(editor, "redo").isEnabled());
}

TEST_F(FormationEditorTest, SaveKeyDoesNothingWhileCleanOrSaving)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    // Nothing has been edited yet, so the key must start no save and leave no backup.
    QTest::keyClick(editor.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.document().saving());
    EXPECT_TRUE(backups_of(path).empty());

    // Hold the write worker so the save stays running.
    std::promise<void> release;
    // Must come before the save key, so that the save queues up behind the held job. Should an
    // ASSERT leave the test early, destroying the promise ends the wait too, and the worker does
    // not hang.
    hold_write_worker(release);
    editor.document().delete_formation();
    QTest::keyClick(editor.window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.document().saving());
    // Both buttons would act on a list that is being written, so they are off until the save ends.
    EXPECT_FALSE(child(editor, "save").isEnabled());
    EXPECT_FALSE(child(editor, "reset").isEnabled());
    // Makes the list differ from the one being written, so it is the running save that turns the
    // next key press away.
    editor.document().delete_formation();
    QTest::keyClick(editor.window(), Qt::Key_S, Qt::ControlModifier); // ignored: one save at a time
    release.set_value();
    ASSERT_EVENTUALLY(!editor.document().saving());
    tasks::wait_for_write_jobs();
    // One backup per save, so a second one would show that the ignored key had started a save
    // after all.
    EXPECT_EQ(backups_of(path).size(), 1u);
}

TEST_F(FormationEditorTest, SaveKeyWritesNothingFromTheLoadingOrTheFailureFace)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    // Compared as raw text after the reload, so any write at all would show.
    const auto original = testing::read_text(path);

    // "reload" promises to drop the edits: while it reads, the Save key must not write them.
    editor.document().delete_formation();
    {
        // Keeps the pool's threads occupied, so the read that `load` starts cannot finish inside
        // this block. Leaving the block frees them.
        testing::BusyPool busy;
        editor.files().load();
        ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Loading);
        // The edit is still there while the read runs, so it is the loading state that stops the
        // key, not a clean document.
        ASSERT_TRUE(editor.document().is_dirty());
        QTest::keyClick(editor.window(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor.document().saving());
    }
    wait_loaded(editor);
    tasks::wait_for_write_jobs();
    EXPECT_EQ(testing::read_text(path), original);

    // A failed read keeps the old list behind the failure face; the Save key must not write it either.
    editor.document().delete_formation();
    // The temporary stream closes at the end of this statement, so the damaged text is on disk
    // before the load reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "damaged";
    editor.files().load();
    wait_loaded(editor);
    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
    // Again there is an edit that could be saved; the failed load state has to keep it from the
    // file.
    ASSERT_TRUE(editor.document().is_dirty());
    QTest::keyClick(editor.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.document().saving());
    tasks::wait_for_write_jobs();
    EXPECT_EQ(testing::read_text(path), "damaged");
    EXPECT_TRUE(backups_of(path).empty());
}

TEST_F(FormationEditorTest, TypingIntoTheInputs)
{
    // Five probes, all at the origin, leave rows 5 to 7 without a probe for the check further
    // down.
    auto& editor = open(account(
        "100",
        {formation("Eight", {{0, 0, 0, AU32}, {0, 0, 0, AU32}, {0, 0, 0, AU32}, {0, 0, 0, AU32}, {0, 0, 0, AU32}})}));
    // Row 2, column 2: the third probe's U/D value, which is y.
    auto& up_down = testing::probe_input(editor, 2, 2);
    // A unit in the text is converted to kilometres, so "500 m" gives 0.5. A comma only groups
    // digits and is no decimal point, so "1,5" is 15.
    const struct {
        const char* typed;
        double km;
    } cases[] = {{"2 au", 2 * AU_KM}, {"500 m", 0.5}, {"1,5", 15}};
    for (const auto& [typed, km] : cases) {
        type_into(up_down, QString::fromUtf8(typed));
        EXPECT_EQ(editor.document().formations()[0].probes[2].y, km) << typed;
        EXPECT_EQ(up_down.text(), QString::fromUtf8(typed)) << "the text stays as typed";
    }

    // A run of typing in one input is one undo step; an invalid text changes and records nothing.
    auto& north = testing::probe_input(editor, 0, 0);
    // Opens the run of typing that the count of steps below is measured against.
    type_into(north, QStringLiteral("1"));
    const auto steps = editor.document().history().undo_entries().size();
    // Adds to the text without clearing it: "1" becomes "120" in the same run.
    QTest::keyClicks(&north, QStringLiteral("20"));
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, 120.0);
    EXPECT_EQ(editor.document().history().undo_entries().size(), steps);
    // "120x" is no number, so the document keeps the last valid value, 120.
    QTest::keyClicks(&north, QStringLiteral("x"));
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, 120.0);
    EXPECT_EQ(editor.document().history().undo_entries().size(), steps);
    // One undo takes back the whole run, past 1 and 12, to the 0 from before it.
    editor.document().undo();
    EXPECT_EQ(editor.document().formations()[0].probes[0].z, 0.0);
    // Undo, unlike typing, rewrites the field, so the invalid text is gone as well.
    EXPECT_EQ(north.text(), QStringLiteral("0"));

    // Beyond the formation's five probes nothing changes.
    const auto before = editor.document().formations();
    // Row 7 has no probe in a formation of five, and typing there must not create one.
    type_into(testing::probe_input(editor, 7, 1), QStringLiteral("40"));
    EXPECT_EQ(editor.document().formations(), before);

    type_into(testing::name_input(editor), QStringLiteral("Renamed"));
    EXPECT_EQ(editor.document().formations()[0].name, "Renamed");
    // The row in the list follows the name field while it is typed into.
    EXPECT_EQ(list_panel(editor).row(0)->findChild<QLabel*>("formation-row-name")->text(), QStringLiteral("Renamed"));
    editor.document().undo();
    EXPECT_EQ(editor.document().formations()[0].name, "Eight");
}

TEST_F(FormationEditorTest, CopyAndImportThroughTheClipboard)
{
    auto& editor = open(account("100", four_formations()));
    // C is neither the first nor the last, so a copy of the wrong formation would show in the
    // order after the import.
    editor.document().select_formation(2);
    pick(editor, "share-formations", "copy-selected");
    const auto text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("cvshare1:"))) << text.toStdString();
    EXPECT_EQ(last_toast(editor),
              std::make_pair(QStringLiteral("Copied to clipboard"),
                             translate("share.copiedDesc", {{"length", QString::number(text.size())}})));

    // The list still holds C, so nothing is added. This is no failure: the title is that of a
    // normal import and the text tells why nothing came.
    pick(editor, "share-formations", "import-clipboard");
    EXPECT_EQ(last_toast(editor), std::make_pair(QStringLiteral("Formations imported"),
                                                 QStringLiteral("Every formation in this share is already here.")));
    EXPECT_EQ(editor.document().formations().size(), 4u);

    // Removes C, so that the text still on the clipboard has something to add.
    editor.document().delete_formation();
    pick(editor, "share-formations", "import-clipboard");
    // The imported C goes to the end, behind D, and not back to its old place.
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "D", "C"}));
    EXPECT_EQ(editor.document().selected(), 3u);
    EXPECT_EQ(last_toast(editor),
              std::make_pair(QStringLiteral("Formations imported"),
                             QStringLiteral("Added 1 formation(s). Save to write them to the account.")));

    // Spaces and line breaks alone count as an empty clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("  \n "));
    pick(editor, "share-formations", "import-clipboard");
    EXPECT_EQ(last_toast(editor),
              std::make_pair(QStringLiteral("Import failed"), QStringLiteral("The clipboard has no text in it")));

    // A well-formed share with settings of another kind: it can be read, but has no formations to
    // take.
    auto settings_pack = corvel_core::testing::pack_of(corvel_core::SettingsKind::User,
                                                       {{"overview", corvel_core::Json::parse(R"({"bytes:x": 1})")}});
    QGuiApplication::clipboard()->setText(QString::fromStdString(*corvel_core::encode_share_text(settings_pack)));
    // Taken before the import, to show that a refused share leaves the list alone.
    const auto before = editor.document().formations();
    editor.import_share(corvel_core::SharePack(settings_pack));
    EXPECT_EQ(last_toast(editor),
              std::make_pair(QStringLiteral("Import failed"), QStringLiteral("This share has no probe formations.")));
    EXPECT_EQ(editor.document().formations(), before);
}

TEST_F(FormationEditorTest, SaveAllToAFileAndImportItBack)
{
    // The name has a space in it, to see what the suggested file name makes of it: "Alt One"
    // becomes "Alt-One".
    auto& editor = open(account("100", four_formations()), "Alt One");
    testing::TempDir downloads;
    const auto file = downloads.path() / "chosen.cvshare";

    pick(editor, "share-formations", "save-all");
    ASSERT_NE(testing::open_file_prompt(), nullptr);
    EXPECT_EQ(testing::open_file_prompt()->selectedFiles().value(0).section('/', -1),
              QStringLiteral("Alt-One-formations.cvshare"));
    // Leaves the prompt without choosing, after which a second one must open as usual.
    ASSERT_TRUE(testing::cancel_file_prompt());
    testing::run_queued_work();
    EXPECT_FALSE(std::filesystem::exists(file));

    pick(editor, "share-formations", "save-all");
    ASSERT_TRUE(testing::choose_in_file_prompt(file));
    // The file is written in the background and the toast comes after it, so each is waited for on
    // its own.
    ASSERT_EVENTUALLY(std::filesystem::exists(file));
    ASSERT_EVENTUALLY_EQ(last_toast(editor).first, QStringLiteral("Share file saved"));

    // Deletes A, and then B, which has moved up to index 0. C and D stay.
    editor.document().select_formation(0);
    editor.document().delete_formation();
    editor.document().delete_formation();
    pick(editor, "share-formations", "import-file");
    ASSERT_TRUE(testing::choose_in_file_prompt(file));
    ASSERT_EVENTUALLY_EQ(editor.document().formations().size(), 4u);
    // C and D are already there and are skipped. A and B are appended in the order of the file,
    // and the first of them, at index 2, is selected.
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"C", "D", "A", "B"}));
    EXPECT_EQ(editor.document().selected(), 2u);

    // A cancelled prompt must import nothing.
    pick(editor, "share-formations", "import-file");
    ASSERT_TRUE(testing::cancel_file_prompt());
    testing::run_queued_work();
    EXPECT_EQ(editor.document().formations().size(), 4u);
}

TEST_F(FormationEditorTest, WithoutFormationsOnlyTheImportsAreOffered)
{
    auto& editor = open(account("100", {}));
    auto& menu = open_menu(editor, "share-formations");
    // These three need a formation to copy or save, and the list has none.
    for (const char* entry : {"copy-selected", "copy-all", "save-all"})
        EXPECT_FALSE(item(menu, entry).isEnabled()) << entry;
    for (const char* entry : {"import-clipboard", "import-file"})
        EXPECT_TRUE(item(menu, entry).isEnabled()) << entry;
    // An open popup would catch the mouse and keys of whatever comes next.
    menu.close();
}

TEST_F(FormationEditorTest, SaveWritesMetresTrimmedNamesAndOneBackup)
{
    const auto path = account("100", four_formations());
    // Read before the save, to compare the backup with it byte for byte.
    const auto old_bytes = testing::read_text(path);
    auto& editor = open(path);
    type_into(testing::name_input(editor), QStringLiteral("  Spaced  "));
    pick(editor, "add-formation", "preset-blank");
    // A name of spaces alone is empty once trimmed, so the save has to make one up.
    type_into(testing::name_input(editor), QStringLiteral("   "));
    click(editor, "save");
    ASSERT_EVENTUALLY(!editor.document().saving());
    tasks::wait_for_write_jobs();

    const auto stored = formations_on_disk(path);
    ASSERT_EQ(stored.size(), 5u);
    // The blank name became "Formation 5", made from its place in the list.
    EXPECT_EQ(corvel_core::testing::formation_names(stored),
              (std::vector<std::string>{"Spaced", "B", "C", "D", "Formation 5"}));
    // The ids are written as the positions, 0 to 4, with the added formation last.
    for (std::size_t id = 0; id < stored.size(); ++id)
        EXPECT_EQ(stored[id].id, static_cast<std::int64_t>(id));
    // A full round trip: 1000 m was read as 1 km and is written as 1000 m again.
    EXPECT_EQ(stored[0].probes[0], (corvel_core::Probe{1000, 0, 0, AU32}));
    // The blank preset's first probe is 250 km out, so 250000 m are in the file.
    EXPECT_EQ(stored[4].probes[0], (corvel_core::Probe{250000, 0, 0, AU32}));

    const auto backups = backups_of(path);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].filename().string().starts_with("pre-formation-edit_user_100_"));
    // The backup holds the file as it was before this save, not the new content.
    EXPECT_EQ(testing::read_text(backups[0]), old_bytes);
    EXPECT_EQ(last_toast(editor),
              std::make_pair(QStringLiteral("Formations saved"),
                             QStringLiteral("A backup of the previous file was created automatically")));
    // The editor takes the names as written and is clean; the refresh that follows finds nothing new.
    EXPECT_EQ(names_of(editor.document().formations()),
              (std::vector<std::string>{"Spaced", "B", "C", "D", "Formation 5"}));
    EXPECT_FALSE(editor.document().is_dirty());
    // Runs the refresh that the save brings about, so its effect on the document can be checked.
    testing::run_queued_work();
    // A take-over of the file would have emptied the history. It is still there, so the refresh
    // saw its own save as nothing new, and the edits can still be undone.
    EXPECT_FALSE(editor.document().history().undo_entries().empty());
    EXPECT_FALSE(editor.document().file_changed());
}

// Compares patterns of bits in place of numbers. This also tells 0.0 from -0.0, which `==` holds
// to be equal.
std::vector<std::uint64_t> bits_of(const std::vector<corvel_core::Probe>& probes)
{
    std::vector<std::uint64_t> bits;
    for (const auto& probe : probes)
        for (const double value : {probe.x, probe.y, probe.z, probe.range})
            bits.push_back(std::bit_cast<std::uint64_t>(value));
    return bits;
}

// Metres that km and back would miss by one unit in the last place (1001 m as 1000.9999999999999, -2002 m as
// -2001.9999999999998, 1000000004 m of range as 1000000003.9999999): after a save, every probe nobody edited is on
// disk bit for bit as it was read, whatever happened to its formation, and only a typed value is converted.
TEST_F(FormationEditorTest, ASaveWritesEveryValueNotEditedBitForBit)
{
    // A mix of values that the conversion would damage, spread over coordinates and ranges, over
    // positive and negative numbers and over all three formations.
    const std::vector<StoredFormation> odd{
        formation("Odd", {{1001, -2002, 3003.5, 1000000004}, {2007, 1003, -1005, AU32}}),
        formation("Near", {{-2002, 1001, 2007, 1000000004}}, 1),
        formation("Far", {{1003, 3003.5, -1001, AU32}, {-2006, 2011, 1005, 1000000008}}, 2),
    };
    // Returns a copy, which the typed case below may change. The name must be one of the three in
    // `odd`, as the result of the search is used unchecked.
    const auto probes_of = [&odd](const std::string& name) {
        return std::find_if(odd.begin(), odd.end(), [&](const StoredFormation& f) { return f.name == name; })->probes;
    };
    // Each case makes a different kind of edit, then says from which formation's stored values
    // each written one must come.
    const struct {
        const char* edit;
        std::function<void(FormationEditor&)> make;
        // The formation each one on disk came from.
        std::vector<std::string> sources;
        // The first one's second probe was typed 2.5 km West.
        bool typed = false;
    } cases[] = {
        {"rename one",
         [](FormationEditor& editor) {
             // "Near" gets a new name, but its probes must still be found to be the ones that were
             // read.
             editor.document().select_formation(1);
             type_into(testing::name_input(editor), QStringLiteral("Renamed"));
         },
         {"Odd", "Near", "Far"}},
        {"move one", [](FormationEditor& editor) { editor.document().move_formation(0, 2); }, {"Near", "Far", "Odd"}},
        {"duplicate one",
         [](FormationEditor& editor) { click(editor, "duplicate-formation"); },
         {"Odd", "Near", "Far", "Odd"}},
        {"type a value and undo it",
         [](FormationEditor& editor) {
             // The name stays changed, so that there is something to save; the undo takes back
             // just the typed 7. The probe's value must then be the one read, not one converted
             // from kilometres.
             type_into(testing::name_input(editor), QStringLiteral("Renamed"));
             type_into(testing::probe_input(editor, 0, 1), QStringLiteral("7"));
             editor.document().undo();
         },
         {"Odd", "Near", "Far"}},
        {"type one value",
         [](FormationEditor& editor) { type_into(testing::probe_input(editor, 1, 1), QStringLiteral("2.5")); },
         {"Odd", "Near", "Far"},
         true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.edit);
        // A file of its own for each case, as a second open of one path would return the editor of
        // the case before.
        const auto path = account(std::to_string(200 + i), odd);
        auto& editor = open(path);
        c.make(editor);
        click(editor, "save");
        ASSERT_EVENTUALLY(!editor.document().saving());
        tasks::wait_for_write_jobs();

        const auto stored = formations_on_disk(path);
        ASSERT_EQ(stored.size(), c.sources.size());
        for (std::size_t position = 0; position < stored.size(); ++position) {
            auto expected = probes_of(c.sources[position]);
            // The typed 2.5 km is the one value to be converted, to 2500 m. The other seven
            // numbers of that formation must keep their bits.
            if (c.typed && position == 0)
                expected[1].x = 2500;
            EXPECT_EQ(bits_of(stored[position].probes), bits_of(expected)) << stored[position].name;
        }
    }
}

// The same fixture with the automatic backup switched off and the other settings at their
// defaults.
class FormationEditorWithoutBackups : public testing::FormationEditorFixture {
    corvel_core::Config config() const override
    {
        corvel_core::Config config;
        config.auto_backup = false;
        return config;
    }
};

TEST_F(FormationEditorWithoutBackups, SaveMakesNoBackupAndClaimsNone)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    editor.document().delete_formation();
    click(editor, "save");
    ASSERT_EVENTUALLY(!editor.document().saving());
    EXPECT_EQ(formations_on_disk(path).size(), 3u);
    EXPECT_TRUE(backups_of(path).empty());
    // The toast has no second line here; with backups on, that line tells of the backup.
    EXPECT_EQ(last_toast(editor), std::make_pair(QStringLiteral("Formations saved"), QString()));
}

TEST_F(FormationEditorTest, SavingADeletedFileFailsWithoutABackup)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    editor.document().delete_formation();
    // Removed behind the editor's back, after the load and with an edit waiting.
    std::filesystem::remove(path);
    click(editor, "save");
    ASSERT_EVENTUALLY(!editor.document().saving());
    // The message starts with the path, so the player can tell which file is missing.
    EXPECT_EQ(last_toast(editor),
              std::make_pair(QStringLiteral("Failed to save probe formations"),
                             QString::fromStdString(path.string()) + QStringLiteral(": Settings file does not exist")));
    // The edit survives the failure and can still be saved later.
    EXPECT_TRUE(editor.document().is_dirty());
    EXPECT_TRUE(backups_of(path).empty());
}

TEST_F(FormationEditorTest, AnEditMadeWhileTheSaveRunsSurvivesIt)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    // The added spaces make the document dirty, and they are trimmed in the file, so the name in
    // the editor and the one written differ.
    type_into(testing::name_input(editor), QStringLiteral(" A "));
    std::promise<void> release;
    // Has to happen before the click; otherwise the save might be over before the deletion below
    // is made.
    hold_write_worker(release);
    click(editor, "save");
    editor.document().delete_formation(); // " A " goes while the file is written with it
    release.set_value();
    ASSERT_EVENTUALLY(!editor.document().saving());
    tasks::wait_for_write_jobs();

    // The file gets the list as it was at the click, with A in it and its name trimmed.
    EXPECT_EQ(corvel_core::testing::formation_names(formations_on_disk(path)),
              (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"B", "C", "D"}));
    // The saved copy is what was written and not what the editor shows now. The difference between
    // the two is the deletion, so the document stays dirty.
    EXPECT_EQ(names_of(editor.document().saved()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(editor.document().is_dirty());
    // The refresh after the save finds the file equal to the saved copy: the edit is neither replaced nor flagged.
    testing::run_queued_work();
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_FALSE(editor.document().file_changed());
    // The deletion made during the save can still be undone.
    EXPECT_FALSE(editor.document().history().undo_entries().empty());
}

TEST_F(FormationEditorTest, RecheckTakesOverAChangedFileWhenCleanAndFlagsItWhenDirty)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    editor.document().select_formation(3);
    editor.document().delete_formation();
    editor.document().undo(); // clean again, with history

    // Changes the file without the editor, which learns of it through the store's refresh.
    ASSERT_TRUE(corvel_core::save_formations(path, {formation("Z", {{5000, 0, 0, AU32}})}, false));
    // Stands in for a scan that failed: the store has no news then, so the editor must not go and
    // read the file.
    emit store_->store_event(store::StoreEvent::load_failed("scan failed"));
    testing::run_queued_work();
    EXPECT_EQ(editor.document().formations().size(), 4u) << "a failed refresh starts no recheck";

    // A refresh that succeeds leads to the recheck. The document is clean, so the new list is
    // simply taken over.
    store_->refresh();
    ASSERT_EVENTUALLY_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"Z"}));
    EXPECT_EQ(editor.document().selected(), 0u); // clamped
    // Steps recorded for the four old formations make no sense for the new list, so both undo and
    // redo are emptied.
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
    EXPECT_TRUE(editor.document().history().redo_entries().empty());

    // From here on the document is dirty, and the same kind of change must be flagged and not
    // taken over.
    type_into(testing::name_input(editor), QStringLiteral("Mine"));
    ASSERT_TRUE(corvel_core::save_formations(path, four_formations(), false));
    store_->refresh();
    ASSERT_EVENTUALLY(editor.document().file_changed());
    EXPECT_TRUE(child(editor, "file-changed-banner").isVisible());
    EXPECT_EQ(editor.document().formations()[0].name, "Mine");

    child(editor, "reload").setFocus(Qt::TabFocusReason);
    QTest::keyClick(&child(editor, "reload"), Qt::Key_Space);
    // The banner goes as soon as the reload starts, before the new list has arrived.
    EXPECT_FALSE(child(editor, "file-changed-banner").isVisible());
    wait_loaded(editor);
    EXPECT_EQ(QApplication::focusWidget(), &editor) << "the banner went, the focus stays in the editor";
    EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_FALSE(editor.document().is_dirty());
}

// The file changes on disk after the load (another formation renamed, as another Corvel or the game would), with no
// rescan to tell the editor: its save leaves the file as it is and raises the banner, whose two buttons are the
// player's choice.
TEST_F(FormationEditorTest, AChangeOnDiskSinceTheLoadSurvivesTheSaveAndTheBannerOffersReloadOrSaveOver)
{
    // Each choice gets an account of its own, so the second round starts with an untouched file
    // and a new window.
    for (const auto& [choice, id] : {std::pair("reload", "200"), std::pair("save-over", "201")}) {
        SCOPED_TRACE(choice);
        const auto path = account(id, four_formations());
        auto& editor = open(path);
        auto theirs = four_formations();
        theirs[3].name = "Theirs";
        // The changed list is saved into a copy, which is then renamed over the file. The file is
        // thus replaced as a whole, and no event tells the editor of it.
        const auto fresh = path.parent_path() / "fresh.dat";
        std::filesystem::copy_file(path, fresh);
        ASSERT_TRUE(corvel_core::save_formations(fresh, theirs, false));
        std::filesystem::rename(fresh, path);
        // Read after the replacement: this is the content that the editor's save must leave alone.
        const auto on_disk = formations_on_disk(path);
        type_into(testing::name_input(editor), QStringLiteral("Mine"));

        click(editor, "save");
        ASSERT_EVENTUALLY(!editor.document().saving());
        tasks::wait_for_write_jobs();
        EXPECT_EQ(formations_on_disk(path), on_disk) << "the change on disk survives";
        // The save stops before it writes anything, so it makes no backup either.
        EXPECT_TRUE(backups_of(path).empty());
        EXPECT_TRUE(editor.document().file_changed());
        EXPECT_TRUE(child(editor, "file-changed-banner").isVisible());
        EXPECT_EQ(editor.document().formations()[0].name, "Mine");
        EXPECT_TRUE(toasts(editor).empty()) << "the banner tells it";

        // `choice` is the object name of one of the banner's two buttons.
        click(editor, choice);
        // `choice` is a plain character pointer, so comparing it with the literal directly would
        // compare addresses and not text.
        if (std::string_view(choice) == "reload") {
            wait_loaded(editor);
            // The player's own "Mine" is dropped and the list is the one from the disk.
            EXPECT_EQ(names_of(editor.document().formations()), (std::vector<std::string>{"A", "B", "C", "Theirs"}));
            EXPECT_EQ(formations_on_disk(path), on_disk);
        }
        else {
            ASSERT_EVENTUALLY(!editor.document().saving());
            tasks::wait_for_write_jobs();
            // The whole list is written, not just the edited formation, so "Theirs" turns back
            // into "D".
            EXPECT_EQ(formations_on_disk(path)[0].name, "Mine");
            EXPECT_EQ(formations_on_disk(path)[3].name, "D") << "saved over, deliberately";
            EXPECT_FALSE(editor.document().is_dirty());
        }
        EXPECT_FALSE(child(editor, "file-changed-banner").isVisible());
        EXPECT_FALSE(editor.document().file_changed());
        EXPECT_EQ(QApplication::focusWidget(), &editor);
    }
}

// Buttons that their own click hides or disables hand the keyboard to the editor, never on along the tab chain:
// Save to the title bar's theme button, Refresh on the failure face to "+", where a stray Space would switch the
// theme or open the presets menu.
TEST_F(FormationEditorTest, AfterSaveOrRefreshByMouseTheKeyboardIsOnTheEditor)
{
    const auto path = account("100", four_formations());
    auto& editor = open(path);
    // Remembered to show that the Space below does not reach the theme button.
    const auto theme = ui::Theme::instance().mode();
    editor.document().delete_formation();
    click(editor, "save");
    // Checked straight after the click: the focus moves when the button is disabled, not when the
    // save ends.
    EXPECT_EQ(QApplication::focusWidget(), &editor);
    ASSERT_EVENTUALLY(!editor.document().saving());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ui::Theme::instance().mode(), theme);
    // Should the check above fail, the test goes on, so the theme is put back for those that
    // follow.
    ui::Theme::instance().apply(theme);

    // The file as just saved, put back later so that the retry succeeds.
    const auto good = testing::read_text(path);
    testing::write_text(path, "damaged");
    editor.files().load();
    wait_loaded(editor);
    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Failed);
    // Repaired while the failure face is still showing, so the next click leads back to the list.
    testing::write_text(path, good);
    click(editor, "retry");
    wait_loaded(editor);
    EXPECT_EQ(QApplication::focusWidget(), &editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no presets menu";
    // Closes a menu that should not be there, so that a failure here does not spill over into
    // later tests.
    if (auto* menu = QApplication::activePopupWidget())
        menu->close();
}

TEST_F(FormationEditorTest, RecheckRetitlesWithANewAlias)
{
    const auto path = account("100", four_formations());
    // Opened under the account's number, as for an account that has no alias yet.
    auto& editor = open(path, "100");
    ASSERT_TRUE(corvel_core::save_alias(store_->paths(), "100", "Hauler"));
    // The open window learns the new alias from the refresh; it is neither reopened nor told
    // directly.
    store_->refresh();
    ASSERT_EVENTUALLY_EQ(editor.window()->windowTitle(), QStringLiteral("Probe Formations — Hauler"));
    EXPECT_EQ(editor.document().name(), "Hauler");
}

// Tab goes through the list, the 3-D view, the inspector's sections top to bottom and the toolbar, each control
// ringed while it has the focus; a section opened from the keyboard brings its fields in at its place.
TEST_F(FormationEditorTest, TabVisitsTheControlsInReadingOrderEachRingedWhileFocused)
{
    // A has two probes and B has one, so the rows that take part in the Tab order differ between
    // the two.
    auto& editor = open(account(
        "100", {formation("A", {{1000000, 0, 0, AU32}, {0, 0, 0, AU32}}), formation("B", {{0, 0, 0, AU32}}, 1)}));
    type_into(testing::probe_input(editor, 1, 0), QStringLiteral("5")); // an edit, so Undo and Save take part
    const auto order = testing::expect_tab_order;
    auto& first = child(editor, "add-formation");
    // Goes round once from the "+" button. The widgets themselves are kept, since the ring of each
    // is looked at further down.
    const auto visited = testing::tab_cycle(first);
    const auto cycle = testing::object_names(visited);
    // In each probe row the order is Z, X, Y and then the range, as the columns stand on screen:
    // N/S, W/E, U/D.
    order(cycle, {"add-formation",
                  "share-formations",
                  "formation-0",
                  "formation-1",
                  "view-reset",
                  "section-0",
                  "duplicate-formation",
                  "delete-formation",
                  "formation-name",
                  "section-1",
                  "all-ranges",
                  "probe-0-Z",
                  "probe-0-X",
                  "probe-0-Y",
                  "range-0",
                  "probe-1-Z",
                  "probe-1-X",
                  "probe-1-Y",
                  "range-1",
                  "fill-probes",
                  "section-2",
                  "scale-factor",
                  "apply-transform",
                  "section-3",
                  "section-4",
                  "balance",
                  "undo",
                  "reset",
                  "save"});
    // In turn: A has no third probe, section 3 is closed, the transform tool is set to scale and
    // not to rotate, and nothing has been undone.
    for (const char* hidden : {"probe-2-Z", "pattern-spread", "rotate-degrees", "redo"})
        EXPECT_EQ(std::ranges::count(cycle, hidden), 0) << hidden << " is hidden or off";

    // Every control looks different while it has the focus.
    for (auto* control : visited) {
        if (!editor.isAncestorOf(control))
            continue; // the title bar's buttons are the window's
        control->setFocus(Qt::TabFocusReason);
        const auto focused = control->grab().toImage();
        // Takes the focus off the control, so the second picture shows its plain look. If the two
        // are alike, there is no ring.
        editor.setFocus(Qt::OtherFocusReason);
        EXPECT_NE(control->grab().toImage(), focused) << control->objectName().toStdString() << " shows no ring";
    }

    // Space on a section's header opens it, and Enter on a row selects the formation.
    auto& pattern = child(editor, "section-3");
    pattern.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&pattern, Qt::Key_Space);
    // The opened section's fields come between its own header and the next one.
    order(testing::object_names(testing::tab_cycle(first)),
          {"section-3", "pattern-spread", "pattern-range", "apply-pattern", "section-4"});
    auto& row = child(editor, "formation-1");
    row.setFocus(Qt::TabFocusReason);
    // Enter on the focused row selects B, as a click would.
    QTest::keyClick(&row, Qt::Key_Return);
    EXPECT_EQ(editor.document().selected(), 1u);
    // B has a single probe, so "fill-probes" follows "range-0" with no second row in between.
    order(testing::object_names(testing::tab_cycle(first)),
          {"formation-1", "view-reset", "formation-name", "probe-0-Z", "range-0", "fill-probes"});
}

} // namespace
} // namespace corvel::formation_editor
