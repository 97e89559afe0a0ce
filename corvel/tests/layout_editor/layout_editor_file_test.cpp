/*
 * Follows a layout between the editor and its settings file: saving, closing with unsaved edits,
 * failed reads, and changes made on disk while the editor is open. The tests edit through the
 * canvas or the buttons, wait for the background work, then read the file back through the library
 * and compare it with the document. Save tests must wait with wait_saved, or for the write jobs,
 * before they look at the file. Refresh tests change the file behind the editor's back and call
 * the store's refresh to announce it.
 */
#include "corvel/tests/testing/busy_pool.hpp"
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "editor/file_flows.hpp"
#include "store/store_event.hpp"
#include "ui/text_button.hpp"
#include "ui/theme.hpp"

#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/settings/aliases.hpp>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string_view>

namespace corvel::layout_editor {
namespace {

using testing::BusyPool;
using testing::entry_of;
using testing::LayoutEditorFixture;
using testing::read_text;
using testing::window_centre;

// QApplication reports a focus widget only while one of its windows is active, so tests about
// focus or keys call this before they act.
void activate(QWidget& window)
{
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A failed read is recorded as a failure and yields an empty layout, so the caller goes on with a
// valid object.
corvel_core::WindowLayout read_layout(const std::filesystem::path& path)
{
    auto layout = corvel_core::read_window_layout(path);
    EXPECT_TRUE(layout) << layout.error();
    return layout ? *layout : corvel_core::WindowLayout{};
}

// The reference points into the layout passed in. With a temporary, as in
// `in_file(read_layout(path), "overview").x`, it may be used only within that one expression. The
// name must be present in the layout.
const corvel_core::WindowEntry& in_file(const corvel_core::WindowLayout& layout, const std::string& name)
{
    const auto found = std::find_if(layout.windows.begin(), layout.windows.end(),
                                    [&](const auto& entry) { return entry.id == "bytes:" + name; });
    EXPECT_NE(found, layout.windows.end()) << name;
    return *found;
}

// A backups folder that does not exist counts as no backups; the directory iterator would throw on
// it. The order of the paths is not defined, so callers use the count or a single element.
std::vector<std::filesystem::path> backups_of(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    const auto folder = file.parent_path() / "backups";
    if (std::filesystem::exists(folder))
        for (const auto& item : std::filesystem::directory_iterator(folder))
            found.push_back(item.path());
    return found;
}

// Supplies two ordinary windows beside the one under test, so there is something normal to select
// and drag on the canvas.
std::vector<testing::WindowSpec> two_windows_and(testing::WindowSpec third)
{
    return {testing::placed("market", 500, 300, 300, 200), testing::placed("walletWindow", 1000, 600, 300, 200),
            std::move(third)};
}

// Starts from the window's current centre, so it can be called again after an earlier drag or
// reload. It leaves the document with unsaved changes and the overview selected.
void drag_overview(LayoutEditor& editor)
{
    const auto from = window_centre(editor, "bytes:overview");
    testing::drag_on_canvas(editor, from, from + QPoint(-40, 20));
}

// Waits in two stages: the event loop runs until the document is no longer saving, then the write
// jobs are drained. After a timeout the second stage is skipped and the result is false; the comma
// expression only turns the void call into true.
bool wait_saved(const LayoutEditor& editor)
{
    return QTest::qWaitFor([&] { return !editor.document().saving(); }) && (tasks::wait_for_write_jobs(), true);
}

// Changes the overview's x in the file as another program would, through the library's writer.
void move_overview_on_disk(const std::filesystem::path& path, std::int64_t x)
{
    auto layout = read_layout(path);
    for (auto& entry : layout.windows)
        if (entry.id == "bytes:overview")
            entry.x = x;
    ASSERT_TRUE(corvel_core::write_window_layout(path, layout.windows, false));
}

// Checks a save from both ends: the edited window has its new values, the others are equal to what
// was read before, and the backup holds the old bytes.
TEST(LayoutEditorSave, SavingWritesTheEditsBacksUpTheOldFileAndKeepsTheRest)
{
    LayoutEditorFixture fixture;
    const auto before = read_layout(fixture.path());
    // Read before the editor opens, as the save replaces these bytes and the backup has to match
    // them exactly.
    const auto old_bytes = read_text(fixture.path());
    auto& editor = fixture.open();
    drag_overview(editor);
    // The switch acts on the selected window, which is the overview because the drag has just
    // selected it.
    QTest::mouseClick(editor.findChild<QWidget*>(QStringLiteral("flag-locked")), Qt::LeftButton);
    const auto edited = entry_of(editor, "overview");

    testing::click<QPushButton>(editor, QStringLiteral("save"));
    // The click itself sets the saving state and disables the button, before any event is
    // processed, so no second save can start from it.
    EXPECT_TRUE(editor.document().saving());
    EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("save"))->isEnabled());
    ASSERT_TRUE(wait_saved(editor));
    // The toast can arrive after the saving state has ended, so it gets a wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !testing::toasts_of(fixture.window()).empty(); }));
    EXPECT_EQ(testing::toasts_of(fixture.window()).back().toStdString(),
              "Window layout saved / The character uses it the next time it logs in.");
    EXPECT_FALSE(editor.document().is_dirty());

