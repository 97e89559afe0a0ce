/*
 * Opens the share export and import dialogs over a main window built on a generated settings tree
 * and saves each state as a picture, once for each entry of testing::LOOKS. SetUp applies the
 * look, adds three character files and rescans, after which the tests address the files by path.
 * The helpers open a dialog, wait until its status leaves the loading or analyzing alternative and
 * hand it to the test, which saves it and deletes it. Dialogs are found through the active modal
 * widget, so one has to be gone before the next is opened. Import text travels through the desktop
 * clipboard, which the cases share.
 */
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "desktop/clipboard.hpp"
#include "i18n/i18n.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "ui/theme.hpp"

#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_text.hpp>

#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

// Pictures of the share export and import dialogs in each state that looks different, in both themes and both
// languages.
namespace corvel::share {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

class ShareScreenshots : public ::testing::TestWithParam<testing::Look> {
protected:
    void SetUp() override
    {
        i18n::set_current_locale(GetParam().locale);
        ui::Theme::instance().apply(std::string(GetParam().theme) == "dark" ? ui::ThemeMode::Dark
                                                                            : ui::ThemeMode::Light);
        sharer_ = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000010",
                                         testing::sharer_settings());
        receiver_ = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                                           testing::receiver_settings());
        // Its only section is an empty object, so the file exists and can be opened but holds no
        // settings; its export gives the picture of the failed state.
        empty_ = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000012",
                                        corvel_core::Json{{"bytes:ui", corvel_core::Json::object()}});
        // The three files were added after fixture_ was constructed, so this scan has to come
        // before fixture_.record() is asked for any of them.
        fixture_.rescan();
    }
    // The locale is global to the process, so English is put back for whatever test runs next. The
    // theme is not restored; each SetUp here applies its own.
    void TearDown() override { i18n::set_current_locale("en"); }

    // Takes over the dialog: it is deleted after the picture, which also ends its modality, so the
    // next activeModalWidget() finds the next dialog. A null dialog fails the test under the
    // picture's name, but the ASSERT returns only from this helper and the caller carries on.
    void shoot(QDialog* dialog, const char* what)
    {
        ASSERT_NE(dialog, nullptr) << what;
        testing::save_composed_screenshot(fixture_.window(), {dialog}, testing::screenshot_path(what, GetParam()));
        delete dialog;
    }

    // Opens the export dialog for a scanned file and gives it up to 10 seconds to leave
    // ExportLoading. Ready and failed both end the wait, so the same helper serves both pictures.
    // A missing dialog is reported here and still returned as null, which shoot() checks.
    ShareExportDialog* loaded_export(const std::filesystem::path& file)
    {
        open_share_export_dialog(fixture_.view(), fixture_.record(file));
        auto* dialog = qobject_cast<ShareExportDialog*>(QApplication::activeModalWidget());
        EXPECT_TRUE(dialog != nullptr &&
                    QTest::qWaitFor([&] { return !std::holds_alternative<ExportLoading>(dialog->status()); }, 10000));
        return dialog;
    }

    // Opens the import dialog on the receiver's file and pastes the text into it.
    // paste_import_pack() takes no argument and reads the clipboard, so the text has to be there
    // first. The wait ends on any status other than ImportAnalyzing, so a rejected text returns as
    // well as a good one. The caller has to delete the dialog.
    ShareImportDialog* import_with(const std::string& clipboard)
    {
        open_share_import_dialog(fixture_.view(), fixture_.record(receiver_));
        auto* dialog = qobject_cast<ShareImportDialog*>(QApplication::activeModalWidget());
        desktop::put_on_clipboard(QString::fromStdString(clipboard));
        dialog->paste_import_pack();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !std::holds_alternative<ImportAnalyzing>(dialog->status()); }, 10000));
        return dialog;
    }

    MainWindowOnTree fixture_;
    std::filesystem::path sharer_;
    std::filesystem::path receiver_;
    std::filesystem::path empty_;
};

TEST_P(ShareScreenshots, ShareExportDialog)
{
    shoot(loaded_export(sharer_), "share-export-ready");
    shoot(loaded_export(empty_), "share-export-failed");
}

TEST_P(ShareScreenshots, ShareImportDialog)
{
    // Opened without import_with(), which would paste at once: this picture shows the dialog
    // before it has been given any text.
    open_share_import_dialog(fixture_.view(), fixture_.record(receiver_));
    shoot(qobject_cast<QDialog*>(QApplication::activeModalWidget()), "share-import-empty");
    const auto pack = corvel_core::build_settings_share(sharer_, SettingsKind::Char,
                                                        std::vector<std::string>{"windows", "neocom", "chat"},
                                                        "Fleet layout for the weekend roam, with our chat channels")
                          .value();
    shoot(import_with(corvel_core::encode_share_text(pack).value()), "share-import-ready");
    // Not made by encode_share_text(), so the analysis ends in a failure. import_with() accepts
    // that, because it waits only for the analysis to be over.
    shoot(import_with("cvshare1:not-a-share"), "share-import-failed");
    // A note far longer than the dialog: a few lines that scroll, the groups and the footer below it.
    const auto long_note = corvel_core::build_settings_share(sharer_, SettingsKind::Char,
                                                             std::vector<std::string>{"windows", "neocom", "chat"},
                                                             "Read me first: " + std::string(5000, 'w'))
                               .value();
    shoot(import_with(corvel_core::encode_share_text(long_note).value()), "share-import-long-note");
}

