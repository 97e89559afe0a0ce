// The formation editor's document on its own, with no widget anywhere: every edit and its undo step, the dirty
// test against the saved copy, the selection after edits and undo, and how read, recheck and save results land.

#include "formation_editor/formation_document.hpp"
#include "formation_editor/presets.hpp"
#include "i18n/i18n.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace corvel::formation_editor {
namespace {

// Lines up `count` probes on the x axis at multiples of `km`, each with a range of 4: probes(3,
// 100) has x at 100, 200 and 300. With `km` left at 0 they all sit at the origin, for lists where
// just the count matters.
std::vector<Probe> probes(std::size_t count, double km = 0)
{
    std::vector<Probe> made;
    for (std::size_t i = 0; i < count; ++i)
        made.push_back({km * static_cast<double>(i + 1), 0, 0, 4});
    return made;
}

// The list that `loaded` uses by default. Tests below lean on its numbers: A's first probe stands
// at x = 100 and A has no probe beyond index 2, B has the full run up to index 7, and C is the
// last one.
std::vector<Formation> three()
{
    return {{"A", probes(3, 100)}, {"B", probes(8, 10)}, {"C", probes(1)}};
}

class FormationDocumentTest : public ::testing::Test {
protected:
    // Preset names are compared as English text, so the locale must not depend on what an earlier
    // test set.
    FormationDocumentTest() { i18n::set_current_locale("en"); }

    // A document that has read `formations` from its file.
    FormationDocument& loaded(std::vector<Formation> formations = three())
    {
        // Hands the list in as if a read had just finished. This also clears the history and
        // selects the first formation, so a loop may call `loaded` again and again on the one
        // document.
        document_.apply_loaded(std::move(formations));
        return document_;
    }

    // Counts the steps that can still be undone; it starts at 0 after each `loaded`.
    std::size_t steps() const { return document_.history().undo_entries().size(); }

