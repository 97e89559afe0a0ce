/*
 * Copies one account's settings onto other accounts through the confirmation dialog and checks
 * what ends up on disk, in the toast and in the view's list of targets. A test picks source and
 * targets, presses the dialog's button and then lets the pending work finish: straight after the
 * press the view still counts as copying, so files and toasts are compared after that wait. Old
 * bytes are read before the copy, since a written target no longer holds them. Refused files and a
 * vanished source are arranged between the choice and the confirmation.
 */
#include "copy/copy_selection.hpp"
#include "copy/copy_settings_action.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel/tests/testing/handed_back_jobs.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "main_view/file_place.hpp"
#include "main_view/main_view.hpp"

#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/platform.hpp>

#include <QPointer>

#include <nlohmann/json.hpp>

#include <QPushButton>
#include <map>

#include <gtest/gtest.h>

namespace corvel::copy {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

const std::string probes_key = "bytes:probescanning.range";

// The file's settings; the order of entries is not compared.
nlohmann::json decoded(const std::filesystem::path& path)
{
    auto document = corvel_core::decode_settings_file(path);
    EXPECT_TRUE(document) << path << ": " << (document ? "" : document.error());
    // A failed decode is already reported by the EXPECT above, and a helper that returns a value
    // cannot use ASSERT to stop. Parsing "null" gives the caller's comparison a value to work with
    // instead of reading the root of a result that has none.
    return nlohmann::json::parse(document ? document->root.dump() : "null");
}

// The source's tree with the target's own probe-scanner entry: what a copy with the probes group unticked makes.
nlohmann::json copied_with_own_probes(const nlohmann::json& source, const nlohmann::json& target)
{
    auto expected = source;
    // `target` is const, so operator[] cannot create a missing key there: the target's file must
    // already hold "bytes:ui" with a probes entry. On `expected`, which is a mutable copy, the
    // same access would add it.
    expected["bytes:ui"][probes_key] = target["bytes:ui"][probes_key];
    return expected;
}

// GoogleTest builds a new object of this class for each test, so each starts with its own window
// and tree. Loops inside one test share them and have to tidy up between passes.
class CopySettings : public ::testing::Test {
protected:
    // Makes account 100 the source and `targets` the targets, as the copy panel would hold them.
    void choose(const std::vector<std::filesystem::path>& targets)
    {
        auto& view = fixture_.view();
        view.set_source(main_view::FileOrBackup(fixture_.record(source_path())));
        std::vector<corvel_core::SettingsFile> chosen;
        chosen.reserve(targets.size());
        for (const auto& target : targets)
            chosen.push_back(fixture_.record(target));
        // The records keep the order of `targets`, which the tests rely on when they compare the
        // list that is left after a copy.
        view.set_targets(std::move(chosen));
    }

    // Opens the confirmation and clicks its Copy button.
    void confirm_copy()
    {
        confirm_copy_settings(fixture_.view());
        // The confirmation does not block its caller, so the open dialog can be fetched right
        // after the call. A failed ASSERT below leaves only this helper; the test that called it
        // runs on.
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok"));
        ASSERT_NE(copy, nullptr);
        QTest::mouseClick(copy, Qt::LeftButton);
    }

    // Account 100 is not among three_targets(), so a file is its own target only where a test adds
    // it on purpose.
    std::filesystem::path source_path() const { return fixture_.file("Default", SettingsKind::User, "100"); }
    // Two accounts share the Default folder and one is in Alt, so that backups have to land beside
    // their own files. Callers use the positions: index 0 is 101, index 2 is 200.
    std::vector<std::filesystem::path> three_targets() const
    {
        return {fixture_.file("Default", SettingsKind::User, "101"),
                fixture_.file("Default", SettingsKind::User, "102"), fixture_.file("Alt", SettingsKind::User, "200")};
    }

