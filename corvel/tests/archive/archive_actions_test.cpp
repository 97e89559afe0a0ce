/*
 * Drives the settings export and import actions through a real main window over a temporary
 * settings tree, then checks the toasts, the review dialog and the files on disk. An action opens
 * a file prompt, which a helper answers or cancels; an import that can read its archive then opens
 * the review, where the ticks decide which changed files are overwritten. Toasts pile up on the
 * window during a test, so each wait names the total expected so far. The last tests need no
 * window: they give archive paths to the function that makes the texts of the review's rows.
 */
#include "archive/archive_export_action.hpp"
#include "archive/archive_import_actions.hpp"
#include "archive/archive_import_dialog.hpp"
#include "archive/import_rows.hpp"
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/ink.hpp"
#include "corvel/tests/testing/main_window_on_root.hpp"
#include "corvel/tests/testing/opened_modal.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "dialogs/dialog_frame.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "os/path_text.hpp"
#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "corvel-core/tests/testing/zip_archives.hpp"

#include <corvel_core/settings/model.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using testing::ShownToast;

// Folder names of the two installs. The review takes the server from such a name, so files under
// this one are placed at "Tranquility".
constexpr const char* tranquility = "c_ccp_eve_tq_tranquility";
constexpr const char* singularity = "c_ccp_eve_sisi_singularity";
// The time the fixture's clock stands at, in seconds. It turns up in file names the tests expect:
// the export's default name adds "000" to it (1700000000000), and the copy made before an
// overwrite ends in the plain 1700000000.
constexpr std::int64_t now = 1'700'000'000;

// Two installs, two profiles, prefs.ini, a backup and aliases.json, under a temporary home with a Downloads folder.
class ArchiveActions : public ::testing::Test {
protected:
    // Writes the six files that a full export counts: core_char_9.dat, core_user_1.dat, prefs.ini
    // and the backup in one install, core_char_7.dat in the other, and aliases.json. The counts in
    // the toasts and in the dialog text rest on this set, so a file added here changes them.
    ArchiveActions()
    {
        // The save prompt starts in this folder when it exists; one test removes it again to see
        // where the prompt starts without it.
        std::filesystem::create_directories(env_.downloads());
        char9_ = tree_.add_file(tranquility, "Main", SettingsKind::Char, "9");
        user1_ = tree_.add_file(tranquility, "Main", SettingsKind::User, "1");
        tree_.write(std::filesystem::path(tranquility) / "settings_Main/prefs.ini", "bracketsAlwaysShowShipText=0");
        tree_.write(std::filesystem::path(tranquility) / "settings_Main/backups/named_char_9_1699990000.bak", "bak");
        char7_ = tree_.add_file(singularity, "Default", SettingsKind::Char, "7");
        // Written to the data folder, not under the settings root, yet it is exported with the
        // rest and appears in the archive as plain "aliases.json".
        testing::write_text(tree_.data_dir() / "aliases.json", R"({"9": "Main pilot"})");
        // The window comes last, so that the tree is complete before anything can look at it. This
        // is why the member is an optional: it cannot be made in the initializer list, before the
        // files are written.
        shown_.emplace(tree_.data_dir(), tree_.root());
    }

    // Made in the constructor.
    const testing::MainWindowOnRoot& shown() const { return *shown_; } // NOLINT(bugprone-unchecked-optional-access)
    main_view::MainView& view() const { return shown().view(); }
    std::vector<ShownToast> toasts() const { return testing::shown_toasts(shown().window()); }

    // The review dialog open now, or null.
    static dialogs::DialogFrame* review() { return testing::opened_modal<dialogs::DialogFrame>(); }

    // Exports everything to export.zip in the home folder and returns its path once one more toast
    // has appeared. The toast may also be that of a failure, so a caller that needs the archive
    // checks the text or the file. The checks are EXPECT because the ASSERT macros cannot be used
    // in a function that returns a value.
    std::filesystem::path export_archive()
    {
        auto archive = env_.home() / "export.zip";
        archive::export_settings_action(view());
        EXPECT_TRUE(testing::choose_in_file_prompt(archive));
        EXPECT_TRUE(testing::wait_for_toasts(shown().window(), toasts().size() + 1));
        return archive;
    }

