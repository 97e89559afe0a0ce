/*
 * Drives the copy panel inside a real window over a tree of settings files, and checks what it
 * shows and what it does to the main view's state. Tests change the state directly or send clicks
 * and drag events, let queued work run, then look widgets up by object name. The queued work has
 * to run first, because the panel follows the state with a delay. The last test starts a fresh
 * screen of its own to compare rendered pixels at twice the scale.
 */
#include "copy/copy_panel.hpp"
#include "copy/copy_panel_row.hpp"
#include "copy/copy_selection.hpp"
#include "copy/drop_zone.hpp"
#include "corvel/tests/testing/file_lists_tree.hpp"
#include "corvel/tests/testing/fresh_screen.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "dialogs/dialog_frame.hpp"
#include "main_view/file_or_backup_mime.hpp"
#include "main_view/main_view_state.hpp"
#include "ui/elided_label.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/text_button.hpp"

#include <corvel_core/settings/scan.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using main_view::FileOrBackup;
using testing::FileListsTree;

using testing::last_toast;
using testing::shown_toasts;
using Toast = std::pair<QString, QString>;

// isVisibleTo asks whether the label would show if root did, so the answer does not depend on root
// itself being on screen. Labels without text are left out.
std::vector<QString> visible_texts(const QWidget& root)
{
    std::vector<QString> texts;
    for (const auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty())
            texts.push_back(label->text());
    return texts;
}

// Compares whole texts, not parts of them: looking for "3" finds a counter that reads exactly 3,
// not an id that contains the digit.
bool shows(const QWidget& root, const QString& text)
{
    return std::ranges::count(visible_texts(root), text) > 0;
}

// Drags `payload` onto `zone` and drops it there, as the platform would; false when the zone refused it.
bool drop(QWidget& zone, const FileOrBackup& payload)
{
    // One payload serves both events and lives on the stack until the drop is handled. sendEvent
    // delivers at once, so no drag loop is needed.
    main_view::FileOrBackupMime mime(payload);
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&zone, &enter);
    // Drag events start out ignored, so this is true only if the zone accepted the payload. As on
    // a real platform, a refused enter is never followed by a drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&zone, &drop);
    // Lets the panel catch up with the new state before the caller looks at its widgets.
    testing::run_queued_work();
    return drop.isAccepted();
}

// Opens a new tree and window for each test, so sources, targets and ticks do not carry over from
// one test to the next.
class CopyPanelTest : public ::testing::Test {
protected:
    CopyPanelTest() { tree_.open(); }

    main_view::MainView& view() { return tree_.view(); }
    copy::CopyPanel& panel() { return tree_.window->copy_panel(); }
    // Finds the file as the store's scan reports it, with its display name and other details, by
    // comparing paths. It scans on each call, so it sees changes made on disk since the last one.
    // The result is a copy and outlives the scan; a missing file throws, which fails the test.
    corvel_core::SettingsFile file(const char* profile, SettingsKind kind, const char* id)
    {
        const auto path = tree_.file(FileListsTree::TRANQUILITY, profile, kind, id);
        const auto scan = tree_.store->scan();
        for (const auto& server : scan->servers)
            for (const auto& found : server.profiles)
                for (const auto* files : {&found.users, &found.chars})
                    for (const auto& candidate : *files)
                        if (candidate.path == path)
                            return candidate;
        throw std::runtime_error("no file " + path);
    }
    // Returns a copy of the first backup with this name from a new scan, and throws if there is
    // none.
    corvel_core::BackupEntry backup(const char* name)
    {
        const auto scan = tree_.store->scan();
        for (const auto& entry : scan->backups)
            if (entry.name == name)
                return entry;
        throw std::runtime_error(std::string("no backup ") + name);
    }
    // Applies a change to the state and lets the panel react before returning. Inside the body the
    // name means the parameter, so the call below runs the caller's function and does not recurse.
    void change(const std::function<void(main_view::MainViewState&)>& change)
    {
        change(view());
        testing::run_queued_work();
    }
    // The widget must exist, as the pointer is dereferenced unchecked. Tests that expect a widget
    // to be gone call findChild themselves and compare with nullptr.
    QWidget& element(const QString& id) { return *panel().findChild<QWidget*>(id); }
    // The visible group boxes with their state in one string each: the first six characters,
    // "group-", are cut off and a sign is added, so a ticked "group-audio" becomes "audio+" and an
    // unticked one "audio-".
    std::vector<QString> groups()
    {
        std::vector<QString> ids;
        for (const auto* box : panel().findChildren<QCheckBox*>())
            if (box->isVisibleTo(&panel()))
                ids.push_back(box->objectName().mid(6) + (box->isChecked() ? "+" : "-"));
        return ids;
    }