    const auto after = read_layout(fixture.path());
    ASSERT_EQ(after.windows.size(), before.windows.size());
    // Compares by index, so the save must also keep the order of the windows, not only their
    // contents.
    for (std::size_t i = 0; i < after.windows.size(); ++i) {
        if (after.windows[i].id == "bytes:overview")
            continue;
        EXPECT_EQ(after.windows[i], before.windows[i]) << after.windows[i].id;
    }
    const auto& overview = in_file(after, "overview");
    EXPECT_EQ(overview.x, edited.x);
    EXPECT_EQ(overview.y, edited.y);
    EXPECT_TRUE(overview.locked);
    // Shown beside the Neocom at 48, it goes back to the file at 0.
    EXPECT_EQ(in_file(after, "ActiveShipCargo").x, 0);

    const auto backups = backups_of(fixture.path());
    // Exactly one backup is expected. Its name is checked at both ends only, as the part between
    // them differs from run to run.
    ASSERT_EQ(backups.size(), 1u);
    const auto name = backups.front().filename().string();
    EXPECT_TRUE(name.starts_with("pre-window-layout_char_90000001_")) << name;
    EXPECT_TRUE(name.ends_with(".bak")) << name;
    EXPECT_EQ(read_text(backups.front()), old_bytes);
}

// The false given to the fixture turns the automatic backup off. The edit must still reach the
// file.
TEST(LayoutEditorSave, NoBackupWithAutoBackupOff)
{
    LayoutEditorFixture fixture(testing::layout_settings(testing::sample_windows()), false);
    auto& editor = fixture.open();
    drag_overview(editor);
    testing::click<QPushButton>(editor, QStringLiteral("save"));
    ASSERT_TRUE(wait_saved(editor));
    EXPECT_EQ(in_file(read_layout(fixture.path()), "overview").x, entry_of(editor, "overview").x);
    EXPECT_TRUE(backups_of(fixture.path()).empty());
}

// Saving needs the existing file, since the edits are written into it. The save must report the
// missing file, keep the edits for another try, and not create a new file in its place.
TEST(LayoutEditorSave, AFileDeletedMeanwhileGivesTheErrorAndTheEditsStayUnsaved)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    drag_overview(editor);
    std::filesystem::remove(fixture.path());
    testing::click<QPushButton>(editor, QStringLiteral("save"));
    ASSERT_TRUE(wait_saved(editor));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !testing::toasts_of(fixture.window()).empty(); }));
    EXPECT_EQ(testing::toasts_of(fixture.window()).back().toStdString(),
              "Failed to save the window layout / " + fixture.path().string() + ": Settings file does not exist");
    EXPECT_TRUE(editor.document().is_dirty());
    EXPECT_TRUE(editor.findChild<QPushButton*>(QStringLiteral("save"))->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(fixture.path()));
}

