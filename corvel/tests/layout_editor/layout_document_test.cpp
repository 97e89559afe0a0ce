#include "layout_editor/layout_document.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The layout editor's document alone, without a widget: its edits and their undo steps, the saved copy, the
// selection, and what the file's reads and writes bring back.
namespace corvel::layout_editor {
namespace {

using corvel_core::WindowEntry;
using corvel_core::WindowLayout;

WindowEntry window(const std::string& name, std::int64_t x, std::int64_t y, std::int64_t width = 300,
                   std::int64_t height = 200)
{
    WindowEntry entry;
    entry.has_geometry = true;
    entry.x = x;
    entry.y = y;
    entry.width = width;
    entry.height = height;
    entry.screen_w = 1920;
    entry.screen_h = 1080;
    entry.id = "bytes:" + name;
    entry.open = true;
    return entry;
}

// market and wallet far apart from each other and from the screen's edges (no snapping in small moves), and
// a window the file gives no position.
Entries sample()
{
    auto unplaced = window("fittingWnd", 0, 0);
    unplaced.has_geometry = false;
    return {window("market", 500, 300), window("walletWindow", 1200, 600), unplaced};
}

// A document that read `windows` (Neocom 48 px on the left), on a canvas that draws one screen pixel per pixel.
struct Loaded {
    explicit Loaded(Entries windows = sample())
    {
        document.apply_loaded(WindowLayout{std::move(windows), 48, false, false});
        document.set_canvas_bounds({0, 0, 1920 + 64, 1080 + 64});
    }

    const WindowEntry& entry(const std::string& name) const
    {
        for (const auto& entry : document.entries())
            if (entry.id == "bytes:" + name)
                return entry;
        throw std::out_of_range(name);
    }

    // A press on `name` and a drag by (dx, dy) screen pixels in two moves, then the release.
    void drag(const std::string& name, std::int64_t dx, std::int64_t dy, ResizeEdges edges = {})
    {
        const PointF from{400, 400};
        document.begin_window_drag("bytes:" + name, edges, from);
        document.on_pointer_move({from.x + static_cast<float>(dx) / 2, from.y + static_cast<float>(dy) / 2});
        document.on_pointer_move({from.x + static_cast<float>(dx), from.y + static_cast<float>(dy)});
        document.on_pointer_release();
    }

    std::size_t undo_steps() const { return document.history().undo_entries().size(); }

    LayoutDocument document{"/settings/core_char_1.dat", "Aria"};
};

TEST(LayoutDocument, ADragIsOneUndoStepAndUndoRedoSwapTheWholeLayoutAndSelection)
{
    Loaded loaded;
    loaded.drag("market", 30, -12);
    EXPECT_EQ(loaded.entry("market").x, 530);
    EXPECT_EQ(loaded.entry("market").y, 288);
    EXPECT_EQ(loaded.undo_steps(), 1u);
    EXPECT_TRUE(loaded.document.is_dirty());
    const auto moved = loaded.document.entries();

    loaded.document.undo();
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());
    EXPECT_FALSE(loaded.document.is_dirty());
    // The step was taken after the press selected the window.
    EXPECT_EQ(loaded.document.selected(), std::optional<std::string>("bytes:market"));
    loaded.document.redo();
    EXPECT_EQ(loaded.document.entries(), moved);

    // A new edit after an undo leaves nothing to redo.
    loaded.document.undo();
    loaded.drag("walletWindow", -40, 0);
    EXPECT_TRUE(loaded.document.history().redo_entries().empty());
    const auto before_redo = loaded.document.entries();
    loaded.document.redo();
    EXPECT_EQ(loaded.document.entries(), before_redo);
}

TEST(LayoutDocument, EditsThatChangeNothingLeaveNoUndoStep)
{
    Loaded loaded;
    // Undo and redo with empty lists change nothing.
    loaded.document.undo();
    loaded.document.redo();
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());

    // A press and release without a move, and a drag back to where it started.
    loaded.drag("market", 0, 0);
    EXPECT_EQ(loaded.undo_steps(), 0u);
    const PointF from{400, 400};
    loaded.document.begin_window_drag("bytes:market", {}, from);
    loaded.document.on_pointer_move({from.x + 50, from.y});
    loaded.document.on_pointer_move(from);
    loaded.document.on_pointer_release();
    EXPECT_EQ(loaded.undo_steps(), 0u);