    FileListsTree tree_;
};

// The panel builds its rows anew for every change of the targets: a widget a row leaves outside itself would stay for
// the program's life, one per target each time.
TEST(CopyPanelRowTest, LeavesNoWidgetBehindOnceDeleted)
{
    (void)testing::qt_application();
    // A row is built with a remove id and without one, since the two may create different widgets.
    for (const auto& remove_id : {QString(), QStringLiteral("remove-target")}) {
        // allWidgets also counts widgets that have no parent, so one that the row created but did
        // not own would leave the count higher after the delete.
        const auto before = QApplication::allWidgets().size();
        delete new copy::CopyPanelRow(QStringLiteral("target-row"), Qt::blue, remove_id);
        EXPECT_EQ(QApplication::allWidgets().size(), before) << remove_id.toStdString();
    }
}

// Without a source the clear buttons and the group list exist but are hidden, and the copy button
// is shown disabled.
TEST_F(CopyPanelTest, AFreshPanelAsksForASource)
{
    for (const auto* text : {"SOURCE", "No source selected", "Drag a row here, or use the arrows in the list",
                             "TARGETS", "No targets selected"})
        EXPECT_TRUE(shows(panel(), QString::fromUtf8(text))) << text;
    EXPECT_FALSE(element(QStringLiteral("clear-source")).isVisibleTo(&panel()));
    EXPECT_FALSE(element(QStringLiteral("clear-targets")).isVisibleTo(&panel()));
    EXPECT_EQ(panel().findChild<QWidget*>(QStringLiteral("copy-groups"))->isVisibleTo(&panel()), false);
    auto& copy = static_cast<ui::TextButton&>(element(QStringLiteral("copy-settings")));
    EXPECT_EQ(copy.text(), QStringLiteral("Copy Settings"));
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(panel().width(), 300);
    // The footer's one button spans it.
    const auto& footer = *copy.parentWidget();
    EXPECT_EQ(footer.objectName(), QStringLiteral("copy-footer"));
    const auto margins = footer.layout()->contentsMargins();
    // Both widths are logical pixels: the button fills the 300 of the panel less the footer
    // layout's left and right margins.
    EXPECT_EQ(copy.width(), panel().width() - margins.left() - margins.right());
}

