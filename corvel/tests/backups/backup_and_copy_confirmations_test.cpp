/*
 * Opens the copy, apply, restore and delete confirmations over a window that runs on a tree of
 * files, and checks what they say and what they leave alone. A table of openers pairs each
 * confirmation with its expected English and Chinese texts, and most tests loop over that table.
 * The dialogs are reached through QApplication::activeModalWidget(), so each round has to get rid
 * of its dialog before the next one opens. Files are compared as maps from path to bytes and the
 * view as a snapshot of plain values. The final test measures labels instead of comparing texts.
 */
#include "backups/backup_actions.hpp"
#include "copy/copy_settings_action.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/handed_back_jobs.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace corvel::main_view {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// One confirmation as the user sees it.
struct Shown {
    std::string title;
    std::string text;
    std::string cancel;
    std::string confirm;
    // Taken from the button's "variant" property, so a destructive action drawn as an ordinary
    // button fails the comparison even when its words are right.
    std::string confirm_variant;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it when EXPECT_EQ fails;
// without it the two values would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.title << " | " << shown.text << " | " << shown.cancel << " | " << shown.confirm << " ("
               << shown.confirm_variant << ")";
}

// Reads the active modal dialog through the object names of its labels and buttons. When none is
// open the result is an empty Shown, so the caller's comparison fails with a readable message. A
// dialog that is open must contain all four named children.
Shown shown_dialog()
{
    auto* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr)
        return {};
    const auto text = [&](const char* id) {
        return dialog->findChild<QLabel*>(QString::fromUtf8(id))->text().toStdString();
    };
    const auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("dialog-cancel"));
    const auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok"));
    return {text("dialog-title"), text("dialog-text"), cancel->text().toStdString(), confirm->text().toStdString(),
            confirm->property("variant").toString().toStdString()};
}

// The open function puts the view into whatever state its confirmation needs and then raises it,
// so a test can run any row of the table without knowing which one it has.
struct Opener {
    const char* name;
    std::function<void(MainView&, const MainWindowOnTree&)> open;
    Shown english;
    Shown chinese;
};

std::vector<Opener> openers()
{
    // Of the file name's parts only "named" is expected in the dialog texts; the kind, the id and
    // the time stay out of them.
    const auto backup = [](const MainWindowOnTree& tree) {
        return tree.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    };
    const auto account = [](const MainWindowOnTree& tree, const char* id) {
        return tree.record(tree.file("Default", SettingsKind::User, id));
    };
    // The rows that use the helpers above capture them by copy, because the returned functions run
    // after this function's locals are gone.
    return {
        {"copy",
         [=](MainView& view, const MainWindowOnTree& tree) {
             // The copy confirmation is given only the view, so source and targets have to be set
             // there first. Accounts 101 and 102 make the "2 target(s)" of the expected text.
             view.set_source(FileOrBackup(account(tree, "100")));
             view.set_targets({account(tree, "101"), account(tree, "102")});
             copy::confirm_copy_settings(view);
         },
         {"Copy Settings", "Copy settings from \"100\" to 2 target(s)?", "Cancel", "Copy", "primary"},
         {"复制设置", "确定要将“100”的设置复制到 2 个目标吗？", "取消", "复制", "primary"}},
        {"apply",
         [=](MainView& view, const MainWindowOnTree& tree) {
             // Applying goes to account 101, a different one from the 100 in the backup's file
             // name; the restore row below targets 100 itself.
             backups::confirm_apply_backup(view, backup(tree), account(tree, "101"));
         },
         {"Apply Backup", "Apply \"named\" to 101? This will overwrite current settings.", "Cancel", "Apply", "danger"},
         {"应用备份", "确定要将“named”应用到 101 吗？这将覆盖当前设置。", "取消", "应用", "danger"}},
        {"restore",
         [=](MainView& view, const MainWindowOnTree& tree) {
             backups::confirm_restore_backup(view, backup(tree), account(tree, "100"));
         },
         {"Restore Backup", "Restore \"named\" to 100? This will overwrite current settings.", "Cancel", "Restore",
          "danger"},
         {"恢复备份", "确定要将“named”恢复到 100 吗？这将覆盖当前设置。", "取消", "恢复", "danger"}},
        {"delete one",
         [=](MainView& view, const MainWindowOnTree& tree) { backups::confirm_delete_backups(view, {backup(tree)}); },
         {"Delete Backup", "Are you sure you want to delete \"named\"?", "Cancel", "Delete", "danger"},
         {"删除备份", "确定要删除“named”吗？", "取消", "删除", "danger"}},
        {"delete several",
         [](MainView& view, const MainWindowOnTree& tree) {
             // Selects every backup the scan finds, so the 3 in the expected text means the tree
             // must hold exactly three. Some tests run this twice on one view and need the same
             // selection each time, so the call has to select rather than flip.
             for (const auto& found : tree.scan()->backups)
                 view.toggle_backup_selected(found.path, true);
             backups::delete_selected_backups_clicked(view);
         },
         {"Delete Backups", "Delete 3 selected backup(s)? This cannot be undone.", "Cancel", "Delete", "danger"},
         {"删除多个备份", "确定要删除所选的 3 个备份吗？此操作无法撤销。", "取消", "删除", "danger"}},
    };
}