// Covers both sides of the key: with no edits it starts nothing, and pressed twice it saves once.
TEST(LayoutEditorSave, CtrlSSavesOnceAndOnlyWhenThereIsSomethingToSave)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    activate(fixture.window());
    const auto original = read_text(fixture.path());
    QTest::keyClick(&editor.canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.document().saving());
    // Lets any write that was started by mistake finish first; without this the comparison could
    // run too early and pass.
    tasks::wait_for_write_jobs();
    EXPECT_EQ(read_text(fixture.path()), original);

    drag_overview(editor);
    QTest::keyClick(&editor.canvas(), Qt::Key_S, Qt::ControlModifier);
    // Arrives while the first save is still running and must be ignored. A second save would show
    // up as a second toast or a second backup.
    QTest::keyClick(&editor.canvas(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(wait_saved(editor));
    // Gives a second toast the chance to appear before the toasts are counted.
    testing::run_queued_work();
    EXPECT_EQ(testing::toasts_of(fixture.window()).size(), 1u);
    EXPECT_EQ(backups_of(fixture.path()).size(), 1u);
    EXPECT_NE(read_text(fixture.path()), original);
}

// Runs each answer of the question in a fresh fixture. Cancel keeps the window and writes nothing,
// discard closes and writes nothing, and OK closes and writes the edits.
TEST(LayoutEditorSave, ClosingWithUnsavedEditsWritesThemOnlyWhenSaveIsChosen)
{
    const struct {
        const char* answer;
        bool closes;
        bool written;
    } cases[] = {{"dialog-cancel", false, false}, {"dialog-discard", true, false}, {"dialog-ok", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        LayoutEditorFixture fixture;
        auto& editor = fixture.open();
        const auto original = read_text(fixture.path());
        drag_overview(editor);
        // A copy, because the editor is gone by the time the file is compared with it.
        const auto edited = entry_of(editor, "overview");
        // The window is destroyed when it closes, and the guarded pointer then turns null, which
        // is how the test sees that it closed.
        QPointer<QWidget> window(&fixture.window());
        window->close();
        QApplication::processEvents();
        auto* question = window->findChild<QDialog*>(QStringLiteral("close-unsaved-dialog"));
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(question->isVisible());
        QTest::mouseClick(question->findChild<QPushButton*>(QString::fromUtf8(c.answer)), Qt::LeftButton);
        // A closing window can be waited for. After cancel there is no event to wait for, so the
        // queued work is run to give a wrong close the time to happen.
        if (c.closes)
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
        else
            testing::run_queued_work();
        EXPECT_EQ(window.isNull(), c.closes);
        // The window can be gone before its write is done, so the file is read only after the
        // write jobs have ended.
        tasks::wait_for_write_jobs();
        EXPECT_EQ(read_text(fixture.path()) != original, c.written);
        if (c.written) {
            EXPECT_EQ(in_file(read_layout(fixture.path()), "overview").x, edited.x);
            EXPECT_EQ(in_file(read_layout(fixture.path()), "overview").y, edited.y);
        }
    }
}

// In both states the document is still dirty, so being dirty alone must not be enough for a save:
// the load state has to be Loaded as well.
TEST(LayoutEditorSave, CtrlSWritesNothingFromTheLoadingOrTheFailureFace)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    activate(fixture.window());
    const auto original = read_text(fixture.path());

    // "reload" promises to drop the edits: while it reads, the Save key must not write them.
    drag_overview(editor);
    {
        // Holds the reload back for as long as this block lasts, which keeps the editor in the
        // Loading state while the key is pressed. The read can finish once the block ends.
        BusyPool busy;
        testing::click<QPushButton>(editor, QStringLiteral("reload"));
        ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Loading);
        ASSERT_TRUE(editor.document().is_dirty());
        QTest::keyClick(&fixture.window(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor.document().saving());
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Loaded; }));
    tasks::wait_for_write_jobs();
    EXPECT_EQ(read_text(fixture.path()), original);

    // A failed read keeps the old lists behind the failure face; the Save key must not write them either.
    drag_overview(editor);
    // The temporary stream is closed at the end of this statement, so the damaged text is in the
    // file before the load below starts.
    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc) << "damaged";
    editor.files().load();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Failed; }));
    ASSERT_TRUE(editor.document().is_dirty());
    QTest::keyClick(&fixture.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.document().saving());
    tasks::wait_for_write_jobs();
    // The damaged text must still be there: a save from the old lists would have replaced it and
    // made a backup.
    EXPECT_EQ(read_text(fixture.path()), "damaged");
    EXPECT_TRUE(backups_of(fixture.path()).empty());
}