// Walks one selection through its whole life: source, targets, a running copy, removing one
// target, asking to copy, then clearing both sides. Each step builds on the state the previous one
// left, so their order matters.
TEST_F(CopyPanelTest, ShowsTheSourceTheTargetsAndTheCopyState)
{
    const auto& aria = file("Default", SettingsKind::Char, "91000001");
    change([&](auto& state) { state.set_source(FileOrBackup(aria)); });
    auto& source_row = element(QStringLiteral("source-row"));
    EXPECT_EQ(source_row.findChild<ui::ElidedLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Aria Voss"));
    EXPECT_EQ(source_row.findChild<QLabel*>(QStringLiteral("avatar"))->property("shows"), QStringLiteral("portrait"));
    EXPECT_EQ(source_row.findChild<QLabel*>(QStringLiteral("server-badge"))->text(), QStringLiteral("TQ"));
    EXPECT_FALSE(source_row.findChild<QLabel*>(QStringLiteral("backup-line"))->isVisibleTo(&panel()));
    // The id and profile tell this file apart from the character's files in other profiles.
    EXPECT_EQ(source_row.findChild<ui::ElidedLabel*>(QStringLiteral("place-line"))->text(),
              QString::fromUtf8("91000001 \u00b7 Default"));
    EXPECT_TRUE(element(QStringLiteral("clear-source")).isVisibleTo(&panel()));
    EXPECT_TRUE(shows(panel(), QStringLiteral("WHAT TO COPY")));
    EXPECT_FALSE(element(QStringLiteral("copy-settings")).isEnabled()) << "no targets yet";

    // Adds three character targets in a single change, so the panel is checked after the last one.
    // The counter must then read 3.
    change([&](auto& state) {
        for (const char* id : {"91000002", "91000005", "91000006"})
            (void)copy::add_target(state, file("Default", SettingsKind::Char, id));
    });
    // Target rows carry the file's path in their object names, which keeps them distinct when one
    // character has files in several profiles.
    const auto kestrel = QString::fromStdString(file("Default", SettingsKind::Char, "91000002").path);
    EXPECT_TRUE(shows(panel(), QStringLiteral("3")));
    EXPECT_TRUE(element(QStringLiteral("clear-targets")).isVisibleTo(&panel()));
    // This reference is used again for the click further down, so the row has to survive the
    // copying state being switched on and off in between.
    auto& remove = element(QStringLiteral("remove-") + kestrel);
    EXPECT_FALSE(ui::revealed(remove));
    auto* target_row = element(QStringLiteral("target-") + kestrel).parentWidget();
    // The enter event goes to the row and not to the button, because hovering anywhere over the
    // row is what reveals its remove button. Sending it directly avoids depending on the real
    // mouse position.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), target_row->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(target_row, &enter);
    EXPECT_TRUE(ui::revealed(remove));
    EXPECT_TRUE(element(QStringLiteral("copy-settings")).isEnabled());

    // A source and targets are still present here, so the running copy alone is what disables the
    // button. It is switched off again because the copy button is clicked later.
    change([](auto& state) { state.set_copying(true); });
    EXPECT_EQ(static_cast<QPushButton&>(element(QStringLiteral("copy-settings"))).text(), QStringLiteral("Copying..."));
    EXPECT_FALSE(element(QStringLiteral("copy-settings")).isEnabled());
    change([](auto& state) { state.set_copying(false); });

    QTest::mouseClick(&remove, Qt::LeftButton);
    testing::run_queued_work();
    EXPECT_EQ(view().targets().size(), 2u);
    EXPECT_EQ(panel().findChild<QWidget*>(QStringLiteral("target-") + kestrel), nullptr);
    QTest::mouseClick(&element(QStringLiteral("copy-settings")), Qt::LeftButton);
    // The click returns while the dialog is still open, so it can be picked up as the active modal
    // widget.
    auto* confirm = qobject_cast<dialogs::DialogFrame*>(QApplication::activeModalWidget());
    ASSERT_NE(confirm, nullptr) << "the copy button asks to confirm the copy";
    // Closing without confirming leaves the selection alone, which the clear button below needs:
    // it still has two targets to remove.
    confirm->close();

    QTest::mouseClick(&element(QStringLiteral("clear-targets")), Qt::LeftButton);
    testing::run_queued_work();
    EXPECT_TRUE(view().targets().empty());
    EXPECT_TRUE(shows(panel(), QStringLiteral("No targets selected")));
    EXPECT_FALSE(element(QStringLiteral("clear-targets")).isVisibleTo(&panel()));
    QTest::mouseClick(&element(QStringLiteral("clear-source")), Qt::LeftButton);
    testing::run_queued_work();
    EXPECT_FALSE(view().source().has_value());
}

// The backup belongs to an account, so the avatar is the user icon and not a portrait as for a
// character. The place line gives the profile first, where a file's line starts with its id.
TEST_F(CopyPanelTest, ABackupSourceShowsItsNameAndBackups)
{
    change([&](auto& state) { state.set_source(FileOrBackup(backup("weekly"))); });
    auto& source_row = element(QStringLiteral("source-row"));
    EXPECT_EQ(source_row.findChild<ui::ElidedLabel*>(QStringLiteral("label"))->text(), QStringLiteral("weekly"));
    EXPECT_TRUE(source_row.findChild<QLabel*>(QStringLiteral("backup-line"))->isVisibleTo(&panel()));
    EXPECT_EQ(source_row.findChild<QLabel*>(QStringLiteral("backup-line"))->text(), QStringLiteral("Backups"));
    EXPECT_EQ(source_row.findChild<ui::ElidedLabel*>(QStringLiteral("place-line"))->text(),
              QString::fromUtf8("Default \u00b7 Main account"));
    // A backup is no server's file: its row carries no server badge.
    EXPECT_EQ(source_row.findChild<QLabel*>(QStringLiteral("server-badge")), nullptr);
    EXPECT_EQ(source_row.findChild<QLabel*>(QStringLiteral("avatar"))->property("shows"),
              QStringLiteral("icons/user.svg"));
}

// slots and search_history start unticked and the rest ticked. Both kinds of source offer
// search_history, so a tick made for an account must still be there when a character becomes the
// source.
TEST_F(CopyPanelTest, ListsTheCopyGroupsOfTheSourcesKindAndKeepsTicks)
{
    change([&](auto& state) { state.set_source(FileOrBackup(file("Default", SettingsKind::User, "1002"))); });
    EXPECT_EQ(groups(), (std::vector<QString>{"overview+", "probes+", "suppress+", "audio+", "camera_graphics+",
                                              "market+", "slots-", "tabgroups+", "search_history-"}));
    EXPECT_EQ(panel().findChild<QCheckBox*>(QStringLiteral("group-camera_graphics"))->text(),
              QStringLiteral("Camera && graphics"))
        << "the ampersand is shown, not taken as a shortcut";
    // Clicks the real box instead of setting the state, to check that the tick travels from the
    // panel to the main view.
    QTest::mouseClick(panel().findChild<QCheckBox*>(QStringLiteral("group-search_history")), Qt::LeftButton);
    testing::run_queued_work();
    EXPECT_TRUE(view().copy_groups().at("search_history"));

    change([&](auto& state) { state.set_source(FileOrBackup(file("Default", SettingsKind::Char, "91000001"))); });
    // search_history would read "-" here if changing the source reset the ticks to their defaults.
    EXPECT_EQ(groups(),
              (std::vector<QString>{"windows+", "neocom+", "chat+", "infopanels+", "dockpanels+", "search_history+"}));
}

// Runs drops in sequence on one window, so each result depends on the source left by the drop
// before it: none, an account, a character, then an account backup.
TEST_F(CopyPanelTest, DropsFollowTheZonesRules)
{
    auto& window = *tree_.window;
    auto& source_zone = panel().source_zone();
    auto& targets_zone = panel().targets_zone();
    const auto& aria = file("Default", SettingsKind::Char, "91000001");
    const auto& kestrel = file("Default", SettingsKind::Char, "91000002");
    const auto& account = file("Default", SettingsKind::User, "1002");

    // With no source the targets zone takes a file, and adding it says why it cannot be a target yet.
    EXPECT_TRUE(drop(targets_zone, FileOrBackup(aria)));
    EXPECT_EQ(last_toast(window).texts(), (Toast{"No source selected", "Select a source first before adding targets"}));
    EXPECT_FALSE(drop(targets_zone, FileOrBackup(backup("weekly")))) << "a backup is never a target";

    // The source zone takes either kind of row, and the highlight shows while it is over the zone.
    main_view::FileOrBackupMime mime{FileOrBackup(account)};
    // The enter event is sent by itself here, because drop() would go straight on to the drop and
    // the highlighted state in between could not be seen.
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&source_zone, &enter);
    EXPECT_TRUE(source_zone.highlighted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&source_zone, &leave);
    EXPECT_FALSE(source_zone.highlighted());

    ASSERT_TRUE(drop(source_zone, FileOrBackup(account)));
    ASSERT_TRUE(view().source());
    EXPECT_EQ(view().source()->path(), account.path); // NOLINT(bugprone-unchecked-optional-access): asserted above
    // The first drop has already produced a toast, so the count is compared before and after
    // instead of with zero.
    const auto toasts = shown_toasts(window).size();
    EXPECT_FALSE(drop(targets_zone, FileOrBackup(aria))) << "a character file while the source is an account";
    EXPECT_EQ(shown_toasts(window).size(), toasts) << "refused without a toast";
    EXPECT_FALSE(targets_zone.highlighted());

    // The source changes from an account to a character, which makes the zone accept the character
    // file that follows.
    ASSERT_TRUE(drop(source_zone, FileOrBackup(aria)));
    ASSERT_TRUE(drop(targets_zone, FileOrBackup(kestrel)));
    EXPECT_EQ(view().targets().size(), 1u);
    EXPECT_EQ(view().targets().front().path, kestrel.path);

    // A backup dropped on the source zone becomes the source and drops the targets of the other kind.
    ASSERT_TRUE(drop(source_zone, FileOrBackup(backup("weekly"))));
    ASSERT_TRUE(view().source());
    EXPECT_TRUE(view().source()->is_backup()); // NOLINT(bugprone-unchecked-optional-access): asserted above
    // kestrel is a character file and the backup belongs to an account, so the one target has to
    // go.
    EXPECT_TRUE(view().targets().empty());
    ASSERT_TRUE(drop(targets_zone, FileOrBackup(account)));
    EXPECT_EQ(view().targets().size(), 1u) << "a file of the backup's kind";
}