// On low screens: 1280 x 720, and 1600 x 1000 at 200 % (800 x 500 logical pixels), an account holding every group,
// 40 suppressed dialogs among them, and a note of 780 characters with its tooltip: the lists shrink and scroll, every
// block keeps its room and the footer stays on the screen.
TEST_P(ShareScreenshots, ShareDialogsOnLowScreens)
{
    // Added after SetUp's scan, so the tree has to be scanned once more before record() can find
    // the account.
    const auto account = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::User, "200",
                                                testing::full_account_settings(40));
    fixture_.rescan();
    std::string note;
    // The sentence has 59 characters, so the loop stops after 14 rounds at 826, and substr() below
    // cuts the note to exactly 780.
    while (note.size() < 780)
        note += "Windows for the weekend roam, neocom as the fleet uses it. ";
    const auto pack =
        corvel_core::build_settings_share(sharer_, SettingsKind::Char,
                                          std::vector<std::string>{"windows", "neocom", "chat"}, note.substr(0, 780))
            .value();
    // Built without a note, unlike the character pack above, so the account import is pictured
    // without one.
    const auto account_pack = corvel_core::build_settings_share(
                                  account, SettingsKind::User,
                                  std::vector<std::string>{"suppress", "overview", "camera_graphics"}, std::nullopt)
                                  .value();
    // Available areas in logical pixels. Both start at the top left corner, so what they leave out
    // lies at the bottom: 720 - 680 = 40 pixels on the first screen and 500 - 476 = 24 on the
    // second.
    const std::pair<const char*, QRect> screens[] = {{"720", QRect(0, 0, 1280, 680)},
                                                     {"scale2", QRect(0, 0, 800, 476)}};
    for (const auto& [name, area] : screens) {
        // Lives for one round of the loop, so the next round starts with its own area.
        const testing::ScopedScreenArea screen(area);
        // The window at the screen's corner, as a maximised one stands: the picture shows the screen's top.
        fixture_.window().move(area.topLeft());
        // Adds the screen to the picture's name, as in "share-import-note-720", so the second
        // round does not overwrite the first one's files. The returned string is a temporary that
        // lives until the end of the full expression, so its c_str() may be passed straight into a
        // call but not kept.
        const auto what = [name = std::string(name)](const char* dialog) { return std::string(dialog) + "-" + name; };
        shoot(loaded_export(account), what("share-export-account").c_str());
        // Not handed to shoot(), which would delete the dialog: it is pictured a second time
        // below, with the tooltip over it.
        auto* importing = import_with(corvel_core::encode_share_text(pack).value());
        ASSERT_NE(importing, nullptr);
        testing::save_composed_screenshot(fixture_.window(), {importing},
                                          testing::screenshot_path(what("share-import-note").c_str(), GetParam()));
        auto* note_text = importing->findChild<QLabel*>(QStringLiteral("share-note-text"));
        ASSERT_NE(note_text, nullptr);
        // A tooltip event made by hand stands in for resting the mouse on the note. sendEvent()
        // delivers it synchronously, so the label has handled it before the search below.
        QHelpEvent hover(QEvent::ToolTip, QPoint(8, 8), note_text->mapToGlobal(QPoint(8, 8)));
        QApplication::sendEvent(note_text, &hover);
        QWidget* tip = nullptr;
        // Qt shows a tooltip in a top-level widget of its own private class QTipLabel, so it is
        // not found among the dialog's children and can be recognised only by its class name.
        for (auto* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        testing::save_composed_screenshot(fixture_.window(), {importing, tip},
                                          testing::screenshot_path(what("share-import-tooltip").c_str(), GetParam()));
        QToolTip::hideText();
        delete importing;
        // The account's 40 suppressed dialogs imported into another account: the summaries' two whole lines.
        open_share_import_dialog(fixture_.view(), fixture_.record(fixture_.file("Default", SettingsKind::User, "100")));
        // import_with() does not fit here, since it always opens on the receiver's character file
        // while this pack comes from an account. The same steps are repeated for account 100,
        // which the fixture's own tree provides.
        importing = qobject_cast<ShareImportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(importing, nullptr);
        desktop::put_on_clipboard(QString::fromStdString(corvel_core::encode_share_text(account_pack).value()));
        importing->paste_import_pack();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !std::holds_alternative<ImportAnalyzing>(importing->status()); }, 10000));
        shoot(importing, what("share-import-account").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ShareScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel::share