// Checks that drawing, zooming, dragging and resizing cope with coordinates at the limits of 64
// bits, and that such windows are written back as they were read and not limited to sensible
// values.
TEST(LayoutEditorSave, ADamagedFileWithExtremeNumbersOpensDrawsAndComesBackUnchanged)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The right edge of this window does not fit 64 bits: x is max - 10 and the width is max, so a
    // plain sum overflows. The window added next does the same downwards, with both x and width at
    // min.
    auto windows = two_windows_and(testing::placed("fittingWnd", max - 10, min, max, max, max, 1080));
    windows.push_back(testing::placed("charactersheet", min, 0, min, 5, min, max));
    LayoutEditorFixture fixture(testing::layout_settings(windows, max, true));
    const auto before = read_layout(fixture.path());
    auto& editor = fixture.open();
    ASSERT_EQ(editor.document().load_state().kind, dialogs::LoadState::Kind::Loaded);
    (void)editor.canvas().grab();
    testing::click<QToolButton>(editor.canvas(), QStringLiteral("zoom-in"));
    QTest::mouseClick(&editor.canvas(), Qt::LeftButton, {}, window_centre(editor, "bytes:market"));
    // Asked for again after the zoom, which has moved the window's place on the canvas.
    const auto from = window_centre(editor, "bytes:market");
    testing::drag_on_canvas(editor, from, from + QPoint(5, 5));
    const auto handle = editor.canvas().handle_rect(7);
    ASSERT_TRUE(handle.has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    const auto corner = handle->center().toPoint();
    // The target lies far outside the canvas, so the resize is tried with a large movement as
    // well.
    testing::drag_on_canvas(editor, corner, corner + QPoint(5000, 5000));
    (void)editor.canvas().grab();
    testing::click<QPushButton>(editor, QStringLiteral("save"));
    ASSERT_TRUE(wait_saved(editor));
    const auto after = read_layout(fixture.path());
    // Only the market was edited, so the two extreme windows must be equal to their entries from
    // before, number for number.
    EXPECT_EQ(in_file(after, "fittingWnd"), in_file(before, "fittingWnd"));
    EXPECT_EQ(in_file(after, "charactersheet"), in_file(before, "charactersheet"));
    EXPECT_NE(in_file(after, "market"), in_file(before, "market"));
}

// Changes another window of the file as the game does when the character logs out: a new file renamed over it.
void move_wallet_on_disk(const std::filesystem::path& path, std::int64_t x)
{
    auto layout = read_layout(path);
    for (auto& entry : layout.windows)
        if (entry.id == "bytes:walletWindow")
            entry.x = x;
    // Made in the same folder so that the rename stays within one file system and simply replaces
    // the old file. It also removes fresh.dat, which copy_file would refuse to overwrite.
    const auto fresh = path.parent_path() / "fresh.dat";
    std::filesystem::copy_file(path, fresh);
    ASSERT_TRUE(corvel_core::write_window_layout(fresh, layout.windows, false));
    std::filesystem::rename(fresh, path);
}

