/*
 * Takes settings from one scanned file to another through the two share dialogs, as a user would:
 * a row-menu item usually opens the modal dialog, clicks find its widgets by object name, and the
 * outcome is read from the clipboard, the toasts or the files on disk. Loading, analysis and
 * import finish through the event loop, so the tests wait or drain the queue before they look at a
 * result. The geometry tests set a screen area first and then measure laid-out widgets or grabbed
 * pixels. Loops delete a dialog left open, because the next one is found as the active modal
 * widget.
 */
#include "corvel-core/tests/testing/share_fixtures.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "desktop/clipboard.hpp"
#include "file_lists/row_menus.hpp"
#include "i18n/i18n.hpp"
#include "os/path_text.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "share/status_line.hpp"
#include "ui/check_box.hpp"
#include "ui/line_clamped_label.hpp"
#include "ui/metrics.hpp"
#include "ui/screen_area.hpp"
#include "ui/text_button.hpp"
#include "ui/wrapped_lines.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/share/diff.hpp>
#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_probes.hpp>
#include <corvel_core/share/share_text.hpp>

#include <QAction>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The share dialogs opened from the real row menu of scanned character and account files: sharing as text and as a
// file, then importing that text or file into another file, checked on disk with the library.
namespace corvel::share {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

const std::vector<std::string> sharer_groups{"windows", "neocom", "chat"};

// The runs of rows (first and last row) in which `area` of `picture` holds something drawn: pixels other than the
// picture's top-left one, the background.
std::vector<std::pair<int, int>> ink_bands(const QImage& picture, QRect area)
{
    const auto background = picture.pixel(0, 0);
    // Clipping keeps the pixel reads inside the image. An area wholly outside it becomes empty, so
    // the loop does not run and no bands come back.
    area &= picture.rect();
    std::vector<std::pair<int, int>> bands;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = picture.pixel(x, y) != background;
        if (!ink)
            continue;
        // A row that touches the last band extends it, any other starts a new one: ink in rows 3,
        // 4, 5 and 9 gives {3, 5} and {9, 9}. Both ends are inclusive, so a band is second - first
        // + 1 rows tall.
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

class ShareDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        sharer_ = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000010",
                                         testing::sharer_settings());
        receiver_ = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                                           testing::receiver_settings());
        account_ = fixture_.file("Default", SettingsKind::User, "100");
        // Comes after the files are written, so that the scan the row menus are built from
        // includes them. Tests that add a file later rescan for the same reason.
        fixture_.rescan();
    }

    // Opens the file's row menu and clicks the item `label`; the dialog it opened.
    template <class Dialog> Dialog* choose(const std::filesystem::path& file, const QString& label)
    {
        QMenu menu;
        file_lists::file_row_menu(menu, {fixture_.record(file), &fixture_.view(), fixture_.scan()});
        for (auto* action : menu.actions())
            if (action->text() == label)
                action->trigger();
        // The dialog has to be open by the time trigger() returns, since it is looked up here at
        // once. The cast gives null when no modal widget is up or when it is of another type. A
        // dialog of the same type left open by an earlier step could be mistaken for the new one.
        return qobject_cast<Dialog*>(QApplication::activeModalWidget());
    }
    ShareExportDialog* open_export(const std::filesystem::path& file)
    {
        return choose<ShareExportDialog>(file, translate("actions.shareSettings"));
    }
    ShareImportDialog* open_import(const std::filesystem::path& file)
    {
        return choose<ShareImportDialog>(file, translate("actions.importShared"));
    }
    // The import dialog of `file` with `pack` pasted, its analysis in; null when it did not come.
    ShareImportDialog* import_pasted(const std::filesystem::path& file, const corvel_core::SharePack& pack)
    {
        // The clipboard is filled before the paste button is clicked, since that click is what
        // reads it.
        desktop::put_on_clipboard(QString::fromStdString(text_of(pack)));
        auto* dialog = open_import(file);
        if (dialog == nullptr)
            return nullptr;
        click(*dialog, QStringLiteral("share-paste"));
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(wait_until_analysed(*dialog));
        // Qt lays out changed content through posted events. Running them here lets callers
        // measure the final geometry.
        testing::run_queued_work();
        return dialog;
    }

    template <class Widget = QWidget> static Widget& child(const QWidget& dialog, const QString& name)
    {
        auto* found = dialog.findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    static void click(const QWidget& dialog, const QString& name)
    {
        // With no point given QTest clicks the centre, which in a widget wider than its content
        // can lie beside the text. This point stays 4 pixels from the top left corner.
        QTest::mouseClick(&child(dialog, name), Qt::LeftButton, {}, QPoint(4, 4));
    }
    static QString status_text(const QWidget& dialog)
    {
        return child<StatusLine>(dialog, QStringLiteral("share-status")).text();
    }
    static QString detail(const QWidget& dialog, const char* group)
    {
        return child<QLabel>(dialog, QStringLiteral("share-detail-") + group).text();
    }
    static bool ticked(const QWidget& dialog, const char* group)
    {
        return child<QCheckBox>(dialog, QStringLiteral("share-check-") + group).isChecked();
    }

    static bool wait_until_loaded(const ShareExportDialog& dialog)
    {
        // The wait ends on any state but loading, so a failed load also returns true. A test that
        // needs the groups checks the status afterwards.
        return QTest::qWaitFor([&] { return !std::holds_alternative<ExportLoading>(dialog.status()); }, 10000);
    }
    static bool wait_until_analysed(const ShareImportDialog& dialog)
    {
        // True says only that no analysis is running: a refused pack ends the wait as well, and it
        // would return at once if none had started. Tests that need the preview also check for
        // ImportReady.
        return QTest::qWaitFor([&] { return !std::holds_alternative<ImportAnalyzing>(dialog.status()); }, 10000);
    }
    static bool closed(const QPointer<QDialog>& dialog)
    {
        // Waits for the dialog's destruction and not just for it to be hidden: the QPointer turns
        // null when the object dies. The guard therefore has to be taken before the click that
        // closes the dialog, as the raw pointer is no use afterwards.
        return QTest::qWaitFor([&] { return dialog.isNull(); }, 5000);
    }

    corvel_core::SharePack sharer_pack(std::vector<std::string> ids = sharer_groups) const
    {
        // Built from the sharer's file on each call. The tests do not write to that file after
        // SetUp, so a later call gives the same groups to compare an import with.
        return corvel_core::build_settings_share(sharer_, SettingsKind::Char, ids, "For the fleet").value();
    }
    static std::string text_of(const corvel_core::SharePack& pack)
    {
        return corvel_core::encode_share_text(pack).value();
    }

    // What importing `pack` into the file would change now, per group.
    static std::map<std::string, corvel_core::ChangeCounts> changes(const corvel_core::SharePack& pack,
                                                                    const std::filesystem::path& file)
    {
        std::map<std::string, corvel_core::ChangeCounts> counts;
        // Compares with the file as it is on disk at this moment, so calling it before and after
        // an import shows what the import did. A group without counts fails the test and is
        // entered as zeros, so that a later lookup by name still finds it.
        const auto diffs = corvel_core::diff_share_groups(pack, file);
        for (const auto& diff : diffs.value()) {
            EXPECT_TRUE(diff.counts.has_value()) << diff.group;
            counts[diff.group] = diff.counts.value_or(corvel_core::ChangeCounts{});
        }
        return counts;
    }

    std::vector<std::string> backups_of(const std::string& id) const
    {
        std::vector<std::string> found;
        // Matches by prefix and on character backups only. An id that is the beginning of another
        // would count the other's backups too: "9000001" would match those of 90000011. The
        // character ids used here have the same length, so they stay apart.
        for (const auto& name : MainWindowOnTree::names_in(fixture_.backups_folder("Default")))
            if (name.starts_with("pre-share-import_char_" + id))
                found.push_back(name);
        return found;
    }

    MainWindowOnTree fixture_;
    std::filesystem::path sharer_;
    std::filesystem::path receiver_;
    // Already part of the fixture's tree: SetUp takes its path and does not write it.
    std::filesystem::path account_;
};