// Every file of the tree with its bytes.
std::map<std::string, std::string> files_of(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    // Full paths are the keys, so an added, removed or renamed file shows up as a difference just
    // like changed bytes. Directories are skipped, and the sorted map makes the order of iteration
    // irrelevant.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = testing::read_text(entry.path());
    return files;
}

// What a confirmation may change in the view.
struct ViewFields {
    std::optional<std::string> source;
    std::vector<std::string> targets;
    std::unordered_set<std::string> selected;
    bool copying;
    bool operator==(const ViewFields&) const = default;
};

// Copies the values out of the view, so a snapshot stays as it was while the view changes. Source
// and targets are reduced to their paths, and no source becomes nullopt.
ViewFields fields_of(const MainView& view)
{
    const auto& source = view.source();
    ViewFields fields{
        source ? std::optional(source->path()) : std::nullopt, {}, view.selected_backups(), view.copying()};
    // Targets stay in the view's order, so a mere reordering counts as a change too.
    for (const auto& target : view.targets())
        fields.targets.push_back(target.path);
    return fields;
}

class ConfirmationDialogs : public ::testing::Test {
protected:
    // The locale outlives a single test, and the text test finishes in Chinese; without this reset
    // later tests would start with Chinese texts.
    void TearDown() override { i18n::set_current_locale("en"); }
};

TEST_F(ConfirmationDialogs, ShowTheirTextsAndButtonsInEnglishAndChinese)
{
    MainWindowOnTree fixture;
    for (const auto& [name, open, english, chinese] : openers())
        for (const auto& [locale, expected] : {std::pair{"en", english}, std::pair{"zh-CN", chinese}}) {
            // The locale is switched before opening, so that the dialog is built in it.
            i18n::set_current_locale(locale);
            open(fixture.view(), fixture);
            EXPECT_EQ(shown_dialog(), expected) << name << " in " << locale;
            // Removes the dialog without pressing either button, so nothing is confirmed and the
            // next round finds only its own dialog. If none came up, deleting null does nothing.
            delete QApplication::activeModalWidget();
        }
}

TEST_F(ConfirmationDialogs, CancelAndEscapeLeaveFilesViewAndToastsAsTheyWere)
{
    MainWindowOnTree fixture;
    for (const auto& opener : openers())
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(opener.name) + (escape ? " / Esc" : " / Cancel"));
            opener.open(fixture.view(), fixture);
            // Both snapshots are taken after opening, because some openers set the source, the
            // targets or the selection themselves, and that must not count as an effect of
            // cancelling.
            const auto files = files_of(fixture.tree.root());
            const auto fields = fields_of(fixture.view());
            auto* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialog-cancel")), Qt::LeftButton);
            ASSERT_EVENTUALLY_EQ(QApplication::activeModalWidget(), nullptr);
            // A job started by mistake could write after the dialog is gone, so jobs are finished
            // before files are compared.
            fixture.finish_jobs();
            EXPECT_EQ(files_of(fixture.tree.root()), files);
            EXPECT_EQ(fields_of(fixture.view()), fields);
            EXPECT_TRUE(fixture.toasts().empty());
        }
}