    // The path need not exist, since the tests pass read, recheck and save results in themselves.
    // The name "Alt" matters to the test of display names.
    FormationDocument document_{"/nowhere/core_user_100.dat", "Alt"};
};

TEST_F(FormationDocumentTest, ReadResultsSetTheLoadStateAndStartAfresh)
{
    // A new document counts as loading before any read result has come in.
    EXPECT_EQ(document_.load_state(), dialogs::LoadState::loading());
    auto& document = loaded();
    EXPECT_EQ(document.load_state(), dialogs::LoadState::loaded());
    EXPECT_EQ(document.formations(), three());
    EXPECT_EQ(document.saved(), three());
    EXPECT_FALSE(document.is_dirty());

    document.select_formation(2);
    // Leaves an unsaved edit behind, so the checks below show what a running read and a failed one
    // do to a document that does have edits.
    document.delete_formation();
    document.begin_load();
    EXPECT_EQ(document.load_state(), dialogs::LoadState::loading());
    EXPECT_FALSE(document.unsaved_edits()) << "a running read shows no editor";
    document.apply_loaded(std::unexpected(std::string("Failed to read file: gone")));
    EXPECT_EQ(document.load_state(), dialogs::LoadState::failed("Failed to read file: gone"));
    EXPECT_EQ(document.formations().size(), 2u) << "a failed read keeps what the editor held";

    // A good read, unlike the failed one, replaces everything: the selection goes from 1 back to
    // 0, and the deletion leaves the history.
    document.apply_loaded(three());
    EXPECT_EQ(document.selected(), 0u);
    EXPECT_TRUE(document.history().undo_entries().empty());
    EXPECT_FALSE(document.is_dirty());
}

// Each operation is one undo step; undo brings back the formations and the selection before it, redo the ones
// after it.
TEST_F(FormationDocumentTest, EveryEditIsOneStepThatUndoAndRedoSwap)
{
    // The preset case captures this by reference, so it has to outlive the loop over the cases.
    const FormationPreset pinpoint{"pinpoint", &preset_pinpoint, ""};
    struct Case {
        const char* name;
        std::function<void(FormationDocument&)> edit;
    };
    // Every case starts from three() with A selected, and its values are picked to differ from
    // what is there. A range goes from 4 to 32 or 0.25, probe 2's y from 0 to 40, and fill finds A
    // with three probes.
    const Case cases[] = {
        {"duplicate", [](auto& d) { d.duplicate_formation(); }},
        {"delete", [](auto& d) { d.delete_formation(); }},
        {"move down", [](auto& d) { d.move_formation(1, 2); }},
        {"move up", [](auto& d) { d.move_formation(1, 0); }},
        {"preset", [&](auto& d) { d.add_from_preset(pinpoint); }},
        {"import",
         [](auto& d) {
             (void)d.import_formations({{"New", probes(2, 7)}});
         }},
        {"rename", [](auto& d) { d.rename_selected("Renamed"); }},
        {"coordinate", [](auto& d) { d.set_coordinate(2, Axis::Y, 40); }},
        {"step", [](auto& d) { d.step_coordinate(0, Axis::Z, -50); }},
        {"probe range", [](auto& d) { d.set_probe_range(1, 32); }},
        {"all ranges", [](auto& d) { d.set_all_ranges(0.25); }},
        {"pattern", [](auto& d) { d.apply_pattern(PatternKind::Ring, 500, Axis::Y, 8); }},
        {"balance", [](auto& d) { d.balance(); }},
        {"fill", [](auto& d) { d.fill_probes(); }},
        {"scale", [](auto& d) { d.scale(2); }},
        {"rotate", [](auto& d) { d.rotate(90, Axis::Y); }},
        {"mirror", [](auto& d) { d.mirror(Axis::X); }},
        {"translate", [](auto& d) { d.move(5, -1, Axis::Z); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Reloading drops the edit that the case before left redone, so no case sees another's
        // steps.
        auto& document = loaded();
        const auto before = document.formations();
        const auto steps_before = steps();
        test.edit(document);
        // Copied before the undo, because the redo further down has to arrive at exactly this list
        // and selection.
        const auto after = document.formations();
        const auto selected_after = document.selected();
        // An edit without effect records no step, so the checks after this one would fail for the
        // wrong reason.
        ASSERT_NE(after, before) << "the case must change something";
        EXPECT_EQ(steps(), steps_before + 1);
        EXPECT_TRUE(document.is_dirty());

        document.undo();
        EXPECT_EQ(document.formations(), before);
        // The edit was made with the first formation selected, so undo has to return there even
        // when the edit selected a new one, as a duplicate does at index 3.
        EXPECT_EQ(document.selected(), 0u);
        document.redo();
        EXPECT_EQ(document.formations(), after);
        EXPECT_EQ(document.selected(), selected_after);
    }
}

// Counts the `changed` signals for the empty case, then looks at the redo list before and after a
// new edit.
TEST_F(FormationDocumentTest, UndoWithNothingToUndoAndAnEditAfterUndoLeaveNothingToRedo)
{
    auto& document = loaded();
    QSignalSpy changes(&document, &FormationDocument::changed);
    document.undo();
    document.redo();
    EXPECT_EQ(changes.size(), 0) << "an empty list changes nothing";

    document.delete_formation();
    document.undo();
    // Makes sure there was something to redo; otherwise the empty list after the next edit would
    // prove nothing.
    ASSERT_EQ(document.history().redo_entries().size(), 1u);
    document.duplicate_formation();
    EXPECT_TRUE(document.history().redo_entries().empty());
    const auto now = document.formations();
    // The undone deletion is no longer on offer, so this redo must leave the duplicated list as it
    // is.
    document.redo();
    EXPECT_EQ(document.formations(), now);
}

// Typing keeps one step per run in one field and none that would undo nothing; a scrub is one step for all its
// moves, none when it ends where it began.
TEST_F(FormationDocumentTest, TypingAndScrubbingKeepNoEmptyStep)
{
    auto& document = loaded();
    // A is already called "A" and its first probe already stands at x = 100, so both calls write
    // what is there.
    document.rename_selected("A");
    document.set_coordinate(0, Axis::X, 100);
    document.set_coordinate(7, Axis::X, 5); // no such probe
    EXPECT_EQ(steps(), 0u) << "edits that change nothing";

    document.rename_selected("Al");
    document.rename_selected("Alp");
    EXPECT_EQ(steps(), 1u) << "a run of typing";
    // The run went "Al", "Alp", "A". Its end equals its start, so the step it had opened is taken
    // off the history again.
    document.rename_selected("A");
    EXPECT_EQ(steps(), 0u) << "typed back to where the run began";
    EXPECT_FALSE(document.is_dirty());

    // Same probe and same value, but Z and Y are two fields, so the two edits do not merge into
    // one run.
    document.set_coordinate(1, Axis::Z, 3);
    document.set_coordinate(1, Axis::Y, 3);
    EXPECT_EQ(steps(), 2u) << "another field starts another step";

    // Starting a scrub also selects the probe, without recording a step.
    document.begin_scrub(0);
    EXPECT_EQ(document.selected_probe(), 0u);
    document.scrub_to(0, Axis::X, 150);
    document.scrub_to(0, Axis::X, 100);
    document.end_scrub();
    EXPECT_EQ(steps(), 2u) << "a scrub back to its start";
    document.begin_scrub(0);
    document.scrub_to(0, Axis::X, 150);
    document.scrub_to(0, Axis::X, 175);
    document.end_scrub();
    EXPECT_EQ(steps(), 3u);
    // The last scrub passed through 150 on its way to 175. Undo lands on 100 and not on 150, which
    // shows both moves share one step.
    document.undo();
    EXPECT_EQ(document.formations()[0].probes[0].x, 100);
}

// `changed` tells that something is different, `replaced` that the fields must be filled anew.
// Typing emits just the first, since rewriting a field under the cursor would disturb it; undo
// emits the second as well.
TEST_F(FormationDocumentTest, TypingTellsTheViewsButLeavesTheirFieldsAlone)
{
    auto& document = loaded();
    QSignalSpy replaced(&document, &FormationDocument::replaced);
    QSignalSpy changed(&document, &FormationDocument::changed);
    document.rename_selected("Typed");
    document.set_coordinate(0, Axis::Y, 12);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(replaced.size(), 0) << "a field being typed into is not rewritten";
    document.undo();
    EXPECT_EQ(replaced.size(), 1);
}

TEST_F(FormationDocumentTest, RefusedInputsChangeAndRecordNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Not-a-number needs its own case: it is neither above nor below zero, so a test such as
    // `spread <= 0` alone would let it through.
    for (const double spread : {0.0, -5.0, nan}) {
        auto& document = loaded();
        document.apply_pattern(PatternKind::Pinpoint, spread, Axis::Y, 32);
        EXPECT_EQ(document.formations(), three()) << spread;
        EXPECT_EQ(steps(), 0u) << spread;
    }
    auto& document = loaded();
    document.move_formation(0, 0);
    // Position 3 is one past the end of a list of three.
    document.move_formation(0, 3);
    EXPECT_EQ(steps(), 0u) << "moves to nowhere";
}

TEST_F(FormationDocumentTest, DirtyFollowsTheFormationsNotTheSelection)
{
    auto& document = loaded();
    // Selecting a formation or a probe is no edit, so the document stays equal to its saved copy.
    document.select_formation(2);
    document.toggle_probe_selected(0);
    EXPECT_FALSE(document.is_dirty());

    document.rename_selected("Z");
    EXPECT_TRUE(document.is_dirty());
    // C is the selected formation, so this restores the saved name. The test for dirty compares
    // values, not the number of steps taken.
    document.rename_selected("C");
    EXPECT_FALSE(document.is_dirty());

    document.move_formation(0, 2);
    EXPECT_TRUE(document.is_dirty());
    // Moving 0 to 2 gives B, C, A, and moving 2 to 0 gives A, B, C again.
    document.move_formation(2, 0);
    EXPECT_FALSE(document.is_dirty());

    // A value that is not a number equals nothing, not even itself.
    document.set_coordinate(0, Axis::X, std::nan(""));
    // Puts the saved number back in place of the one that equals nothing, so the comparison can
    // succeed again.
    document.reset_to_saved();
    EXPECT_FALSE(document.is_dirty());
    // Here the value is in the saved copy too. The two lists hold the same data, yet they compare
    // as different, so the document is dirty straight after its load.
    document.apply_loaded(std::vector<Formation>{{"N", {{std::nan(""), 0, 0, 4}}}});
    EXPECT_TRUE(document.is_dirty());
}

TEST_F(FormationDocumentTest, TheSelectionStaysOnAFormationAndItsProbes)
{
    auto& document = loaded();
    document.select_formation(2);
    document.delete_formation();
    EXPECT_EQ(document.selected(), 1u) << "deleting the last selects the one before";
    document.undo();
    EXPECT_EQ(document.selected(), 2u);
    EXPECT_EQ(document.selected_formation()->name, "C");

    // Empties the list from its end: with C selected the selection steps from 2 to 1 to 0 and
    // stays at 0, where there is no formation any more.
    for (int i = 0; i < 3; ++i)
        document.delete_formation();
    EXPECT_EQ(document.selected(), 0u);
    EXPECT_EQ(document.selected_formation(), nullptr);
    document.delete_formation();
    EXPECT_EQ(steps(), 3u) << "nothing to delete records nothing";
    // Takes back the third deletion, the one that removed A.
    document.undo();
    EXPECT_EQ(document.selected_formation()->name, "A");

    // Probe marks beyond the selected formation's probes go.
    document.reset_to_saved();
    // B has eight probes, so the marks on 6 and 7 below are valid ones.
    document.select_formation(1);
    document.toggle_probe_selected(6);
    document.set_hovered_probe(7);
    // An edit of another probe must leave both marks where they are.
    document.set_probe_range(0, 1);
    EXPECT_EQ(document.selected_probe(), 6u);
    EXPECT_EQ(document.hovered_probe(), 7u);
    document.select_formation(0);
    EXPECT_FALSE(document.selected_probe()) << "another formation, no probe selected";
    EXPECT_FALSE(document.hovered_probe()) << "formation A has no probe 7";
}

TEST_F(FormationDocumentTest, AMovedFormationKeepsItsSelection)
{
    struct Case {
        std::size_t from, to, selected, expected;
    };
    // Rows are from, to, selected, expected. With 0 moved to 2, a selected B slides from 1 to 0 to
    // stay selected; with 1 moved to 2, a selection at 0 lies outside the moved span and keeps its
    // index.
    const Case cases[] = {
        {0, 2, 0, 2}, {0, 2, 1, 0}, {0, 2, 2, 1}, {2, 0, 2, 0}, {2, 0, 0, 1}, {2, 0, 1, 2}, {1, 2, 0, 0},
    };
    for (const auto& test : cases) {
        auto& document = loaded();
        document.select_formation(test.selected);
        // The name is kept beside the index, to prove that the selection follows the formation
        // itself.
        const auto name = document.selected_formation()->name;
        document.move_formation(test.from, test.to);
        EXPECT_EQ(document.selected(), test.expected) << test.from << "->" << test.to << " with " << test.selected;
        EXPECT_EQ(document.selected_formation()->name, name);
    }
}

TEST_F(FormationDocumentTest, ImportTakesOnlyFormationsTheListLacks)
{
    auto& document = loaded();
    const Formation fresh{"Fresh", probes(2, 3)};
    // A and C equal ones the list already holds, so neither is added.
    EXPECT_EQ(document.import_formations({three()[0], three()[2]}).added, 0u);
    EXPECT_EQ(steps(), 0u) << "nothing new, no step";

    // B is skipped, but `fresh` comes in twice: entries are compared with the list as it was
    // before the import, not with each other. That makes 3 + 2 = 5 formations, with the first new
    // one at index 3.
    EXPECT_EQ(document.import_formations({three()[1], fresh, fresh}).added, 2u)
        << "two equal ones of one pack both come";
    EXPECT_EQ(document.formations().size(), 5u);
    EXPECT_EQ(document.selected(), 3u) << "the first one taken in";
    EXPECT_EQ(steps(), 1u);
}

TEST_F(FormationDocumentTest, PresetsAreNamedAndSelected)
{
    auto& document = loaded();
    document.add_from_preset(FORMATION_PRESETS[0]);
    // The number is the new formation's place in the list: three were there, so it is the fourth.
    EXPECT_EQ(document.formations().back().name, "Formation 4");
    EXPECT_EQ(document.formations().back().probes, preset_blank());
    document.add_from_preset(DIRECTIONAL_PRESETS[0]);
    EXPECT_EQ(document.formations().back().name, "North");
    EXPECT_EQ(document.selected(), 4u);
}

TEST_F(FormationDocumentTest, ARecheckTakesOverAChangedFileOnlyWhileNothingIsUnsaved)
{
    auto& document = loaded();
    const std::vector<Formation> on_disk{{"Disk", probes(2)}};
    // Neither a failed recheck nor one that equals the saved copy has any effect.
    document.apply_recheck(std::unexpected(std::string("Failed to read file: busy")));
    document.apply_recheck(three());
    EXPECT_EQ(document.formations(), three());

    // One unsaved edit is enough to turn a take-over into a mere flag.
    document.duplicate_formation();
    document.apply_recheck(on_disk);
    EXPECT_TRUE(document.file_changed());
    EXPECT_EQ(document.formations().size(), 4u) << "unsaved edits stay";
    // A new load will bring in the file's content anyway, so starting it clears the flag.
    document.begin_load();
    EXPECT_FALSE(document.file_changed());

    document.apply_loaded(three());
    // The document is clean now, so the same recheck replaces both lists and drops the history,
    // whose steps belong to the old list.
    document.apply_recheck(on_disk);
    EXPECT_EQ(document.formations(), on_disk);
    EXPECT_EQ(document.saved(), on_disk);
    EXPECT_TRUE(document.history().undo_entries().empty());

    // The document is clean here as well, but its load state is failed, and that alone keeps the
    // recheck out.
    document.apply_loaded(std::unexpected(std::string("Failed to read file: gone")));
    document.apply_recheck(three());
    EXPECT_EQ(document.formations(), on_disk) << "no editor face, no take-over";
}

TEST_F(FormationDocumentTest, ASaveWritesTheFileFormAndLeavesEditsMadeMeanwhile)
{
    auto& document = loaded({{"  Spaced  ", probes(1, 1)}, {"   ", probes(1, 2)}});
    // What `begin_save` returns is already in the file's form: names trimmed, a blank name
    // replaced by one made from the position, ids counted from 0, and 1 km turned into 1000 m.
    auto start = document.begin_save();
    EXPECT_TRUE(document.saving());
    ASSERT_EQ(start.stored.size(), 2u);
    EXPECT_EQ(start.stored[0].name, "Spaced");
    EXPECT_EQ(start.stored[1].name, "Formation 2");
    EXPECT_EQ(start.stored[1].id, 1);
    EXPECT_EQ(start.stored[0].probes[0].x, 1000.0) << "metres";

    // Nothing was edited since `begin_save`, so the written names may replace those in the editor.
    document.apply_saved(start, true);
    EXPECT_FALSE(document.saving());
    EXPECT_EQ(document.formations()[0].name, "Spaced") << "an untouched list takes the names as written";
    EXPECT_FALSE(document.is_dirty());

    document.rename_selected("First");
    start = document.begin_save();
    // Edited between start and end of the save: the editor keeps "Second", while the saved copy
    // becomes "First", which is what was written, so the document is still dirty.
    document.rename_selected("Second");
    document.apply_saved(start, true);
    EXPECT_EQ(document.formations()[0].name, "Second");
    EXPECT_EQ(document.saved()[0].name, "First");
    EXPECT_TRUE(document.is_dirty());

    start = document.begin_save();
    // `false` stands for a save that failed. It ends the saving state and leaves the saved copy
    // and the edits alone.
    document.apply_saved(start, false);
    EXPECT_FALSE(document.saving());
    EXPECT_EQ(document.saved()[0].name, "First") << "a failed save changes no saved copy";
    EXPECT_TRUE(document.unsaved_edits());
}

TEST_F(FormationDocumentTest, ANewDisplayNameIsToldOnce)
{
    // Setting the name it already has emits nothing, so two calls give one signal.
    QSignalSpy renamed(&document_, &FormationDocument::name_changed);
    document_.set_name("Alt");
    document_.set_name("Hauler");
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(document_.name(), "Hauler");
}

} // namespace
} // namespace corvel::formation_editor