// Follows one export from the loading state to the decoded clipboard. On the way all groups are
// unticked, to see the buttons go dead, and two are ticked again, so the pack must reflect the
// last state of the boxes and not the one the dialog opened with.
TEST_F(ShareDialogs, ShareAsTextListsTheShareableGroupsAndCopiesTheTickedOnes)
{
    auto* dialog = open_export(sharer_);
    ASSERT_NE(dialog, nullptr);
    const QPointer<QDialog> guard(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Share settings from 90000010"));
    // Read before the event loop gets another turn. The wait below is what lets the loading
    // finish.
    EXPECT_EQ(status_text(*dialog), QStringLiteral("Loading..."));
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-copy")).isEnabled());
    ASSERT_TRUE(wait_until_loaded(*dialog));

    EXPECT_EQ(status_text(*dialog), QString());
    EXPECT_TRUE(ticked(*dialog, "windows"));
    EXPECT_TRUE(ticked(*dialog, "neocom"));
    EXPECT_FALSE(ticked(*dialog, "chat")) << "chat starts unticked";
    EXPECT_EQ(detail(*dialog, "windows"), QStringLiteral("3 setting(s)"));
    // A group the file holds nothing of still has its row, with a disabled box, but no list of
    // contents below it.
    for (const char* unset : {"infopanels", "dockpanels"}) {
        EXPECT_EQ(detail(*dialog, unset), QStringLiteral("Nothing set")) << unset;
        EXPECT_FALSE(child(*dialog, QStringLiteral("share-check-") + unset).isEnabled()) << unset;
        EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("share-group-") + unset), nullptr) << unset;
    }
    // This group has no box at all, unlike the unset ones above, whose boxes are there but
    // disabled.
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("share-check-search_history")), nullptr);

    click(*dialog, QStringLiteral("share-check-windows"));
    // Clicks the label instead of the box. It has to toggle the group too, or ticked() would still
    // hold neocom on the next line.
    click(*dialog, QStringLiteral("share-label-neocom"));
    EXPECT_TRUE(dialog->ticked().empty());
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-copy")).isEnabled());
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-save")).isEnabled());
    click(*dialog, QStringLiteral("share-check-windows"));
    click(*dialog, QStringLiteral("share-check-neocom"));
    // The blanks around the note are there to be trimmed: the decoded pack below holds "Fleet
    // layout".
    child<QLineEdit>(*dialog, QStringLiteral("share-note")).setText(QStringLiteral("  Fleet layout "));
    click(*dialog, QStringLiteral("share-copy"));

    EXPECT_TRUE(closed(guard));
    const auto text = desktop::clipboard_text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("cvshare1:"))) << text.toStdString();
    // The count in the toast is the length of the whole text, with the nine characters of
    // "cvshare1:" included.
    EXPECT_EQ(fixture_.toasts(),
              std::vector<std::string>{"plain: Copied to clipboard / " + std::to_string(text.size()) +
                                       " characters. Paste it anywhere; the other person uses "
                                       "Import shared settings."});
    const auto pack = corvel_core::decode_share_text(text.toStdString()).value();
    EXPECT_EQ(pack.kind, SettingsKind::Char);
    EXPECT_EQ(pack.note, "Fleet layout");
    std::vector<std::string> groups;
    groups.reserve(pack.groups.size());
    for (const auto& [group, content] : pack.groups)
        groups.push_back(group);
    // The pack lists its groups by key, not in the order they were ticked: windows was ticked
    // first and comes last. chat is absent because it started unticked and was not clicked.
    EXPECT_EQ(groups, (std::vector<std::string>{"neocom", "windows"}));
}

TEST_F(ShareDialogs, ShareAsFileSuggestsTheGroupsNameInDownloadsAndWritesIt)
{
    // The prompt is expected to start in this folder and the share is written into it, so it has
    // to exist first. The call also succeeds when the folder is already there.
    std::filesystem::create_directories(fixture_.environment.downloads());
    auto* dialog = open_export(sharer_);
    ASSERT_NE(dialog, nullptr);
    const QPointer<QDialog> guard(dialog);
    ASSERT_TRUE(wait_until_loaded(*dialog));
    // Leaves windows as the one ticked group, since chat starts unticked. The suggested name joins
    // the file's id and that group: 90000010-windows.cvshare.
    click(*dialog, QStringLiteral("share-check-neocom"));
    click(*dialog, QStringLiteral("share-save"));
    EXPECT_TRUE(closed(guard)) << "the dialog closes before the prompt opens";

    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(os::path_from_qt(prompt->directory().absolutePath()), fixture_.environment.downloads());
    const auto saved = fixture_.environment.downloads() / "90000010-windows.cvshare";
    // value(0) gives an empty string when nothing is selected, so a missing suggestion fails the
    // comparison instead of reading past the list's end.
    EXPECT_EQ(os::path_from_qt(prompt->selectedFiles().value(0)), saved);
    ASSERT_TRUE(testing::choose_in_file_prompt(saved));
    // The toast marks the end of the write, so the file is read back only after it appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture_.toasts().empty(); }, 10000));

    EXPECT_EQ(fixture_.toasts(), std::vector<std::string>{"success: Share file saved / " + saved.string()});
    const auto pack = corvel_core::read_share_file(saved).value();
    EXPECT_EQ(pack.groups.size(), 1u);
    EXPECT_TRUE(pack.groups.contains("windows"));
}