    // Inputs that do not parse, the value the window already has, and a window without geometry.
    for (const auto* text : {"", "-", "4 2", "abc", "99999999999999999999", "500"})
        loaded.document.on_geometry_input(RectField::X, QString::fromLatin1(text));
    loaded.document.select_window("bytes:fittingWnd", true);
    loaded.document.on_geometry_input(RectField::X, QStringLiteral("10"));
    EXPECT_EQ(loaded.undo_steps(), 0u);
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());

    // A drag of the window without geometry selects it and starts nothing.
    loaded.document.select_window("bytes:market", true);
    loaded.drag("fittingWnd", 30, 30);
    EXPECT_EQ(loaded.document.selected(), std::optional<std::string>("bytes:fittingWnd"));
    EXPECT_EQ(loaded.undo_steps(), 0u);

    // Typing that comes back to where it began leaves no step behind.
    loaded.document.select_window("bytes:market", true);
    loaded.document.on_geometry_input(RectField::X, QStringLiteral("5"));
    loaded.document.on_geometry_input(RectField::X, QStringLiteral("500"));
    EXPECT_EQ(loaded.undo_steps(), 0u);
}

TEST(LayoutDocument, TypingIntoOneFieldIsOneStepWhateverWindowItEdits)
{
    Loaded loaded;
    loaded.document.select_window("bytes:market", true);
    for (const auto* typed : {"1", "12", "123", "1234"})
        loaded.document.on_geometry_input(RectField::X, QString::fromLatin1(typed));
    EXPECT_EQ(loaded.entry("market").x, 1234);
    // Same key, no other recorded edit between: the other window's edit joins the step.
    loaded.document.select_window("bytes:walletWindow", true);
    loaded.document.on_geometry_input(RectField::X, QStringLiteral("700"));
    EXPECT_EQ(loaded.undo_steps(), 1u);
    // Another field starts a new step.
    loaded.document.on_geometry_input(RectField::Width, QStringLiteral("50"));
    EXPECT_EQ(loaded.entry("walletWindow").width, 100);
    EXPECT_EQ(loaded.undo_steps(), 2u);

    loaded.document.undo();
    loaded.document.undo();
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());
    // The selection comes back with the step: the window edited first.
    EXPECT_EQ(loaded.document.selected(), std::optional<std::string>("bytes:market"));
    EXPECT_EQ(loaded.document.geometry_texts()[0], QStringLiteral("500"));
}

TEST(LayoutDocument, TheInputsAreRewrittenFromOutsideOnlyNeverByWhatIsTypedIntoThem)
{
    auto negative = window("market", -12, 300);
    Loaded loaded({negative, window("walletWindow", 1200, 600)});
    QSignalSpy rewrites(&loaded.document, &LayoutDocument::inputs_rewritten);
    EXPECT_EQ(loaded.document.geometry_texts(), (std::array<QString, 4>{}));

    loaded.document.select_window("bytes:market", true);
    EXPECT_EQ(rewrites.count(), 1);
    EXPECT_EQ(loaded.document.geometry_texts(), (std::array<QString, 4>{QStringLiteral("-12"), QStringLiteral("300"),
                                                                        QStringLiteral("300"), QStringLiteral("200")}));
    loaded.document.on_geometry_input(RectField::Width, QStringLiteral("50"));
    EXPECT_EQ(rewrites.count(), 1) << "a typed 50 stays shown while the width is 100";
    loaded.document.undo();
    EXPECT_EQ(rewrites.count(), 2);
    loaded.drag("market", 30, 0);
    EXPECT_GE(rewrites.count(), 4) << "every drag step shows the new position";
}

