/*
 * Tests the snapshot history behind undo and redo: its size limit, the merging of records that
 * share a key, duplicates and empty stacks. The caller passes its current state to undo or redo,
 * which stores it on the opposite stack and returns the snapshot to restore. A record holds the
 * state before a change, so a run under one key needs only its first.
 */
#include "editor/history.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvel::editor {
namespace {

// A snapshot like the formation editor's: exact floating-point equality, so a NaN is never a duplicate.
struct Snapshot {
    double x = 0;
    bool operator==(const Snapshot&) const = default;
};

std::vector<double> xs(const std::vector<Snapshot>& entries)
{
    std::vector<double> values;
    values.reserve(entries.size());
    for (const auto& entry : entries)
        values.push_back(entry.x);
    return values;
}

TEST(History, KeepsTheLatest200Records)
{
    History<Snapshot> history;
    // Records 0 to 200, one more than the limit, so 0 falls off the front and 1 to 200 remain.
    for (int i = 0; i < 201; ++i)
        history.record({static_cast<double>(i)}, std::nullopt);
    ASSERT_EQ(history.undo_entries().size(), 200u);
    EXPECT_EQ(history.undo_entries().front().x, 1);
    EXPECT_EQ(history.undo_entries().back().x, 200);
}

TEST(History, ARunOfOneKeyIsOneStepUntilAnotherKeyOrAnUndo)
{
    History<Snapshot> history;
    history.record({1}, "name");
    history.record({2}, "name");
    history.record({3}, "name");
    EXPECT_EQ(xs(history.undo_entries()), std::vector<double>{1}) << "the state before the first of the run";
    history.record({4}, "range");
    EXPECT_EQ(xs(history.undo_entries()), (std::vector<double>{1, 4}));

    // 5 is the state being left. The newest entry, 4, comes back and only 1 remains to undo.
    const auto back = history.undo({5});
    ASSERT_TRUE(back);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(back->x, 4);
    EXPECT_FALSE(history.last_key());
    history.record({6}, "range");
    EXPECT_EQ(xs(history.undo_entries()), (std::vector<double>{1, 6})) << "the undo ended the run";
}

TEST(History, ADuplicateIsNotStoredButStillClearsRedoAndSetsTheKey)
{
    History<Snapshot> history;
    history.record({1}, std::nullopt);
    history.record({2}, std::nullopt);
    // Takes 2 off the undo stack and keeps 3 for redo. The newest undo entry is now 1, which makes
    // the next record a duplicate.
    ASSERT_TRUE(history.undo({3}));
    ASSERT_EQ(history.redo_entries().size(), 1u);

    history.record({1}, "field");
    EXPECT_EQ(xs(history.undo_entries()), std::vector<double>{1});
    EXPECT_TRUE(history.redo_entries().empty());
    EXPECT_EQ(history.last_key(), "field");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    history.record({nan}, std::nullopt);
    history.record({nan}, std::nullopt);
    EXPECT_EQ(history.undo_entries().size(), 3u) << "a NaN never equals itself";
}

TEST(History, UndoAndRedoMoveWholeSnapshotsAndDoNothingWhenEmpty)
{
    History<Snapshot> history;
    EXPECT_FALSE(history.undo({9}));
    EXPECT_FALSE(history.redo({9}));
    // A refused undo or redo does not store the state passed to it either.
    EXPECT_TRUE(history.redo_entries().empty());

    history.record({1}, "k");
    const auto back = history.undo({2});
    ASSERT_TRUE(back);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(back->x, 1);
    // 1 returns to the undo stack and 2 comes back, which restores the stacks as they were before
    // the undo.
    const auto forward = history.redo({1});
    ASSERT_TRUE(forward);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(forward->x, 2);
    EXPECT_EQ(xs(history.undo_entries()), std::vector<double>{1});
    EXPECT_TRUE(history.redo_entries().empty());

    history.clear();
    EXPECT_TRUE(history.undo_entries().empty());
    EXPECT_FALSE(history.last_key());
    // Clearing an already empty history is allowed and changes nothing.
    history.clear();
    EXPECT_TRUE(history.undo_entries().empty());
}

} // namespace
} // namespace corvel::editor