// An account file without custom formations holds nothing of "Probe formations": not offered, not ticked.
TEST_F(ShareDialogs, AnAccountWithoutFormationsOffersNoFormationGroup)
{
    auto* dialog = open_export(account_);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(wait_until_loaded(*dialog));
    EXPECT_EQ(detail(*dialog, "probes"), QStringLiteral("Nothing set"));
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-check-probes")).isEnabled());
    EXPECT_FALSE(ticked(*dialog, "probes"));
    // The box and the dialog's own set are checked separately, because the set is what ticked()
    // reports, whatever the box shows.
    EXPECT_FALSE(dialog->ticked().contains("probes"));
}

TEST_F(ShareDialogs, AFileWithNothingToShareFailsWithTheLibrarysText)
{
    // The section is there but empty, so the file can be read and yet has nothing to offer. This
    // gives the failed state, with no group rows at all, and not a list of rows that say "Nothing
    // set".
    const auto empty = fixture_.tree.add_file(MainWindowOnTree::install, "Alt", SettingsKind::Char, "90000012",
                                              corvel_core::Json{{"bytes:ui", corvel_core::Json::object()}});
    fixture_.rescan();
    auto* dialog = open_export(empty);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(wait_until_loaded(*dialog));
    EXPECT_EQ(status_text(*dialog), QStringLiteral("None of the selected settings exist in this file yet"));
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("share-check-windows")), nullptr);
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-copy")).isEnabled());
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-save")).isEnabled());
    EXPECT_TRUE(fixture_.toasts().empty());
}

// Pasted text, with automatic backups on and off: the preview, then the ticked group written and a backup only
// when they are on.
TEST_F(ShareDialogs, ImportFromPastedTextWritesTheTickedGroupsAfterThePreview)
{
    for (const bool auto_backup : {true, false}) {
        SCOPED_TRACE(auto_backup);
        // The store has a toggle and no setter, so the current value is compared first. An
        // unconditional toggle would make each round depend on the value before it.
        if (fixture_.store().config().auto_backup != auto_backup)
            (void)fixture_.store().toggle_auto_backup();
        // The first round's import changed this file. Without writing it anew, the second round's
        // preview would find the windows already equal and not show "1 added, 2 changed".
        fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                               testing::receiver_settings());
        // Counted per round because the first round's backup stays in the folder: with n at the
        // start, the first round ends at n + 1 and the second, with backups off, stays at n + 1.
        const auto backups_before = backups_of("90000011").size();
        const auto pack = sharer_pack({"windows", "neocom"});
        desktop::put_on_clipboard(QString::fromStdString(text_of(pack)));

        auto* dialog = open_import(receiver_);
        ASSERT_NE(dialog, nullptr);
        const QPointer<QDialog> guard(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import shared settings into 90000011"));
        EXPECT_FALSE(child(*dialog, QStringLiteral("share-import-confirm")).isEnabled());
        click(*dialog, QStringLiteral("share-paste"));
        EXPECT_EQ(status_text(*dialog), QStringLiteral("Loading..."));
        ASSERT_TRUE(wait_until_analysed(*dialog));

        ASSERT_TRUE(std::holds_alternative<ImportReady>(dialog->status())) << status_text(*dialog).toStdString();
        EXPECT_EQ(child<QLabel>(*dialog, QStringLiteral("share-meta-text")).text(),
                  QStringLiteral("Shared just now with Corvel 0.8.1"));
        EXPECT_EQ(child<QLabel>(*dialog, QStringLiteral("share-note-text")).text(), QStringLiteral("For the fleet"));
        EXPECT_EQ(detail(*dialog, "windows"), QStringLiteral("1 added, 2 changed"));
        EXPECT_EQ(detail(*dialog, "neocom"), QStringLiteral("1 changed"));
        EXPECT_TRUE(ticked(*dialog, "windows"));
        EXPECT_TRUE(ticked(*dialog, "neocom"));
        EXPECT_FALSE(child(*dialog, QStringLiteral("share-import-hint")).isHidden());

        // Unticks neocom after the preview has counted a change in it, so that the check on disk
        // can tell a skipped group from one that had nothing to change.
        click(*dialog, QStringLiteral("share-check-neocom"));
        click(*dialog, QStringLiteral("share-import-confirm"));
        EXPECT_TRUE(closed(guard));
        // The dialog is gone before the import has to be done. The toast, the file and the backup
        // can be relied on once the jobs are finished.
        fixture_.finish_jobs();

        // Toasts of both rounds pile up in the same window, so the newest one is looked at.
        EXPECT_EQ(fixture_.toasts().back(), "plain: Shared settings imported / Applied 1 group(s) to 90000011");
        const auto after = changes(pack, receiver_);
        // The counts start with added and changed and end with duplicates. The preview's 1 added
        // and 2 changed windows settings have become 3 duplicates, while neocom still shows its 1
        // change.
        EXPECT_EQ(after.at("windows"), (corvel_core::ChangeCounts{0, 0, 0, 3})) << "windows are the sharer's now";
        EXPECT_EQ(after.at("neocom"), (corvel_core::ChangeCounts{0, 1, 0, 0})) << "the unticked group stays";
        EXPECT_EQ(backups_of("90000011").size(), backups_before + (auto_backup ? 1 : 0));
    }
}