TEST(LayoutDocument, SwitchesAndGeometryEditsReachTheRightWindows)
{
    auto tab_a = window("chatchannel_corp", 0, 0);
    tab_a.has_geometry = false;
    tab_a.stack = "bytes:1";
    auto tab_b = window("chatchannel_local", 10, 10);
    tab_b.stack = "bytes:1";
    Loaded loaded({window("1", 200, 200), tab_a, tab_b});
    loaded.document.select_window("bytes:1", true);

    loaded.document.on_geometry_input(RectField::Height, QStringLiteral("10"));
    for (const auto* name : {"1", "chatchannel_corp", "chatchannel_local"}) {
        const auto& entry = loaded.entry(name);
        EXPECT_TRUE(entry.has_geometry) << name;
        EXPECT_EQ(std::tuple(entry.x, entry.y, entry.width, entry.height), std::tuple(200, 200, 300, 40)) << name;
    }

    // A switch changes the container only and is a step of its own holding the layout from before the click.
    const auto before = loaded.document.entries();
    loaded.document.set_window_flag([](WindowEntry& entry, bool on) { entry.locked = on; }, true);
    EXPECT_TRUE(loaded.entry("1").locked);
    EXPECT_FALSE(loaded.entry("chatchannel_local").locked);
    EXPECT_EQ(loaded.undo_steps(), 2u);
    loaded.document.undo();
    EXPECT_EQ(loaded.document.entries(), before);
    EXPECT_EQ(loaded.document.selected(), std::optional<std::string>("bytes:1"));
}

TEST(LayoutDocument, AResizeSnapsAndCarriesTheStackedWindowsAlongInOneStep)
{
    auto tab = window("chatchannel_local", 0, 0);
    tab.has_geometry = false;
    tab.stack = "bytes:1";
    Loaded loaded({window("1", 200, 200), tab, window("market", 700, 600)});
    // The right edge ends 5 px short of the market's left edge: it snaps onto it.
    loaded.drag("1", 195, 0, ResizeEdges{.right = true});
    for (const auto* name : {"1", "chatchannel_local"}) {
        const auto& entry = loaded.entry(name);
        EXPECT_TRUE(entry.has_geometry) << name;
        EXPECT_EQ(std::tuple(entry.x, entry.y, entry.width, entry.height), std::tuple(200, 200, 500, 200)) << name;
        EXPECT_EQ(std::tuple(entry.screen_w, entry.screen_h), std::tuple(1920, 1080)) << name;
    }
    EXPECT_EQ(loaded.undo_steps(), 1u);

    // Without snapping the edge follows the pointer.
    loaded.document.undo();
    loaded.document.toggle_snap();
    loaded.drag("1", 195, 0, ResizeEdges{.right = true});
    EXPECT_EQ(loaded.entry("1").width, 495);
    loaded.document.undo();
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());
}

TEST(LayoutDocument, ResetIsOneUndoableStepBackToTheSavedCopy)
{
    Loaded loaded;
    loaded.drag("market", 30, 0);
    loaded.drag("walletWindow", 0, 40);
    const auto edited = loaded.document.entries();
    loaded.document.reset_layout();
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());
    EXPECT_EQ(loaded.document.selected(), std::optional<std::string>("bytes:walletWindow"));
    loaded.document.undo();
    EXPECT_EQ(loaded.document.entries(), edited);

    // Back at the saved layout, a reset changes no window but leaves nothing to redo.
    loaded.document.undo();
    loaded.document.undo();
    ASSERT_FALSE(loaded.document.history().redo_entries().empty());
    loaded.document.reset_layout();
    EXPECT_EQ(loaded.document.entries(), loaded.document.saved());
    EXPECT_TRUE(loaded.document.history().redo_entries().empty());
}

TEST(LayoutDocument, TheSavedCopyDecidesWhatIsUnsaved)
{
    Loaded loaded;
    // A save that succeeds makes the written windows the saved copy; an edit made while it ran stays unsaved.
    loaded.drag("market", 30, 0);
    auto request = loaded.document.begin_save();
    EXPECT_TRUE(loaded.document.saving());
    loaded.drag("market", 30, 0);
    loaded.document.apply_saved(request, true);
    EXPECT_FALSE(loaded.document.saving());
    EXPECT_EQ(loaded.document.saved(), request.pending_saved);
    EXPECT_TRUE(loaded.document.is_dirty());

    // A failed save keeps the old saved copy.
    const auto saved = loaded.document.saved();
    request = loaded.document.begin_save();
    loaded.document.apply_saved(request, false);
    EXPECT_FALSE(loaded.document.saving());
    EXPECT_EQ(loaded.document.saved(), saved);
    EXPECT_TRUE(loaded.document.unsaved_edits());
}