// The file changes on disk after the load, with no rescan to tell the editor: its save leaves the file as it is and
// raises the banner, whose two buttons are the player's choice.
TEST(LayoutEditorSave, AChangeOnDiskSinceTheLoadSurvivesTheSaveAndTheBannerOffersReloadOrSaveOver)
{
    // Both buttons start from the same conflict, so all of it is built anew for each: a change on
    // disk, an edit in the editor, and a save that is held back.
    for (const char* choice : {"reload", "save-over"}) {
        SCOPED_TRACE(choice);
        LayoutEditorFixture fixture;
        auto& editor = fixture.open();
        activate(fixture.window());
        auto* banner = editor.findChild<QWidget*>(QStringLiteral("file-changed-banner"));
        move_wallet_on_disk(fixture.path(), 333);
        // The full bytes are kept, since neither the refused save nor a reload may alter the file
        // in any way.
        const auto theirs = read_text(fixture.path());
        drag_overview(editor);
        const auto edited = entry_of(editor, "overview");

        testing::click<QPushButton>(editor, QStringLiteral("save"));
        ASSERT_TRUE(wait_saved(editor));
        EXPECT_EQ(read_text(fixture.path()), theirs) << "the change on disk survives";
        EXPECT_TRUE(backups_of(fixture.path()).empty());
        EXPECT_TRUE(editor.document().file_changed());
        EXPECT_TRUE(banner->isVisible());
        EXPECT_TRUE(editor.document().is_dirty());
        EXPECT_EQ(entry_of(editor, "overview"), edited);
        // Without this a toast still in the queue would be missed and the check below would pass
        // too early.
        testing::run_queued_work();
        EXPECT_TRUE(testing::toasts_of(fixture.window()).empty()) << "the banner tells it";

        testing::click<QPushButton>(editor, QString::fromUtf8(choice));
        // Compared as a string_view, because comparing the two char pointers would compare
        // addresses and not the text.
        if (std::string_view(choice) == "reload") {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Loaded; }));
            // The reload brings in the wallet's 333 from disk and drops the drag, so the overview
            // is back at 1500.
            EXPECT_EQ(entry_of(editor, "walletWindow").x, 333);
            EXPECT_EQ(entry_of(editor, "overview").x, 1500);
            EXPECT_EQ(read_text(fixture.path()), theirs);
        }
        else {
            // The second save goes through without a new conflict. It makes the first backup, as
            // the refused save made none.
            ASSERT_TRUE(wait_saved(editor));
            EXPECT_EQ(in_file(read_layout(fixture.path()), "overview").x, edited.x);
            EXPECT_EQ(backups_of(fixture.path()).size(), 1u);
            EXPECT_FALSE(editor.document().is_dirty());
        }
        EXPECT_FALSE(banner->isVisible());
        EXPECT_FALSE(editor.document().file_changed());
        EXPECT_EQ(QApplication::focusWidget(), &editor.canvas());
    }
}

// Buttons that their own click hides or disables hand the keyboard to the canvas, never on along the tab chain to
// the title bar's theme button, where a stray Space would switch the theme.
TEST(LayoutEditorSave, AfterSaveOrRetryByMouseTheKeyboardIsOnTheCanvas)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    activate(fixture.window());
    drag_overview(editor);
    // Remembered because the theme object is shared by the whole process. It is applied again
    // after each check, so a failed expectation does not leave a switched theme to later tests.
    const auto theme = ui::Theme::instance().mode();
    testing::click<QPushButton>(editor, QStringLiteral("save"));
    // Checked before the save has ended: the focus has to move at the click, when the button
    // disables itself.
    EXPECT_EQ(QApplication::focusWidget(), &editor.canvas());
    ASSERT_TRUE(wait_saved(editor));
    // Sent to whichever widget has the focus, as a real key press would be. On the theme button it
    // would change the mode.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ui::Theme::instance().mode(), theme);
    ui::Theme::instance().apply(theme);

    const auto good = read_text(fixture.path());
    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc) << "damaged";
    editor.files().load();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Failed; }));
    // The good bytes have to be back before the click, so that the retry succeeds and its button
    // disappears with the failure state.
    std::ofstream(fixture.path(), std::ios::binary | std::ios::trunc) << good;
    testing::click<QPushButton>(editor, QStringLiteral("retry"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Loaded; }));
    EXPECT_EQ(QApplication::focusWidget(), &editor.canvas());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ui::Theme::instance().mode(), theme);
    ui::Theme::instance().apply(theme);
}