// A note of 5,000 characters without a blank takes a few lines that scroll, no wider than the dialog, and every
// block of the column keeps its own room: note, groups, hint and footer one under the other, none cut by the next.
TEST_F(ShareDialogs, ALongUnbrokenNoteStaysBoundedAndTheBlocksApart)
{
    auto pack = sharer_pack({"windows", "neocom"});
    // With no blank in it, the text can wrap only inside the word. Wrapping at word ends alone
    // would make one line far wider than the dialog.
    pack.note = std::string(5000, 'n');
    desktop::put_on_clipboard(QString::fromStdString(text_of(pack)));
    auto* dialog = open_import(receiver_);
    ASSERT_NE(dialog, nullptr);
    click(*dialog, QStringLiteral("share-paste"));
    ASSERT_TRUE(wait_until_analysed(*dialog));
    ASSERT_TRUE(std::holds_alternative<ImportReady>(dialog->status()));
    testing::run_queued_work();

    auto& note = child<QLabel>(*dialog, QStringLiteral("share-note-text"));
    const auto& box = child(*dialog, QStringLiteral("share-note"));
    // Five line spacings are a loose upper bound.
    // ALongNoteShowsWholeLinesAndGivesWayBeforeTheGroupList compares the height with whole lines
    // exactly.
    EXPECT_LE(box.height(), 5 * note.fontMetrics().lineSpacing()) << "a few lines at most";
    EXPECT_LE(note.width(), box.width()) << "the note wraps within the dialog";
    EXPECT_LE(dialog->height(), ui::screen_area(dialog).height());

    // The note on hover wraps too, within the screen, instead of one line running off both its edges.
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), note.mapToGlobal(QPoint(4, 4)));
    // Sending the help event directly shows the tooltip without moving the pointer and waiting out
    // the hover delay. The global position in the event tells Qt where to open it.
    QApplication::sendEvent(&note, &hover);
    // Kept in a variable because `tip` is an iterator into this list and is used until the tooltip
    // is hidden.
    const auto tips = QApplication::topLevelWidgets();
    // QToolTip gives no access to its widget, whose class is private to Qt. It is therefore looked
    // up by class name among the top-level windows.
    const auto tip = std::ranges::find_if(
        tips, [](const QWidget* widget) { return widget->inherits("QTipLabel") && widget->isVisible(); });
    ASSERT_NE(tip, tips.end()) << "no tooltip shown";
    const auto screen = (*tip)->screen()->geometry();
    EXPECT_TRUE(screen.contains((*tip)->geometry()))
        << (*tip)->geometry().width() << " x " << (*tip)->geometry().height();
    EXPECT_GT((*tip)->height(), 3 * note.fontMetrics().lineSpacing()) << "wrapped";
    QToolTip::hideText();

    // The blocks can have different parents, so each is mapped into the dialog's coordinates
    // before they are compared.
    const auto place = [&](const QString& name) {
        const auto& widget = child(*dialog, name);
        return QRect(widget.mapTo(dialog, QPoint()), widget.size());
    };
    const auto blocks = {place(QStringLiteral("share-meta")), place(QStringLiteral("share-import-groups")),
                         place(QStringLiteral("share-import-hint")), place(QStringLiteral("share-import-confirm"))};
    // Sweeps down the blocks in their expected order: each must start at or below the first free
    // row under the previous one. QRect::bottom() is the last row inside, hence the + 1: a block
    // at 10 with height 20 ends at 29, and the next may start at 30.
    int bottom = 0;
    for (const auto& block : blocks) {
        EXPECT_GE(block.top(), bottom) << "a block overlaps the one above it";
        EXPECT_TRUE(dialog->rect().contains(block));
        bottom = block.bottom() + 1;
    }
}

// On a 720-pixel-high screen, and on 1600 x 1000 at 200 %, each share dialog keeps every block in a room of its own
// and on the screen: the list of groups gives up room and scrolls, so that it meets neither the note nor the hints,
// and the footer stays reachable.
TEST_F(ShareDialogs, OnALowScreenTheListShrinksAndEveryBlockKeepsItsRoom)
{
    const auto account = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::User, "200",
                                                testing::full_account_settings(12));
    fixture_.rescan();
    auto pack = sharer_pack();
    std::string note;
    // The sentence has 59 characters, so the loop stops after 14 copies at 826, and the cut below
    // leaves exactly 780.
    while (note.size() < 780)
        note += "Windows for the weekend roam, neocom as the fleet uses it. ";
    pack.note = note.substr(0, 780);
    // The areas are in logical pixels with the task bar taken off: 720 - 40 = 680 in the first;
    // 1600 x 1000 at 200 % is 800 x 500, less 24 is 476, in the second.
    const testing::ScreenArea screens[] = {
        {"1280 x 720 with a 40 px task bar", QRect(0, 0, 1280, 680)},
        {"1600 x 1000 at 200 % with a 24 px task bar", QRect(0, 0, 800, 476)},
    };
    // Compares each of the other blocks with the list and with the dialog's edge, but not with one
    // another. The list is the part that shrinks, so it is the one the rest could run into.
    const auto expect_apart = [](const QDialog& dialog, const char* list_name,
                                 std::initializer_list<const char*> others) {
        const auto area = ui::screen_area(&dialog);
        // frameGeometry() includes the window's frame, which has to fit on the screen along with
        // the content.
        EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.height() << " px high";
        const auto place = [&](const char* name) {
            const auto& widget = child(dialog, QString::fromUtf8(name));
            EXPECT_TRUE(widget.isVisible()) << name;
            return QRect(widget.mapTo(&dialog, QPoint()), widget.size());
        };
        const auto list = place(list_name);
        EXPECT_GE(list.height(), ui::rem(4)) << "the list keeps room for a row";
        for (const char* other : others) {
            const auto rect = place(other);
            EXPECT_FALSE(rect.intersects(list)) << other << " meets the list";
            EXPECT_TRUE(dialog.rect().contains(rect)) << other << " is cut by the dialog's edge";
        }
    };
    for (const auto& [name, area] : screens) {
        SCOPED_TRACE(name);
        // Set before the dialogs open, and in force until the end of the round, so both dialogs
        // are laid out for this area.
        const testing::ScopedScreenArea screen(area);
        auto* exporting = open_export(account);
        ASSERT_NE(exporting, nullptr);
        ASSERT_TRUE(wait_until_loaded(*exporting));
        ASSERT_TRUE(std::holds_alternative<ExportLoaded>(exporting->status()));
        testing::run_queued_work();
        expect_apart(*exporting, "share-groups",
                     {"share-description", "share-note", "share-privacy-hint", "share-save"});
        // Nothing in this test closes the dialog. It has to go before the next one opens, which is
        // looked up as the active modal widget.
        delete exporting;

        desktop::put_on_clipboard(QString::fromStdString(text_of(pack)));
        auto* importing = open_import(receiver_);
        ASSERT_NE(importing, nullptr);
        click(*importing, QStringLiteral("share-paste"));
        ASSERT_TRUE(wait_until_analysed(*importing));
        ASSERT_TRUE(std::holds_alternative<ImportReady>(importing->status()));
        testing::run_queued_work();
        expect_apart(*importing, "share-import-groups",
                     {"share-paste", "share-note", "share-meta-text", "share-import-hint", "share-import-confirm"});
        delete importing;
    }
}