TEST(LayoutDocument, TheNeocomSideMovesWindowsBetweenTheFileAndTheEditor)
{
    // A window at the left edge shows beside the Neocom and goes back to the edge in the file.
    Loaded loaded({window("market", 0, 300), window("walletWindow", 1200, 600)});
    EXPECT_EQ(loaded.entry("market").x, 48);
    loaded.document.select_window("bytes:walletWindow", true);
    loaded.document.on_geometry_input(RectField::X, QStringLiteral("48"));
    const auto request = loaded.document.begin_save();
    EXPECT_EQ(request.file_entries[0].x, 0);
    EXPECT_EQ(request.file_entries[1].x, 0);
    EXPECT_EQ(request.pending_saved[1].x, 48);
}

TEST(LayoutDocument, ARereadFileIsTakenOverOnlyWithoutUnsavedEdits)
{
    Loaded loaded;
    loaded.drag("market", 30, 0);
    loaded.document.undo();
    loaded.document.select_window("bytes:walletWindow", true);
    QSignalSpy names(&loaded.document, &LayoutDocument::name_changed);

    // No edits: the file's layout replaces the old one, its history and a selection whose window is gone.
    WindowLayout changed{{window("market", 520, 300)}, 48};
    loaded.document.set_name("Aria Voss");
    loaded.document.apply_recheck(changed);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(loaded.document.name(), "Aria Voss");
    EXPECT_EQ(loaded.entry("market").x, 520);
    EXPECT_EQ(loaded.document.saved(), loaded.document.entries());
    EXPECT_TRUE(loaded.document.history().redo_entries().empty());
    EXPECT_EQ(loaded.document.selected(), std::nullopt);
    EXPECT_EQ(loaded.document.geometry_texts(), (std::array<QString, 4>{}));

    // With edits: the banner, and the edits stay.
    loaded.drag("market", 30, 0);
    const auto edited = loaded.document.entries();
    changed.windows[0].y = 10;
    loaded.document.apply_recheck(changed);
    EXPECT_TRUE(loaded.document.file_changed());
    EXPECT_EQ(loaded.document.entries(), edited);
    EXPECT_EQ(names.count(), 1);
    // A reload drops the banner until the read ends.
    loaded.document.begin_load();
    EXPECT_FALSE(loaded.document.file_changed());
    EXPECT_FALSE(loaded.document.unsaved_edits()) << "nothing to save while reading";

    // While the loading face shows, a re-read takes the Neocom values but never the windows.
    loaded.document.apply_recheck(WindowLayout{{window("market", 0, 0)}, 60, true});
    EXPECT_EQ(loaded.document.neocom().width, 60);
    EXPECT_TRUE(loaded.document.neocom().right);
    EXPECT_EQ(loaded.document.entries(), edited);

    loaded.document.apply_loaded(std::unexpected(std::string("Failed to read file: gone")));
    EXPECT_EQ(loaded.document.load_state(), dialogs::LoadState::failed("Failed to read file: gone"));
}

TEST(LayoutDocument, ABackgroundPressWithoutAMoveDeselectsAndWithAMovePans)
{
    Loaded loaded;
    loaded.document.select_window("bytes:market", true);
    loaded.document.on_background_press({100, 100}, false);
    loaded.document.on_pointer_move({130, 90});
    loaded.document.on_pointer_release();
    EXPECT_EQ(loaded.document.view().pan, (PointF{30, -10}));
    EXPECT_EQ(loaded.document.selected(), std::optional<std::string>("bytes:market"));

    loaded.document.on_background_press({100, 100}, false);
    loaded.document.on_pointer_release();
    EXPECT_EQ(loaded.document.selected(), std::nullopt);
    EXPECT_EQ(loaded.undo_steps(), 0u) << "the view is no edit";

    loaded.document.on_background_press({100, 100}, true);
    EXPECT_EQ(loaded.document.view(), View{});
}

} // namespace
} // namespace corvel::layout_editor