TEST_F(ConfirmationDialogs, ConfirmingAfterTheViewIsGoneStartsNothing)
{
    for (const auto& opener : openers()) {
        SCOPED_TRACE(opener.name);
        // Built anew in each round, since the round destroys the window's shell.
        MainWindowOnTree fixture;
        opener.open(fixture.view(), fixture);
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok"));
        // The dialog outlives the window and view it was opened for: it is taken off the window first.
        dialog->setParent(nullptr, dialog->windowFlags());
        // Qt hides a widget when its parent changes, so it has to be shown again before it can be
        // clicked.
        dialog->show();
        const auto files = files_of(fixture.tree.root());
        // Takes the view away while the dialog is still open; the fixture's file tree remains and
        // can be compared afterwards.
        fixture.shell.reset();
        QTest::mouseClick(confirm, Qt::LeftButton);
        ASSERT_EVENTUALLY_EQ(QApplication::activeModalWidget(), nullptr);
        testing::wait_for_jobs_handed_back();
        EXPECT_EQ(files_of(fixture.tree.root()), files);
    }
}

// Every line of the apply and restore confirmations is whole, the warning at the paragraph's end too, however long
// the backup's and the target's names are and in whichever font they are drawn: each label is given at least the
// height its text needs at its width. DejaVu Sans, where Noto Sans is missing, is wider and has other line heights.
TEST_F(ConfirmationDialogs, ShowEveryLineWholeWithLongBackupAndTargetNames)
{
    MainWindowOnTree fixture;
    auto backup = fixture.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    // The 40 x's offer no space to break at, so a long single word is tried along with a long
    // sentence.
    backup.name = "before the patch that moved every window of the overview and the drone bay " + std::string(40, 'x');
    auto target = fixture.record(fixture.file("Default", SettingsKind::User, "101"));
    target.display_name = "My main account on the laptop with the long name " + std::string(30, 'y');
    const std::vector<std::pair<const char*, std::function<void()>>> confirmations{
        {"apply", [&] { backups::confirm_apply_backup(fixture.view(), backup, target); }},
        {"restore", [&] { backups::confirm_restore_backup(fixture.view(), backup, target); }},
    };
    const QFont font = QApplication::font();
    // The font belongs to the whole application. The guard puts it back even when an ASSERT leaves
    // the test early.
    const auto restore_font = qScopeGuard([font] { QApplication::setFont(font); });
    for (const auto* family : {"Noto Sans", "DejaVu Sans"}) {
        // Qt would quietly draw a missing family in some other font, so the round would not test
        // the font it names.
        if (!QFontDatabase::hasFamily(QString::fromUtf8(family)))
            continue;
        QFont drawn = font;
        // The two families after the first supply glyphs it lacks, such as those of the Chinese
        // texts.
        drawn.setFamilies(
            {QString::fromUtf8(family), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
        QApplication::setFont(drawn);
        for (const auto* locale : {"en", "zh-CN"}) {
            i18n::set_current_locale(locale);
            for (const auto& [name, open] : confirmations) {
                SCOPED_TRACE(std::string(name) + " in " + locale + ", " + family);
                open();
                auto* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                // Lets pending layout work finish, so that the sizes measured below are settled
                // ones.
                testing::run_queued_work();
                ASSERT_NE(dialog->findChild<QLabel*>(QStringLiteral("dialog-detail")), nullptr);
                const auto labels = dialog->findChildren<QLabel*>();
                ASSERT_GE(labels.size(), 3);
                for (const auto* label : labels) {
                    if (!label->isVisible())
                        continue;
                    // A label that wraps needs more height the narrower it is, so it is asked for
                    // the height at its actual width; other labels have one preferred height.
                    const int needed =
                        label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                    EXPECT_GE(label->height(), needed)
                        << label->objectName().toStdString() << ": " << label->text().toStdString();
                    // A label can be tall enough and still reach past the dialog's edge, where it
                    // would be cut off, so its rectangle is also checked in the dialog's
                    // coordinates.
                    EXPECT_TRUE(dialog->rect().contains(QRect(label->mapTo(dialog, QPoint()), label->size())))
                        << label->objectName().toStdString();
                }
                delete dialog;
            }
        }
    }
}

} // namespace
} // namespace corvel::main_view