    MainWindowOnTree fixture_;
};

TEST_F(CopySettings, CopiesToEveryTargetKeepingTheUntickedGroupAfterABackupOfEach)
{
    // Both passes run on one tree, and the second starts from files the first has already written.
    // That is why the old bytes, decoded trees and backup names are all read again inside the
    // loop.
    for (const bool auto_backup : {true, false}) {
        SCOPED_TRACE(auto_backup ? "autoBackup on" : "autoBackup off");
        // The setting is flipped only when it differs from the wanted value, so the test does not
        // depend on the value the store starts with.
        if (fixture_.store().config().auto_backup != auto_backup) {
            ASSERT_TRUE(fixture_.store().toggle_auto_backup());
        }
        const auto targets = three_targets();
        // Raw bytes are kept beside the decoded trees because a backup has to match the old file
        // byte for byte, while a copied file only has to hold the same settings.
        std::vector<std::string> old_bytes;
        old_bytes.reserve(targets.size());
        for (const auto& target : targets)
            old_bytes.push_back(testing::read_text(target));
        const auto source = decoded(source_path());
        std::vector<nlohmann::json> before;
        before.reserve(targets.size());
        for (const auto& target : targets)
            before.push_back(decoded(target));
        const auto backups_before = MainWindowOnTree::names_in(fixture_.backups_folder("Default"));

        choose(targets);
        fixture_.view().set_copy_group("probes", false);
        confirm_copy();
        // The outcome of the copy has not been handled yet, so the view is still busy;
        // finish_jobs() brings it to the state checked further down.
        EXPECT_TRUE(fixture_.view().copying());
        fixture_.finish_jobs();

        for (std::size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(decoded(targets[i]), copied_with_own_probes(source, before[i])) << targets[i];
        // The time in the name is the fixture's fixed `now`, so the name can be worked out in
        // advance: account 101 gives "pre-selective-copy_user_101_", then that number, then
        // ".bak". It also means that both passes would use the same names.
        const auto backup_name = [](const std::string& id) {
            return "pre-selective-copy_user_" + id + "_" + std::to_string(MainWindowOnTree::now) + ".bak";
        };
        auto expected_default = backups_before;
        // Alt is taken to have no backups at the start of a pass. This holds for the second pass
        // only because the first removes what it made there.
        auto expected_alt = std::vector<std::string>{};
        if (auto_backup) {
            expected_default.push_back(backup_name("101"));
            expected_default.push_back(backup_name("102"));
            // The folder's names are compared as a whole list, so the two appended ones must be
            // sorted in among those that were there before.
            std::ranges::sort(expected_default);
            expected_alt.push_back(backup_name("200"));
            EXPECT_EQ(testing::read_text(fixture_.backups_folder("Default") / backup_name("101")), old_bytes[0]);
            EXPECT_EQ(testing::read_text(fixture_.backups_folder("Alt") / backup_name("200")), old_bytes[2]);
        }
        EXPECT_EQ(MainWindowOnTree::names_in(fixture_.backups_folder("Default")), expected_default);
        EXPECT_EQ(MainWindowOnTree::names_in(fixture_.backups_folder("Alt")), expected_alt);

        EXPECT_FALSE(fixture_.view().copying());
        EXPECT_TRUE(fixture_.view().targets().empty());
        ASSERT_TRUE(fixture_.view().source());
        EXPECT_EQ(fixture_.view().source()->path(), source_path().string());
        EXPECT_EQ(fixture_.toasts().back(), "plain: Settings copied / Successfully copied to 3 target(s)");
        // Without this, the pass with autoBackup off would find the backups of the pass before it
        // and fail against its empty list for Alt.
        for (const auto& name : MainWindowOnTree::names_in(fixture_.backups_folder("Alt")))
            std::filesystem::remove(fixture_.backups_folder("Alt") / name);
        // Default may hold backups that came with the tree; only names absent from
        // `backups_before` are removed, so those stay for the next pass.
        for (const auto& name : expected_default)
            if (std::ranges::find(backups_before, name) == backups_before.end())
                std::filesystem::remove(fixture_.backups_folder("Default") / name);
        // The files above were deleted directly on disk, so the tree is scanned again before the
        // next pass takes records from it.
        fixture_.rescan();
    }
}

// One row of the failure table. The start of `toast` has a second use: a row whose text begins
// with "error" also expects exactly one new line in the error log, and other rows expect none.
struct CopyFailure {
    // Becomes part of the test's name, so it must be unique among the rows and made of letters,
    // digits or underscores.
    const char* name;
    bool remove_source;                  // after the targets were chosen, before confirming
    std::vector<std::string> unwritable; // account ids among the three targets
    bool source_among_targets;
    std::string toast; // its start
    // The targets still listed afterwards: those the copy did not write, each named in the toast with its reason;
    // all of them when the copy failed as a whole.
    std::vector<std::string> targets_left;
};

class CopyFailures : public CopySettings, public ::testing::WithParamInterface<CopyFailure> {};

TEST_P(CopyFailures, ReportWhatIsOnDiskAndKeepTheTargetsNotWritten)
{
    const auto& [name, remove_source, unwritable, source_among_targets, toast, targets_left] = GetParam();
    const auto targets = three_targets();
    choose(targets);
    auto& view = fixture_.view();
    if (source_among_targets) {
        // The source goes in second place, giving 101, 100, 102, 200. Four files are listed, yet
        // the toast for this row counts 3 and nothing stays listed, so the source is passed over
        // and not reported as a failure.
        auto with_source = view.targets();
        with_source.insert(with_source.begin() + 1, fixture_.record(source_path()));
        view.set_targets(std::move(with_source));
    }
    const auto source_bytes = testing::read_text(source_path());
    std::map<std::filesystem::path, std::string> untouched;
    for (const auto& target : targets)
        untouched[target] = testing::read_text(target);
    std::vector<corvel_core::testing::Fault> refusals;
    for (const auto& id : unwritable) {
        // Only account 200 is in Alt; any other id in a row is looked up in Default, so a new row
        // has to keep to the ids of three_targets().
        const auto path = id == "200" ? fixture_.file("Alt", SettingsKind::User, id)
                                      : fixture_.file("Default", SettingsKind::User, id);
        refusals.push_back(corvel_core::testing::refused_opening(path));
        untouched.erase(path);
    }
    // A named object and not a temporary, so that it lives until the test ends and covers both the
    // confirmation and the work done in finish_jobs().
    const corvel_core::testing::FaultyFileSystem refusing(std::move(refusals));
    // The view already holds a record of the source at this point, so its absence comes to light
    // when the copy tries to read it.
    if (remove_source)
        std::filesystem::remove(source_path());
    // Compared as a difference, because the log may already hold lines from before this copy.
    const auto errors_before = MainWindowOnTree::error_lines().size();

    confirm_copy();
    fixture_.finish_jobs();

    // One copy gives one toast even when all three targets fail; their reasons are gathered in it
    // as separate lines.
    ASSERT_EQ(fixture_.toasts().size(), 1u);
    // "{source}" stands for the source's path, which the toast names when the source could not be read.
    auto expected = toast;
    if (const auto at = expected.find("{source}"); at != std::string::npos)
        expected.replace(at, std::string_view("{source}").size(), source_path().string());
    EXPECT_TRUE(fixture_.toasts().back().starts_with(expected)) << fixture_.toasts().back();
    const bool failed = toast.starts_with("error");
    EXPECT_EQ(MainWindowOnTree::error_lines().size(), errors_before + (failed ? 1 : 0));
    std::vector<std::string> left;
    for (const auto& target : view.targets())
        left.push_back(target.id);
    EXPECT_EQ(left, targets_left);
    for (const auto& id : unwritable) {
        const auto target = std::ranges::find(view.targets(), id, &corvel_core::SettingsFile::id);
        ASSERT_NE(target, view.targets().end()) << id;
        // The step, then the system's own reason, whose words differ between systems.
        const auto step =
            (main_view::unique_file_name(*target) + QStringLiteral(": Failed to read file: ")).toStdString();
        const std::string shown = fixture_.toasts().back();
        const auto at = shown.find(step);
        ASSERT_NE(at, std::string::npos) << shown;
        // The character right after the step must exist and must not be a line break, which shows
        // that a reason follows. A bare "Failed to read file: " at the end of the toast, or
        // directly before the next target's line, fails here.
        const auto reason_at = at + step.size();
        EXPECT_TRUE(reason_at < shown.size() && shown[reason_at] != '\n') << shown;
    }
    EXPECT_FALSE(view.copying());
    // With the source gone every target could have been written but none may be. In the other rows
    // the writable targets do change, so their old bytes are not compared.
    if (remove_source) {
        for (const auto& [path, bytes] : untouched)
            EXPECT_EQ(testing::read_text(path), bytes) << path << " was touched";
    }
    if (source_among_targets) {
        EXPECT_EQ(testing::read_text(source_path()), source_bytes);
    }
}

// A missing source fails the whole copy and leaves all three targets listed. Refused targets fail
// one by one: with 102 refused, 101 and 200 are written and leave the list, hence "2 of 3" and
// only 102 left.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFailures,
    ::testing::Values(CopyFailure{"SourceRemovedBeforeConfirming",
                                  true,
                                  {},
                                  false,
                                  "error: Copy failed / {source}: Failed to read file: ",
                                  {"101", "102", "200"}},
                      CopyFailure{"OneTargetUnwritable",
                                  false,
                                  {"102"},
                                  false,
                                  "error: Copy failed / Copied to 2 of 3 targets; the others were left as they were:\n",
                                  {"102"}},
                      CopyFailure{"EveryTargetUnwritable",
                                  false,
                                  {"101", "102", "200"},
                                  false,
                                  "error: Copy failed / No target was written; each was left as it was:\n",
                                  {"101", "102", "200"}},
                      CopyFailure{"SourceAmongItsOwnTargets",
                                  false,
                                  {},
                                  true,
                                  "plain: Settings copied / Successfully copied to 3 target(s)",
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The copy button opened the confirmation; once the dialog is closed, by Cancel or by a copy whose targets stay,
// the focus is on that button again, not on the first control of the window.
TEST_F(CopySettings, TheFocusGoesBackToTheCopyButtonAfterTheConfirmation)
{
    auto& window = fixture_.window();
    window.activateWindow();
    // QApplication::focusWidget() reports a widget only for the active window, so the window is
    // made active here without depending on a window manager to do it.
    QApplication::setActiveWindow(&window);
    // With 102 refused, a confirmed copy writes 101 and keeps 102 listed. The panel therefore
    // still holds a target and its button can take the focus; this is also why 1 target is
    // expected after Return and 2 after Escape.
    const auto unwritable = fixture_.file("Default", SettingsKind::User, "102");
    choose({fixture_.file("Default", SettingsKind::User, "101"), unwritable});
    const corvel_core::testing::FaultyFileSystem refusing({corvel_core::testing::refused_opening(unwritable)});
    testing::run_queued_work();
    auto* copy = window.findChild<QPushButton*>(QStringLiteral("copy-settings"));
    ASSERT_NE(copy, nullptr);
    // Cancelling has to come first: it leaves both targets in place, whereas the confirmed copy
    // takes 101 off the list for good.
    for (const auto answer : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(answer == Qt::Key_Escape ? "cancelled" : "confirmed");
        copy->setFocus(Qt::TabFocusReason);
        QTest::keyClick(copy, Qt::Key_Space);
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, answer);
        fixture_.finish_jobs();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(fixture_.view().targets().size(), answer == Qt::Key_Escape ? 2u : 1u);
        EXPECT_EQ(QApplication::focusWidget(), copy)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " " +
                                                  QApplication::focusWidget()->metaObject()->className()
                                            : std::string("none"));
    }
}

TEST_F(CopySettings, TargetsAddedWhileTheCopyRunsStayInThePanel)
{
    choose({fixture_.file("Default", SettingsKind::User, "101")});
    confirm_copy();
    auto& view = fixture_.view();
    // Added between the press and the end of the copy. The running copy keeps to the targets it
    // was confirmed with: it reports 1 target, drops 101 from the list and leaves 200, which it
    // never wrote.
    ASSERT_EQ(add_target(view, fixture_.record(fixture_.file("Alt", SettingsKind::User, "200"))).refusal, std::nullopt);
    fixture_.finish_jobs();
    ASSERT_EQ(view.targets().size(), 1u);
    EXPECT_EQ(view.targets()[0].path, fixture_.file("Alt", SettingsKind::User, "200").string());
    EXPECT_EQ(fixture_.toasts().back(), "plain: Settings copied / Successfully copied to 1 target(s)");
}

TEST_F(CopySettings, WithoutASourceConfirmationAndActionDoNothing)
{
    auto& view = fixture_.view();
    view.set_targets({fixture_.record(fixture_.file("Default", SettingsKind::User, "101"))});
    confirm_copy_settings(view);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The action is also called directly, since it has to refuse a missing source by itself and
    // not count on the confirmation having done so. Finishing the jobs afterwards shows that
    // nothing was queued either.
    copy_settings_action(view);
    EXPECT_FALSE(view.copying());
    fixture_.finish_jobs();
    EXPECT_TRUE(fixture_.toasts().empty());
}

TEST_F(CopySettings, TheWayOutWaitsUntilEveryTargetIsWholeAndBackedUp)
{
    const auto targets = three_targets();
    std::vector<std::string> old_bytes;
    old_bytes.reserve(targets.size());
    for (const auto& target : targets)
        old_bytes.push_back(testing::read_text(target));
    // No group is unticked and autoBackup is not touched, so each target must equal the source in
    // full, and the backups expected below rely on the option being on from the start.
    choose(targets);
    const auto source = decoded(source_path());
    confirm_copy();
    // What app_main does once the event loop has ended on Quit: no event of the copy is handled here.
    tasks::wait_for_write_jobs();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(decoded(targets[i]), source) << targets[i];
        // The id is what remains of the file's stem after its first ten characters, so this works
        // only while the prefix before the id has that length.
        const auto backup = targets[i].parent_path() / "backups" /
                            ("pre-selective-copy_user_" + targets[i].stem().string().substr(10) + "_" +
                             std::to_string(MainWindowOnTree::now) + ".bak");
        EXPECT_EQ(testing::read_text(backup), old_bytes[i]) << backup;
    }
}

TEST_F(CopySettings, ACopyEndingAfterItsViewIsGoneShowsNothing)
{
    choose({fixture_.file("Default", SettingsKind::User, "101")});
    confirm_copy();
    // A QPointer turns null when its object is deleted, so the check below proves that the window
    // is gone while the copy's result is still outstanding.
    QPointer<QWidget> window = &fixture_.window();
    fixture_.shell.reset();
    EXPECT_TRUE(window.isNull());
    // Waits for the result to be delivered with no view left to receive it. The file is then
    // compared because closing the window must not stop a copy that was already confirmed.
    testing::wait_for_jobs_handed_back();
    EXPECT_EQ(decoded(fixture_.file("Default", SettingsKind::User, "101")), decoded(source_path()));
}

} // namespace
} // namespace corvel::copy