// The selection holds files taken before the aliases were written. A refresh must replace their
// names as well as those in the lists.
TEST_F(CopyPanelTest, ARenamedAliasReachesTheSourceAndTargetsAfterARefresh)
{
    change([&](auto& state) {
        state.set_source(FileOrBackup(file("Default", SettingsKind::User, "1002")));
        (void)copy::add_target(state, file("Default", SettingsKind::User, "1004"));
    });
    // The aliases have to be on disk before the refresh starts, and the scan has to finish before
    // the labels are read.
    tree_.write_aliases(R"({"1002": "Spare", "1004": "Trader"})");
    view().refresh_clicked();
    tree_.wait_for_scan();
    EXPECT_EQ(element(QStringLiteral("source-row")).findChild<ui::ElidedLabel*>(QStringLiteral("label"))->text(),
              QStringLiteral("Spare"));
    // An alias changes the display name but not the path, so the row is still found under the same
    // object name.
    const auto target = QString::fromStdString(file("Default", SettingsKind::User, "1004").path);
    EXPECT_EQ(element(QStringLiteral("target-") + target).findChild<ui::ElidedLabel*>(QStringLiteral("label"))->text(),
              QStringLiteral("Trader"));
}

} // namespace
} // namespace corvel

namespace corvel {
namespace {

// `panel` drawn as it is, and once more with `label`'s text in a clear colour: the pixels that differ are the ones
// the label's text paints, wherever it lies (logical pixels).
std::vector<QPoint> painted_by(QWidget& panel, QLabel& label)
{
    const auto shown = panel.grab().toImage();
    // The original sheet is kept so that it can be put back. The colour is appended to it, so font
    // and padding stay the same and the text is all that differs between the two images; this
    // needs a sheet of plain declarations, without selectors.
    const auto sheet = label.styleSheet();
    label.setStyleSheet(sheet + QStringLiteral(" color: transparent;"));
    const auto without = panel.grab().toImage();
    label.setStyleSheet(sheet);
    // The image is in device pixels and the widgets' geometry in logical ones. At ratio 2 the
    // image pixel (301, 41) becomes the point (150, 20), and up to four image pixels give the same
    // point, so the result can hold duplicates.
    const double ratio = shown.devicePixelRatio();
    std::vector<QPoint> painted;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != without.pixel(x, y))
                painted.emplace_back(static_cast<int>(x / ratio), static_cast<int>(y / ratio));
    return painted;
}

// 1600 x 1000 at scale 2, a character source and a target: the panel is too short for the whole list of groups, which
// scrolls instead of having the note below it painted over its rows.
TEST(CopyPanelOnASmallScreen, TheNoteUnderTheGroupsIsDrawnBelowThemAtTwiceTheScale)
{
    // The body runs as a function on the new screen, so a failed ASSERT leaves just this function.
    testing::on_fresh_screen(1600, 1000, "2", [] {
        FileListsTree tree;
        auto& window = tree.open();
        window.showMaximized();
        // Maximizing takes effect later, so the test waits for it. At scale 2 the 1600 x 1000
        // screen measures 800 x 500 logical pixels.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(800, 500); }));
        const auto scan = tree.store->scan();
        const auto& chars = scan->servers.front().profiles.front().chars;
        // One character becomes the source and another the target, so two are needed before either
        // is indexed.
        ASSERT_GE(chars.size(), 2u);
        tree.view().set_source(FileOrBackup(chars[0]));
        (void)copy::add_target(tree.view(), chars[1]);
        testing::run_queued_work();
        auto& panel = window.copy_panel();
        auto* groups = panel.findChild<QWidget*>(QStringLiteral("copy-groups"));
        auto* note = panel.findChild<QLabel*>(QStringLiteral("selective-hint"));
        ASSERT_TRUE(groups != nullptr && note != nullptr);
        ASSERT_TRUE(note->isVisible());
        // Both rectangles are mapped into the panel's coordinates, the same ones painted_by uses
        // for its points.
        const QRect list(groups->mapTo(&panel, QPoint(0, 0)), groups->size());
        const QRect note_box(note->mapTo(&panel, QPoint(0, 0)), note->size());
        // A wrapped label that is squeezed below its height for this width would cut off its last
        // lines.
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note shows every line";
        const auto painted = painted_by(panel, *note);
        // Without any painted pixels the two checks below would pass without having tested
        // anything.
        ASSERT_FALSE(painted.empty());
        const auto over_list = std::ranges::count_if(painted, [&](QPoint point) { return list.contains(point); });
        EXPECT_EQ(over_list, 0) << "pixels of the note's text over the groups, which end at " << list.bottom();
        EXPECT_TRUE(std::ranges::all_of(painted, [&](QPoint point) { return note_box.contains(point); }));
        EXPECT_TRUE(panel.rect().contains(note_box));
    });
}

} // namespace
} // namespace corvel