// Both dialogs open small (loading, or waiting for a pack) and grow once their content is in: they end over their
// parent window, within it where they fit, and on the screen, wherever the window stands.
TEST_F(ShareDialogs, AGrownDialogEndsWithinItsWindowAndTheScreen)
{
    const auto account = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::User, "200",
                                                testing::full_account_settings(12));
    fixture_.rescan();
    auto& window = fixture_.window();
    const QRect kept = window.geometry();
    // A scope guard, so that the window gets its place back even when an assertion leaves the test
    // early.
    const auto put_back = qScopeGuard([&] { window.setGeometry(kept); });
    struct Case {
        const char* name;
        QRect area;
        QRect window;
    };
    // In the second and third case the window's bottom lies on the area's bottom: 380 + 620 = 1000
    // and 40 + 626 = 666. A dialog that opened in the middle and then grew downwards only could
    // run off the screen there.
    const Case cases[] = {
        {"a window in the middle of a 1280 x 1024 screen", QRect(0, 0, 1280, 984), QRect(140, 150, 1000, 600)},
        {"a window low on a 1600 x 1000 screen", QRect(0, 0, 1600, 1000), QRect(300, 380, 1000, 620)},
        {"a window taller than the screen's room below its middle", QRect(0, 0, 1600, 666), QRect(0, 40, 1000, 626)},
    };
    const auto expect_within = [&](const QDialog& dialog) {
        testing::run_queued_work();
        const auto placed = dialog.frameGeometry();
        const auto over = window.frameGeometry();
        EXPECT_TRUE(ui::screen_area(&dialog).contains(placed)) << placed.top() << " to " << placed.bottom();
        // Only a dialog no taller than the window can be asked to lie within it. For a taller one
        // the screen is the limit that counts.
        if (placed.height() <= over.height()) {
            EXPECT_TRUE(over.contains(placed))
                << placed.top() << " to " << placed.bottom() << " over " << over.top() << " to " << over.bottom();
        }
        // One pixel of tolerance, because QRect::center() rounds to whole pixels and the two
        // widths may differ in parity.
        EXPECT_LE(std::abs(placed.center().x() - over.center().x()), 1);
    };
    desktop::put_on_clipboard(QString::fromStdString(text_of(sharer_pack())));
    for (const auto& [name, area, placed] : cases) {
        SCOPED_TRACE(name);
        const testing::ScopedScreenArea screen(area);
        // The window is moved after the screen area is set and before a dialog opens, and the
        // queued work in between lets the move settle. The dialogs are judged against this place.
        window.setGeometry(placed);
        testing::run_queued_work();
        auto* exporting = open_export(account);
        ASSERT_NE(exporting, nullptr);
        ASSERT_TRUE(wait_until_loaded(*exporting));
        expect_within(*exporting);
        delete exporting;

        auto* importing = open_import(receiver_);
        ASSERT_NE(importing, nullptr);
        testing::run_queued_work();
        // Taken after the queued work, so that the first layout of the empty dialog is not
        // mistaken for growth caused by the preview.
        const int opened_at = importing->height();
        click(*importing, QStringLiteral("share-paste"));
        ASSERT_TRUE(wait_until_analysed(*importing));
        ASSERT_TRUE(std::holds_alternative<ImportReady>(importing->status()));
        EXPECT_GT(importing->height(), opened_at) << "the preview made it grow";
        expect_within(*importing);
        delete importing;
    }
}

// A summary longer than its two lines shows two whole lines from the top, the second ending in "…": the box is as tall
// as those lines laid out in the fonts that draw them (in Chinese beside DejaVu Sans the CJK fallback's lines are
// taller than the Latin font's), so neither is cut through its glyphs.
void expect_two_whole_summary_lines(QLabel& summary)
{
    const auto* clamped = qobject_cast<const ui::LineClampedLabel*>(&summary);
    ASSERT_NE(clamped, nullptr);
    // The precondition for the rest: a summary that fits in two lines would have no ellipsis, and
    // its height would prove nothing. The full text is measured, since text() holds the shortened
    // one.
    ASSERT_GT(ui::wrapped_line_count(summary.font(), clamped->full_text(), summary.contentsRect().width()), 2)
        << "the summary is longer than its room";
    EXPECT_TRUE(summary.text().endsWith(QChar(0x2026))) << summary.text().toStdString();
    // The qualified call skips any override in LineClampedLabel and asks a plain QLabel how tall
    // the shortened text is at this width.
    EXPECT_GE(summary.height(), summary.QLabel::heightForWidth(summary.width())) << "the lines shown fit the box";
    // Looks at the painted pixels, because a box can have the right height on paper while glyphs
    // are still cut. Blank rows between the lines separate them into bands.
    const auto lines = ink_bands(summary.grab().toImage(), summary.contentsRect());
    // At least two and not exactly two: a blank row within a line's glyphs would split that line
    // into further bands.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_GT(lines.front().first, 0) << "the first line's top is cut off";
    // second - first is one less than the rows in the band, hence the - 1: with a cap height of
    // 10, rows 2 to 11 give 9 and pass.
    EXPECT_GE(lines.front().second - lines.front().first, summary.fontMetrics().capHeight() - 1)
        << "the first line is drawn whole";
    // Two rows of slack, as the lines hold different glyphs: when the first band spans 2..13, a
    // difference of 11, the last needs at least 9. A line cut through its glyphs would fall short.
    EXPECT_GE(lines.back().second - lines.back().first, lines.front().second - lines.front().first - 2)
        << "the last line is drawn as tall as the first: " << lines.back().first << ".." << lines.back().second
        << " in a box of " << summary.height();
}