    // Answers the import prompt with the archive and returns the review that opened. The result is
    // null when there is none, for example when the archive was refused, so callers assert on it
    // before they use it.
    dialogs::DialogFrame* open_review(const std::filesystem::path& archive)
    {
        archive::import_settings_action(view());
        EXPECT_TRUE(testing::choose_in_file_prompt(archive));
        return review();
    }

    // Declared first and so destroyed last, after the window and the temporary folders are gone.
    testing::KeptAppState kept_state_;
    corvel_core::testing::ScopedEnvironment env_;
    corvel_core::testing::ScopedClock clock_ = corvel_core::testing::ScopedClock::at_unix_seconds(now);
    corvel_core::testing::SettingsTree tree_;
    std::filesystem::path char9_, user1_, char7_;
    // Declared last and so destroyed first: the window goes while the tree, the clock and the
    // environment it was made under still stand.
    std::optional<testing::MainWindowOnRoot> shown_;
};

// Takes one archive through two imports: the first overwrites the conflict, the second leaves it
// alone.
TEST_F(ArchiveActions, ExportThenImportReviewsAndRestoresWhatChanged)
{
    // Kept before the file is changed, to prove later that the import brought back the archived
    // content.
    const auto original = testing::read_text(char9_);
    const auto archive = export_archive();
    ASSERT_EQ(toasts().back(),
              (ShownToast{"plain", "Settings exported",
                          QStringLiteral("Exported 6 file(s) to %1").arg(QString::fromStdString(archive.string()))}));
    ASSERT_TRUE(std::filesystem::exists(archive));

    // One file now differs from the archive and one is missing, which makes a conflict and a new
    // file; the other four are unchanged.
    testing::write_text(char9_, "changed on disk");
    std::filesystem::remove(user1_);
    auto* frame = open_review(archive);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Import Settings"));
    EXPECT_EQ(frame->width(), 520);
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              QStringLiteral("Found 6 file(s) in the archive. Review and select which conflicts to overwrite."));
    const auto conflict_path = std::string(tranquility) + "/settings_Main/core_char_9.dat";
    auto* conflict = frame->findChild<QCheckBox*>(QStringLiteral("conflict-") + QString::fromStdString(conflict_path));
    ASSERT_NE(conflict, nullptr);
    EXPECT_TRUE(conflict->isChecked());
    // Only a conflict has a box to tick; new and unchanged files are listed without one.
    EXPECT_EQ(frame->findChildren<QCheckBox*>().size(), 1);
    auto* row = conflict->parentWidget();
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("import-file-name"))->text(), QStringLiteral("core_char_9.dat"));
    // Just one install folder of this server is in the archive, so the row does not name the
    // folder.
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("import-file-location"))->text(),
              QStringLiteral("Tranquility / Main"));
    QStringList names;
    for (const auto* label : frame->findChildren<QLabel*>(QStringLiteral("import-file-name")))
        names << label->text();
    EXPECT_EQ(names, (QStringList{"core_user_1.dat", "core_char_9.dat", "prefs.ini", "named_char_9_1699990000.bak",
                                  "core_char_7.dat", "aliases.json"}))
        << "new, then conflicts, then unchanged, each in manifest order";
    // The button counts ticked conflicts, not files to be written: it says 1 although the missing
    // core_user_1.dat will be written too.
    auto* confirm = frame->findChild<QPushButton*>(QStringLiteral("import-confirm"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Import (1 overwrite)"));

    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 2));
    // The six files divide into two written (the new one and the conflict) and four skipped as
    // unchanged. Only the conflict had content to lose, so there is one backup.
    EXPECT_EQ(toasts().back(),
              (ShownToast{"plain", "Settings imported", "Imported 2 file(s), skipped 4, backed up 1"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the review closed";
    EXPECT_TRUE(std::filesystem::exists(user1_)) << "the deleted file is back";
    EXPECT_EQ(testing::read_text(char9_), original) << "the conflict is overwritten";
    // The old content goes to the backups folder beside the file, under the name
    // pre_import_core_char_9.dat_1700000000.
    const auto backup = char9_.parent_path() / "backups" / ("pre_import_core_char_9.dat_" + std::to_string(now));
    EXPECT_EQ(testing::read_text(backup), "changed on disk");

    // Again with the conflict unticked: it stays as it is.
    testing::write_text(char9_, "changed again");
    // The first review has closed, so the dialog, the box and the button are all looked up again.
    frame = open_review(archive);
    ASSERT_NE(frame, nullptr);
    conflict = frame->findChild<QCheckBox*>(QStringLiteral("conflict-") + QString::fromStdString(conflict_path));
    QTest::mouseClick(conflict, Qt::LeftButton);
    confirm = frame->findChild<QPushButton*>(QStringLiteral("import-confirm"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Import"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 3));
    // All six are skipped this time: five match the archive by now, the restored core_user_1.dat
    // among them, and the sixth is the unticked conflict.
    EXPECT_EQ(toasts().back(),
              (ShownToast{"plain", "Settings imported", "Imported 0 file(s), skipped 6, backed up 0"}));
    EXPECT_EQ(testing::read_text(char9_), "changed again");
}

// A file the import will not write is listed under its own heading with the library's reason, offered neither as
// new nor as a conflict to tick; the import writes the rest.
TEST_F(ArchiveActions, TheReviewListsTheFilesItWillNotImportWithTheirReasons)
{
    const auto archive = env_.home() / "crafted.zip";
    const std::string profile = std::string(tranquility) + "/settings_Main/";
    // The first eight characters of a valid settings text: it begins properly and then stops,
    // which gives the "unexpected end of stream" reason.
    const std::string truncated = corvel_core::testing::settings_text("x").substr(0, 8);
    // One file that can be imported and three that cannot: one for its path, two for their
    // content. The last also exists on disk with other content, so it would be a conflict if it
    // were whole.
    corvel_core::testing::write_export(archive,
                                       {{profile + "core_char_5.dat", corvel_core::testing::settings_text("new")},
                                        {"evil/.bashrc", "rm -rf ~"},
                                        {profile + "core_char_6.dat", truncated},
                                        {profile + "core_char_9.dat", truncated}});
    auto* frame = open_review(archive);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              QStringLiteral("Found 4 file(s) in the archive. Review and select which conflicts to overwrite."));
    QStringList names;
    for (const auto* label : frame->findChildren<QLabel*>(QStringLiteral("import-file-name")))
        names << label->text();
    EXPECT_EQ(names, (QStringList{"core_char_5.dat", ".bashrc", "core_char_6.dat", "core_char_9.dat"}));
    QStringList reasons;
    for (const auto* label : frame->findChildren<QLabel*>(QStringLiteral("import-file-reason")))
        reasons << label->text();
    const QString not_settings = QStringLiteral("not a settings file: unexpected end of stream");
    // Three reasons for four rows, as the importable file has none. The first refusal is about the
    // path, the other two about the content.
    EXPECT_EQ(reasons, (QStringList{"not a file an export writes", not_settings, not_settings}));
    QStringList titles;
    // Collects both headings, so that a conflicts section shown by mistake would appear in the
    // list and fail the comparison.
    for (const auto* label : frame->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Not imported") || label->text() == QStringLiteral("Conflicts"))
            titles << label->text();
    EXPECT_EQ(titles, QStringList{"Not imported"}) << "the damaged conflict is not offered for overwriting";
    EXPECT_TRUE(frame->findChildren<QCheckBox*>().isEmpty());
    auto* confirm = frame->findChild<QPushButton*>(QStringLiteral("import-confirm"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Import"));

    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 1));
    // The three refused files count as skipped, and nothing was overwritten, so nothing was backed
    // up.
    EXPECT_EQ(toasts().back(),
              (ShownToast{"plain", "Settings imported", "Imported 1 file(s), skipped 3, backed up 0"}));
    EXPECT_EQ(testing::read_text(tree_.root() / profile / "core_char_5.dat"),
              corvel_core::testing::settings_text("new"));
    EXPECT_FALSE(std::filesystem::exists(tree_.root() / "evil"));
    EXPECT_FALSE(std::filesystem::exists(tree_.root() / profile / "core_char_6.dat"));
    // The file on disk must not have been replaced by the damaged copy from the archive.
    EXPECT_NE(testing::read_text(char9_), truncated);
}

TEST_F(ArchiveActions, CancelledPromptsWriteAndShowNothing)
{
    archive::export_settings_action(view());
    auto* save = testing::open_file_prompt();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(os::path_from_qt(save->directory().absolutePath()), env_.downloads());
    // The suggested name carries the fixed clock's time in milliseconds:
    // corvel-export-1700000000000.zip.
    EXPECT_EQ(os::path_from_qt(save->selectedFiles().value(0)),
              env_.downloads() / ("corvel-export-" + std::to_string(now) + "000.zip"));
    ASSERT_TRUE(testing::cancel_file_prompt());

    archive::import_settings_action(view());
    auto* open = testing::open_file_prompt();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->labelText(QFileDialog::Accept), QStringLiteral("Import EVE Settings"));
    ASSERT_TRUE(testing::cancel_file_prompt());

    // Lets work still queued after the two cancelled prompts run first; otherwise a late toast or
    // dialog would escape the checks below.
    testing::run_queued_work();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(std::filesystem::is_empty(env_.downloads()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With no Downloads folder the prompt falls back to the home folder and suggests the same file
// name as before.
TEST_F(ArchiveActions, TheSavePromptStartsInTheProfileFolderWithoutDownloads)
{
    std::filesystem::remove_all(env_.downloads());
    archive::export_settings_action(view());
    auto* save = testing::open_file_prompt();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(os::path_from_qt(save->directory().absolutePath()), env_.home());
    EXPECT_EQ(os::path_from_qt(save->selectedFiles().value(0)),
              env_.home() / ("corvel-export-" + std::to_string(now) + "000.zip"));
    ASSERT_TRUE(testing::cancel_file_prompt());
}

// Each archive gets further than the one before: the first is no zip at all, the second is a zip
// without a manifest, and the third has a manifest but lists a path that leaves the settings root.
TEST_F(ArchiveActions, BadArchivesShowTheAnalysisErrorAndNoDialog)
{
    const auto not_zip = env_.home() / "not-a-zip.zip";
    testing::write_text(not_zip, "plain text");
    const auto no_manifest = env_.home() / "no-manifest.zip";
    corvel_core::testing::write_zip(no_manifest, {{"a.txt", "x"}});
    const auto climbing = env_.home() / "climbing.zip";
    corvel_core::testing::write_export(climbing, {{"../outside.dat", "escaped"}});
    // Each text is only the start of the reason, because what follows "Invalid zip file: " is the
    // library's own wording.
    const std::pair<std::filesystem::path, QString> cases[] = {
        {not_zip, "Invalid zip file: "},
        {no_manifest, "No manifest.json found in archive - not a valid Corvel export"},
        {climbing, "Unsafe path in archive: ../outside.dat"},
    };
    for (const auto& [archive, message] : cases) {
        // Counted before the import starts, so that the wait is for this case's toast and is not
        // met by those of earlier cases.
        const auto before = toasts().size();
        archive::import_settings_action(view());
        ASSERT_TRUE(testing::choose_in_file_prompt(archive));
        ASSERT_TRUE(testing::wait_for_toasts(shown().window(), before + 1)) << archive;
        const auto shown = toasts().back();
        EXPECT_EQ(shown.kind, "error");
        EXPECT_EQ(shown.title, "Import analysis failed");
        // The archive's path, then the library's reason.
        EXPECT_TRUE(shown.message.startsWith(QString::fromStdString(archive.string()) + QStringLiteral(": ") + message))
            << shown.message.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Where "../outside.dat" would land if it were joined to the settings root.
    EXPECT_FALSE(std::filesystem::exists(tree_.root().parent_path() / "outside.dat"));
}

TEST_F(ArchiveActions, AFailingExportShowsTheLibraryText)
{
    const auto target = corvel_core::testing::make_unwritable_folder(env_.home() / "blocked") / "export.zip";
    archive::export_settings_action(view());
    ASSERT_TRUE(testing::choose_in_file_prompt(target));
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 1));
    EXPECT_EQ(toasts().back().kind, "error");
    EXPECT_EQ(toasts().back().title, "Export failed");
    // The message holds the chosen path, then the library's text. Only its start is compared,
    // since the reason at its end is not fixed here.
    EXPECT_TRUE(toasts().back().message.startsWith(QString::fromStdString(target.string()) +
                                                   QStringLiteral(": Failed to create zip: ")))
        << toasts().back().message.toStdString();
}

TEST_F(ArchiveActions, ReviewTogglesTicksAndRecoloursItsConflictIcon)
{
    // Exported before the two files are changed, so that both differ from the archive and the
    // review has two conflicts.
    const auto archive = export_archive();
    testing::write_text(char9_, "one");
    testing::write_text(char7_, "two");
    auto* frame = open_review(archive);
    ASSERT_NE(frame, nullptr);
    auto* toggle = frame->findChild<QPushButton*>(QStringLiteral("toggle-all-conflicts"));
    auto* confirm = frame->findChild<QPushButton*>(QStringLiteral("import-confirm"));
    const auto checks = frame->findChildren<QCheckBox*>();
    ASSERT_EQ(checks.size(), 2);
    // The button's text says what the next click will do: "Deselect all" only while every conflict
    // is ticked, otherwise "Select all".
    EXPECT_EQ(toggle->text(), QStringLiteral("Deselect all"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Import (2 overwrite)"));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(checks[0]->isChecked());
    EXPECT_FALSE(checks[1]->isChecked());
    EXPECT_EQ(toggle->text(), QStringLiteral("Select all"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Import"));

    QTest::mouseClick(checks[1], Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QStringLiteral("Select all")) << "one of two ticked is not all";
    EXPECT_EQ(confirm->text(), QStringLiteral("Import (1 overwrite)"));
    // From a mixed state, one ticked of two, the click ticks the rest instead of clearing the one.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(checks[0]->isChecked());
    EXPECT_TRUE(checks[1]->isChecked());
    EXPECT_EQ(toggle->text(), QStringLiteral("Deselect all"));

    // The conflicts icon is the amber of the theme shown.
    const auto centre_colour = [frame] {
        // Nothing is new in this archive, so the first section icon is that of the conflicts. The
        // label's pixmap is read again on every call, to see the icon as the theme last left it.
        const auto icons = frame->findChildren<QLabel*>(QStringLiteral("import-section-icon"));
        // Searches column by column from the left for the first fully opaque pixel. Partly
        // transparent ones at the edges of the drawing are passed over, as their colour may not be
        // the exact one.
        const auto image = icons[0]->pixmap().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).alpha() == 255)
                    return image.pixelColor(x, y).rgb();
        // Black, for an icon without an opaque pixel, which then fails the comparison with amber.
        return QColor().rgb();
    };
    // Both modes are applied in turn, so at least one of them is a real change while the dialog is
    // open, and the icon has to follow it.
    for (const auto mode : {ui::ThemeMode::Dark, ui::ThemeMode::Light}) {
        ui::Theme::instance().apply(mode);
        EXPECT_EQ(centre_colour(), ui::theme().amber.rgb());
    }
    frame->findChild<QPushButton*>(QStringLiteral("import-cancel"))->click();
    testing::run_queued_work();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(testing::read_text(char9_), "one") << "cancel writes nothing";
}

// A file of a long-named profile shows its whole name, and the profile is what is cut, with "…"; two install folders
// of one server are each named, so that their rows tell them apart. Read from the row's picture.
TEST_F(ArchiveActions, AReviewRowDrawsTheWholeFileNameAndTellsTwoInstallsOfAServerApart)
{
    const std::string profile = "settings_Logistics_wing_with_the_jump_freighter_alts_and_their_scouts";
    // The preview is made by hand and the dialog opened on it directly, so no archive is read and
    // export.zip need not exist. The first two files share an install folder; the third is from
    // another folder of the same server.
    corvel_core::ImportPreview preview;
    preview.new_files = {std::string(tranquility) + "/" + profile + "/core_char_2112000001.dat",
                         std::string(tranquility) + "/settings_Default/core_user_1.dat",
                         "c_ccp_eve_online_tq_tranquility/settings_Default/core_user_1.dat"};
    archive::open_archive_import_dialog(view(), env_.home() / "export.zip", preview, {});
    auto* frame = review();
    ASSERT_NE(frame, nullptr);
    // Lets the layout settle and the labels cut their texts before their sizes and pictures are
    // read.
    QApplication::processEvents();
    const auto names = frame->findChildren<ui::ElidedLabel*>(QStringLiteral("import-file-name"));
    const auto locations = frame->findChildren<ui::ElidedLabel*>(QStringLiteral("import-file-location"));
    ASSERT_EQ(names.size(), 3);
    ASSERT_EQ(locations.size(), 3);
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]->text().toStdString());
        auto& row = *names[i]->parentWidget();
        const auto picture = row.grab().toImage();
        // A pixel near the row's corner, away from the texts, serves as the background that ink is
        // told from.
        const auto background = picture.pixelColor(1, 1);
        // The labels' boxes are moved into the row's coordinates, because the picture is of the
        // whole row.
        const QRect name_box(names[i]->mapTo(&row, QPoint(0, 0)), names[i]->size());
        const QRect location_box(locations[i]->mapTo(&row, QPoint(0, 0)), locations[i]->size());
        EXPECT_EQ(names[i]->shown_text(), names[i]->text());
        const auto name_ink = testing::ink_span(picture, name_box, background);
        ASSERT_FALSE(name_ink.empty());
        // The ink of a text can be slightly narrower than its advance, which includes the space
        // around the outer letters; two pixels are allowed for that.
        EXPECT_GE(name_ink.width() + 2, names[i]->fontMetrics().horizontalAdvance(names[i]->text()))
            << "the whole name is drawn";
        const auto location_ink = testing::ink_span(picture, location_box, background, 20);
        ASSERT_FALSE(location_ink.empty());
        EXPECT_GT(location_ink.left, name_ink.right) << "the place is drawn after the name, not over it";
        EXPECT_LT(location_ink.right, row.width());
    }
    // How much of the profile fits depends on the font; the server, its folder and the cut at the end do not.
    const auto cut_place = locations[0]->shown_text();
    EXPECT_TRUE(cut_place.startsWith(QStringLiteral("Tranquility (c_ccp_eve_tq_tranquility) / ")))
        << cut_place.toStdString();
    EXPECT_TRUE(cut_place.endsWith(QChar(0x2026))) << cut_place.toStdString();
    // Without its "…" the text shown must be the beginning of the full one, which proves that the
    // cut is at the end and not in the middle.
    EXPECT_TRUE(locations[0]->text().startsWith(cut_place.chopped(1))) << cut_place.toStdString();
    EXPECT_EQ(locations[1]->text(), QStringLiteral("Tranquility (c_ccp_eve_tq_tranquility) / Default"));
    EXPECT_EQ(locations[2]->text(), QStringLiteral("Tranquility (c_ccp_eve_online_tq_tranquility) / Default"));
    frame->close();
}

TEST(ImportRows, FileNameAndLocation)
{
    // The server is found in a folder name whatever its case, and the first match wins:
    // x_singularity/x_tranquility gives "Singularity". The profile is what follows "settings_",
    // even when that is nothing, which leaves "Singularity / ". Folders such as backups add
    // nothing to the place, and a path ending in a slash has an empty file name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"x_tranquility/settings_Main/core_char_9.dat", "core_char_9.dat", "Tranquility / Main"},
        {"x_tranquility\\settings_Main\\core_char_9.dat", "core_char_9.dat", "Tranquility / Main"},
        {"aliases.json", "aliases.json", ""},
        {"c_eve/x_SERENITY/settings_a/core_user_1.dat", "core_user_1.dat", "Serenity / a"},
        {"x_singularity/x_tranquility/core_user_1.dat", "core_user_1.dat", "Singularity"},
        {"x_singularity/settings_/core_user_1.dat", "core_user_1.dat", "Singularity / "},
        {"x_tranquility/settings_Main/backups/pre_import_core_char_9.dat_1", "pre_import_core_char_9.dat_1",
         "Tranquility / Main"},
        {"settings_Main/", "", "Main"},
    };
    for (const auto& [path, name, location] : cases) {
        // Each path is passed alone, so no second install folder can make the server's folder
        // appear in the text.
        const auto texts = archive::import_row_texts({path});
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].file_name, QString::fromUtf8(name)) << path;
        EXPECT_EQ(texts[0].location, QString::fromUtf8(location)) << path;
    }
}

// Only the servers found in more than one install folder name their folders, every row of each of those folders.
TEST(ImportRows, TwoInstallFoldersOfOneServerAreNamed)
{
    // "tq_tranquility" and "Tranquility2" both count as Tranquility, so all three of their rows
    // name the folder, the backup's included. Singularity has one folder and stays plain, and
    // aliases.json has no place to show.
    const auto texts = archive::import_row_texts({"tq_tranquility/settings_Default/core_user_1.dat",
                                                  "x_singularity/settings_Default/core_user_1.dat",
                                                  "Tranquility2/settings_Default/core_user_1.dat",
                                                  "tq_tranquility/settings_Main/backups/a.bak", "aliases.json"});
    QStringList locations;
    for (const auto& text : texts)
        locations << text.location;
    EXPECT_EQ(locations,
              (QStringList{"Tranquility (tq_tranquility) / Default", "Singularity / Default",
                           "Tranquility (Tranquility2) / Default", "Tranquility (tq_tranquility) / Main", ""}));
}

} // namespace
} // namespace corvel