// With no edits to lose, the editor takes the new file without asking and starts again with an
// empty history.
TEST(LayoutEditorRefresh, ACleanEditorTakesTheChangedFileSilently)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    // A drag and its undo leave a clean document that still has a redo step. That step belongs to
    // the old file and must be dropped by the refresh, or a redo would bring back values from
    // before it.
    drag_overview(editor);
    editor.document().undo();
    ASSERT_FALSE(editor.document().is_dirty());
    ASSERT_FALSE(editor.document().history().redo_entries().empty());
    move_overview_on_disk(fixture.path(), 1000);
    fixture.store().refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry_of(editor, "overview").x == 1000; }));
    EXPECT_EQ(editor.document().saved(), editor.document().entries());
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
    EXPECT_TRUE(editor.document().history().redo_entries().empty());
    EXPECT_FALSE(editor.document().file_changed());
}

// Here the refresh announces the change, so the banner appears without a save. The first half
// answers it with reload, the second with the ordinary Save button.
TEST(LayoutEditorRefresh, ADirtyEditorKeepsItsEditsUnderTheBannerUntilReloadOrSave)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    auto* banner = editor.findChild<QWidget*>(QStringLiteral("file-changed-banner"));
    EXPECT_FALSE(banner->isVisible());
    drag_overview(editor);
    const auto edited = entry_of(editor, "overview");
    move_overview_on_disk(fixture.path(), 1000);
    fixture.store().refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.document().file_changed(); }));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(entry_of(editor, "overview"), edited);

    testing::click<QPushButton>(editor, QStringLiteral("reload"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return editor.document().load_state().kind == dialogs::LoadState::Kind::Loaded; }));
    EXPECT_EQ(entry_of(editor, "overview").x, 1000);
    EXPECT_FALSE(banner->isVisible());

    drag_overview(editor);
    move_overview_on_disk(fixture.path(), 900);
    fixture.store().refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.document().file_changed(); }));
    // Since the banner already shows the change, the ordinary save writes over it: the 900 on disk
    // is replaced by the dragged x. A save made before the editor knows of a change is held back
    // instead.
    testing::click<QPushButton>(editor, QStringLiteral("save"));
    ASSERT_TRUE(wait_saved(editor));
    EXPECT_FALSE(editor.document().file_changed());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(in_file(read_layout(fixture.path()), "overview").x, entry_of(editor, "overview").x);
}

// Covers two store events that must not be treated alike: a finished refresh updates the title,
// while a failed scan must not lead to a read.
TEST(LayoutEditorRefresh, AnAliasRenamesTheWindowAndAFailedScanStartsNothing)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    ASSERT_TRUE(corvel_core::save_alias(fixture.store().paths(), LayoutEditorFixture::CHARACTER_ID, "Main alt"));
    fixture.store().refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.window().windowTitle() == "Window Layout — Main alt"; }));

    // The file is changed without a refresh, so a read started by the failed scan would show as
    // 1000 in place of 1500.
    move_overview_on_disk(fixture.path(), 1000);
    emit fixture.store().store_event(store::StoreEvent::load_failed("scan failed"));
    testing::run_queued_work();
    EXPECT_EQ(entry_of(editor, "overview").x, 1500);
}

// The selection is kept by window id, so it has to be cleared when a refresh brings a list without
// that id. The click alone changes no entry, so the document is clean and takes the new file at
// once.
TEST(LayoutEditorRefresh, ARefreshThatRemovesTheSelectedWindowClearsTheSelection)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    QTest::mouseClick(&editor.canvas(), Qt::LeftButton, {}, window_centre(editor, "bytes:overview"));
    auto windows = testing::sample_windows();
    // The overview is the first window of the sample, so this removes the selected one. The new
    // list is then stored under the same character, in place of the file that is open.
    windows.erase(windows.begin());
    fixture.tree().add_file("tq", "Default", corvel_core::SettingsKind::Char, LayoutEditorFixture::CHARACTER_ID,
                            testing::layout_settings(windows));
    fixture.store().refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.document().selected(); }));
    // With nothing selected the input must be empty, not left with the x of the removed window.
    EXPECT_EQ(editor.inspector().geometry_input(RectField::X).text(), QString());
}

} // namespace
} // namespace corvel::layout_editor