// The rows whose drawing the fonts decide, in the export and the import dialog: the summaries' whole lines; the
// privacy hint's icon stands on its text's first line. In both languages.
TEST_F(ShareDialogs, SummariesShowTheirFirstLinesWholeAndTheHintsIconStandsOnItsLine)
{
    const auto account = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::User, "200",
                                                testing::full_account_settings(40));
    fixture_.rescan();
    // This fixture has no TearDown that resets the process-wide language, so the guard does it,
    // also after a failed assertion.
    const auto english = qScopeGuard([] { i18n::set_current_locale("en"); });
    for (const char* locale : {"en", "zh-CN"}) {
        SCOPED_TRACE(locale);
        // Changed before the dialog opens, so that its texts and their line breaks are made in
        // this language.
        i18n::set_current_locale(locale);
        open_share_export_dialog(fixture_.view(), fixture_.record(account));
        auto* dialog = qobject_cast<ShareExportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(wait_until_loaded(*dialog));
        testing::run_queued_work();

        expect_two_whole_summary_lines(child<QLabel>(*dialog, QStringLiteral("share-summary-suppress")));

        auto& hint = child(*dialog, QStringLiteral("share-privacy-hint"));
        const auto& icon = child(*dialog, QStringLiteral("share-privacy-icon"));
        const auto picture = hint.grab().toImage();
        const QRect icon_area(icon.mapTo(&hint, QPoint()), icon.size());
        // Begins two columns past the icon's last one, so that the edge of the icon does not count
        // as text. With the icon's right at 21 in a hint 300 wide, the area starts at 23, is 277
        // wide and ends at the last column, 299.
        const QRect text_area(icon_area.right() + 2, 0, hint.width() - icon_area.right() - 2, hint.height());
        const auto icon_ink = ink_bands(picture, icon_area);
        const auto text_lines = ink_bands(picture, text_area);
        ASSERT_FALSE(icon_ink.empty());
        ASSERT_FALSE(text_lines.empty());
        const auto middle = [](std::pair<int, int> band) { return (band.first + band.second) / 2.0; };
        // The icon's strokes may fall into several bands, so its middle is taken from the first
        // band's top to the last band's bottom. Of the text only the first line counts. An icon at
        // 4..17 has its middle at 10.5 and a line at 5..14 at 9.5: 1 apart, within the 2.5
        // allowed.
        EXPECT_LE(std::abs(middle({icon_ink.front().first, icon_ink.back().second}) - middle(text_lines.front())), 2.5)
            << "icon at " << icon_ink.front().first << ".." << icon_ink.back().second << ", first line at "
            << text_lines.front().first << ".." << text_lines.front().second;
        delete dialog;

        const auto pack = corvel_core::build_settings_share(account, SettingsKind::User,
                                                            std::vector<std::string>{"suppress"}, std::nullopt)
                              .value();
        // The pack comes from one account file and goes into another: the kinds have to match, or
        // the dialog would refuse it and show no summary.
        auto* importing = import_pasted(account_, pack);
        ASSERT_NE(importing, nullptr);
        expect_two_whole_summary_lines(child<QLabel>(*importing, QStringLiteral("share-summary-suppress")));
        delete importing;
    }
}

// A note longer than its box shows whole lines only: four where the screen has room; on a lower screen fewer, down
// to two, which it gives up before the group list gives up any of its room.
TEST_F(ShareDialogs, ALongNoteShowsWholeLinesAndGivesWayBeforeTheGroupList)
{
    std::string note;
    while (note.size() < 780)
        note += "Windows for the weekend roam, neocom as the fleet uses it. ";
    const auto pack =
        corvel_core::build_settings_share(sharer_, SettingsKind::Char, sharer_groups, note.substr(0, 780)).value();
    const std::pair<const char*, QRect> screens[] = {
        {"the tests' desktop", testing::DESKTOP_AREA},
        {"1280 x 720 with a 40 px task bar", QRect(0, 0, 1280, 680)},
        {"1600 x 1000 at 200 % with a 24 px task bar", QRect(0, 0, 800, 476)},
    };
    for (const auto& [name, area] : screens) {
        SCOPED_TRACE(name);
        const testing::ScopedScreenArea screen(area);
        auto* dialog = import_pasted(receiver_, pack);
        ASSERT_NE(dialog, nullptr);
        const auto& box = child(*dialog, QStringLiteral("share-note"));
        const auto& text = child<QLabel>(*dialog, QStringLiteral("share-note-text"));
        const auto& list = child(*dialog, QStringLiteral("share-import-groups"));
        int lines = 0;
        // Looks for the number of lines whose laid-out height is exactly the box's height. If none
        // from 1 to 4 fits, `lines` stays 0 and the next check fails, which is how a box that cuts
        // through a line is noticed.
        for (int count = 1; count <= 4; ++count)
            if (ui::wrapped_lines_height(text.font(), text.text(), text.contentsRect().width(), count) == box.height())
                lines = count;
        EXPECT_GE(lines, 2) << "a box of " << box.height() << " px holds whole lines";
        if (area == testing::DESKTOP_AREA) {
            EXPECT_EQ(lines, 4);
        }
        // A note of more than two lines still has room to give, so the list must have its full
        // preferred height. At two lines the note has given all it can, and the list may then be
        // smaller.
        if (lines > 2) {
            EXPECT_GE(list.height(), list.sizeHint().height()) << "the list gave way first";
        }
        EXPECT_TRUE(ui::screen_area(dialog).contains(dialog->frameGeometry()));
        delete dialog;
    }
}

TEST_F(ShareDialogs, ImportFromTheSavedShareFile)
{
    const auto saved = fixture_.environment.home() / "shared.cvshare";
    ASSERT_TRUE(corvel_core::write_share_file(sharer_pack(), saved));
    auto* dialog = open_import(receiver_);
    ASSERT_NE(dialog, nullptr);
    click(*dialog, QStringLiteral("share-open-file"));
    auto* prompt = testing::open_file_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->labelText(QFileDialog::Accept), QStringLiteral("Open file..."));
    ASSERT_TRUE(testing::choose_in_file_prompt(saved));
    // Waits for the wanted state itself. wait_until_analysed() would return at once if the file
    // were not yet read and its analysis not yet begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<ImportReady>(dialog->status()); }, 10000));

    // Here chat is ticked as well, unlike in the export dialog, where it starts unticked.
    EXPECT_EQ(dialog->ticked(), (std::set<std::string>{"chat", "neocom", "windows"})) << "every group starts ticked";
    EXPECT_EQ(detail(*dialog, "chat"), QStringLiteral("1 added"));
    click(*dialog, QStringLiteral("share-import-confirm"));
    fixture_.finish_jobs();
    EXPECT_EQ(fixture_.toasts().back(), "plain: Shared settings imported / Applied 3 group(s) to 90000011");
    // All counts but the duplicates must be zero. How many duplicates there are is left open by
    // putting the group's own number in the expected value, so the check serves all three groups.
    for (const auto& [group, counts] : changes(sharer_pack(), receiver_))
        EXPECT_EQ(counts, (corvel_core::ChangeCounts{0, 0, 0, counts.duplicates})) << group;
}

// A share with one formation on the coordinate bound and one beyond it, pasted and opened from a file: the preview
// says the one beyond is left out, the import writes only the other into the account and its toast counts it.
TEST_F(ShareDialogs, ImportLeavesOutTheFormationsBeyondTheCoordinateBound)
{
    using corvel_core::testing::formation;
    auto pack = corvel_core::SharePack::create(SettingsKind::User, std::nullopt);
    // Edge lies on the bound in both directions, 1e18 and -1e18, which is the 10¹⁵ km of the
    // messages in metres, and must be kept. Far exceeds it on one axis alone. Both go into the
    // share, so leaving one out is up to the import.
    pack.groups["probes"] = corvel_core::formations_to_share_group({formation("Edge", {{1e18, 0, -1e18, 5000}}),
                                                                    formation("Far", {{0, 1e300, 0, 5000}}, 1)})
                                .value();
    const auto saved = fixture_.environment.home() / "formations.cvshare";
    ASSERT_TRUE(corvel_core::write_share_file(pack, saved));
    for (const bool from_file : {false, true}) {
        SCOPED_TRACE(from_file ? "from a file" : "pasted");
        // Written anew in each round with Here as its single formation. Otherwise Edge would
        // already be there from the pasted round, and "1 new" would no longer hold for the file
        // round.
        const auto account =
            fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::User, "300",
                                   corvel_core::testing::with_formations(MainWindowOnTree::settings_of("300"),
                                                                         {formation("Here", {{1, 2, 3, 1000}})}));
        fixture_.rescan();
        ShareImportDialog* dialog = nullptr;
        if (from_file) {
            dialog = open_import(account);
            ASSERT_NE(dialog, nullptr);
            click(*dialog, QStringLiteral("share-open-file"));
            ASSERT_NE(testing::open_file_prompt(), nullptr);
            ASSERT_TRUE(testing::choose_in_file_prompt(saved));
            ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<ImportReady>(dialog->status()); }, 10000));
        }
        else {
            dialog = import_pasted(account, pack);
            ASSERT_NE(dialog, nullptr);
        }
        const QPointer<QDialog> guard(dialog);
        EXPECT_EQ(detail(*dialog, "probes"), QStringLiteral("1 new, 1 left out beyond 10¹⁵ km"));

        click(*dialog, QStringLiteral("share-import-confirm"));
        EXPECT_TRUE(closed(guard));
        fixture_.finish_jobs();
        // The group count stays at 1, because it counts groups and not formations. The formation
        // left out is told in a second line of the same toast.
        EXPECT_EQ(fixture_.toasts().back(),
                  "plain: Shared settings imported / Applied 1 group(s) to " + fixture_.record(account).display_name +
                      "\n1 formation(s) left out: a probe lies more than 10¹⁵ km from the center.");
        const auto written = corvel_core::read_formations(corvel_core::decode_settings_file(account).value().root);
        // The formation the account already had stays and comes first, the imported one follows,
        // and Far is absent.
        EXPECT_EQ(corvel_core::testing::formation_names(written), (std::vector<std::string>{"Here", "Edge"}));
    }
}

TEST_F(ShareDialogs, ACancelledPromptKeepsTheReadyPreview)
{
    desktop::put_on_clipboard(QString::fromStdString(text_of(sharer_pack())));
    auto* dialog = open_import(receiver_);
    ASSERT_NE(dialog, nullptr);
    click(*dialog, QStringLiteral("share-paste"));
    ASSERT_TRUE(wait_until_analysed(*dialog));
    // Unticked on purpose before the prompt: a preview that was built again would start with all
    // groups ticked, and the last check would see chat come back.
    click(*dialog, QStringLiteral("share-check-chat"));
    click(*dialog, QStringLiteral("share-open-file"));
    ASSERT_TRUE(testing::cancel_file_prompt());
    testing::run_queued_work();
    EXPECT_TRUE(std::holds_alternative<ImportReady>(dialog->status()));
    EXPECT_EQ(dialog->ticked(), (std::set<std::string>{"neocom", "windows"}));
}

// Every way a pack can be refused: the text in the status line, no toast, nothing to confirm.
TEST_F(ShareDialogs, RefusedPacksShowTheirTextInTheStatusLine)
{
    const auto account_pack =
        corvel_core::build_settings_share(account_, SettingsKind::User, std::vector<std::string>{"camera_graphics"},
                                          std::nullopt)
            .value();
    const auto big = fixture_.environment.home() / "big.cvshare";
    // 5 MiB of the letter a is no share either, but the expected message is about the size, so the
    // size has to be judged before the content.
    testing::write_text(big, std::string(5 * 1024 * 1024, 'a'));
    // Skips the nine characters of the prefix and puts them back in front of the next 40. The text
    // is thus still recognised as a share and fails in its content, unlike "hello", which has no
    // prefix.
    const std::string damaged = "cvshare1:" + text_of(sharer_pack()).substr(9, 40);
    struct Case {
        const char* what;
        std::filesystem::path target;
        std::optional<std::string> clipboard; // pasted; otherwise the file `picked` is opened
        std::filesystem::path picked;
        std::string shown;
    };
    const Case cases[] = {
        {"account pack into a character",
         receiver_,
         text_of(account_pack),
         {},
         "This share is for an account. Import it into an account instead."},
        {"character pack into an account",
         account_,
         text_of(sharer_pack()),
         {},
         "This share is for a character. Import it into a character instead."},
        {"empty clipboard", receiver_, "", {}, "The clipboard has no text in it"},
        {"blank clipboard", receiver_, " \n\t ", {}, "The clipboard has no text in it"},
        {"damaged text", receiver_, damaged, {}, corvel_core::decode_share_text(damaged).error()},
        {"not a share", receiver_, "hello", {}, "This is not a share file"},
        {"5 MiB file", receiver_, std::nullopt, big, big.string() + ": File is too large to be a share file"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto* dialog = open_import(test.target);
        ASSERT_NE(dialog, nullptr);
        // An empty string and no string differ here: "" is put on the clipboard and pasted,
        // nullopt opens the picked file instead.
        if (test.clipboard) {
            desktop::put_on_clipboard(QString::fromStdString(*test.clipboard));
            click(*dialog, QStringLiteral("share-paste"));
        }
        else {
            click(*dialog, QStringLiteral("share-open-file"));
            ASSERT_TRUE(testing::choose_in_file_prompt(test.picked));
            ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<ImportFailed>(dialog->status()); }, 10000));
        }
        // After a paste there is no wait before this line, so a refusal has to be known by the
        // time the click returns, a pack of the wrong kind included. The file branch waited above,
        // as the file is read after the prompt.
        EXPECT_TRUE(std::holds_alternative<ImportFailed>(dialog->status()));
        EXPECT_EQ(status_text(*dialog).toStdString(), test.shown);
        EXPECT_FALSE(child(*dialog, QStringLiteral("share-import-confirm")).isEnabled());
        EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("share-group-windows")), nullptr);
        delete dialog;
    }
    EXPECT_TRUE(fixture_.toasts().empty());
}

TEST_F(ShareDialogs, ATargetGoneBeforeTheAnalysisOrTheImportFails)
{
    const auto text = text_of(sharer_pack());
    desktop::put_on_clipboard(QString::fromStdString(text));
    auto* dialog = open_import(receiver_);
    ASSERT_NE(dialog, nullptr);
    std::filesystem::remove(receiver_);
    click(*dialog, QStringLiteral("share-paste"));
    ASSERT_TRUE(wait_until_analysed(*dialog));
    // The expected text is the library's own error for the same missing file, so the dialog has to
    // pass it on unchanged.
    EXPECT_EQ(status_text(*dialog).toStdString(), corvel_core::diff_share_groups(sharer_pack(), receiver_).error());
    EXPECT_TRUE(fixture_.toasts().empty());

    fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                           testing::receiver_settings());
    // Pastes into the same dialog once the file is back: a failed analysis must not stop a later
    // one from succeeding.
    click(*dialog, QStringLiteral("share-paste"));
    ASSERT_TRUE(wait_until_analysed(*dialog));
    // This time the file goes after the preview is ready, so the import job is what runs into it.
    std::filesystem::remove(receiver_);
    click(*dialog, QStringLiteral("share-import-confirm"));
    fixture_.finish_jobs();
    // Compares the whole list: the import's failure is the one toast, and the earlier failed
    // analysis stayed in the status line.
    EXPECT_EQ(fixture_.toasts(), std::vector<std::string>{"error: Import failed / " + receiver_.string() +
                                                          ": Settings file does not exist"});
}

TEST_F(ShareDialogs, ClosingDuringTheAnalysisShowsNothing)
{
    desktop::put_on_clipboard(QString::fromStdString(text_of(sharer_pack())));
    auto* dialog = open_import(receiver_);
    ASSERT_NE(dialog, nullptr);
    const QPointer<QDialog> guard(dialog);
    click(*dialog, QStringLiteral("share-paste"));
    // Follows the paste directly, with no wait between the two clicks, so that the dialog closes
    // while the analysis is still under way.
    click(*dialog, QStringLiteral("share-import-cancel"));
    EXPECT_TRUE(closed(guard));
    // Gives a late result the chance to arrive after the dialog is gone, before the toasts are
    // checked.
    testing::run_queued_work();
    EXPECT_TRUE(fixture_.toasts().empty());
    // The receiver still differs from the pack by 1 added and 2 changed, the numbers a preview
    // shows before any import.
    EXPECT_EQ(changes(sharer_pack(), receiver_).at("windows"), (corvel_core::ChangeCounts{1, 2, 0, 0}));
}

// Analyses end in any order: only the one of the pack taken in last is kept.
TEST_F(ShareDialogs, TheAnalysisOfAnEarlierPackIsDropped)
{
    auto* dialog = open_import(receiver_);
    ASSERT_NE(dialog, nullptr);
    dialog->set_import_pack(sharer_pack({"windows"}));
    dialog->set_import_pack(sharer_pack({"neocom"}));
    ASSERT_TRUE(wait_until_analysed(*dialog));
    testing::run_queued_work();
    // Which of the two analyses ends first is up to the scheduler, so the late one is made and
    // delivered by hand. The 1 is the number of the first pack set above, neocom's being 2.
    auto stale = analyze_import_job(sharer_pack({"windows"}), receiver_);
    dialog->apply_import_analysis(1, std::move(stale));

    // Points into the dialog's status, so it must not be used after the next set_import_pack(),
    // which replaces that status.
    const auto* ready = std::get_if<ImportReady>(&dialog->status());
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->analysis.pack.groups.contains("neocom"));
    EXPECT_FALSE(ready->analysis.pack.groups.contains("windows"));
    EXPECT_EQ(dialog->ticked(), std::set<std::string>{"neocom"});
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("share-group-windows")), nullptr);

    // A refused pack after a ready one: a late analysis of the ready one does not bring it back.
    dialog->set_import_pack(std::unexpected(std::string("This is not a share file")));
    // 2 was the newest number until the refused pack came in. A refusal therefore has to count as
    // a newer pack too, or this result would still match and turn the failed state back into a
    // ready one.
    dialog->apply_import_analysis(2, analyze_import_job(sharer_pack({"neocom"}), receiver_));
    EXPECT_TRUE(std::holds_alternative<ImportFailed>(dialog->status()));
    EXPECT_FALSE(child(*dialog, QStringLiteral("share-import-confirm")).isEnabled());
}

} // namespace
} // namespace corvel::share
