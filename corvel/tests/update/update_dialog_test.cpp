/*
 * Drives the whole app shell, in process, through its update path while a loopback server plays
 * both the release feed and the download host. Tests on the fixture start the shell first and only
 * then serve a release, so the check made at start finds nothing and each dialog comes from a
 * check the test asked for. Replaced process-wide hooks record the installer's bytes and the
 * request to leave, so nothing is really run or quit. Because checks and installs finish later on
 * the event loop, the tests wait on visible state: a modal dialog, a toast count, a hook counter
 * or a log line. The notes tests at the end need no server or shell.
 */
#include "app_shell.hpp"
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/program_log.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "corvel/tests/testing/temp_home.hpp"
#include "corvel/tests/testing/url_recorder.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/store.hpp"
#include "ui/text_button.hpp"
#include "update/update_check.hpp"
#include "update/update_dialog.hpp"

#include "corvel-core/tests/testing/loopback_server.hpp"
#include "corvel-core/tests/testing/minisign_signer.hpp"

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/web/updater.hpp>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

// The update check on request and at start, and the update dialog's Install, Download and Later against a
// loopback release server with installers signed by keys made for the test.
namespace corvel::update {
namespace {

// These must equal the paths the app asks for, since replies are registered under them; start()
// also looks for this one among the server's recorded requests.
constexpr const char* RELEASE_PATH = "/repos/corvel/corvel-app/releases/latest";
constexpr const char* MANIFEST_PATH = "/corvel/corvel-app/releases/latest/download/latest.json";
// The manifest joins this to the server's own URL. Its last part is the file name that the default
// signature comment in serve_installer() carries.
constexpr const char* INSTALLER_PATH = "/download/CorvelSetup-0.8.2-x86_64.exe";

// The values are pasted in without JSON escaping, so a quote, a backslash or a raw line break in
// any of them would make the reply invalid.
std::string release_json(const std::string& tag, const std::string& url, const std::string& notes)
{
    return R"({"tag_name": ")" + tag + R"(", "html_url": ")" + url + R"(", "body": ")" + notes + R"("})";
}

class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Redirected first, so that the folders start() looks up when it builds the shell are
        // looked up after the change.
        testing::point_known_folders_at(home_.path());
        (void)testing::qt_application();
        // The hooks are shared by the whole process, so the previous ones are kept for TearDown()
        // to put back.
        saved_hooks_ = update_hooks();
        // In order: launching reads the file's content and reports success, the download folder is
        // one inside the temporary home, and leaving only counts. The lambdas hold `this`, so they
        // must not stay installed after the fixture is gone.
        update_hooks() = {[this](const std::filesystem::path& installer) -> corvel_core::Result<void> {
                              launched_.push_back(testing::read_text(installer));
                              return {};
                          },
                          [this] { return home_.path() / "downloads"; }, [this] { ++left_; }};
    }

    void TearDown() override
    {
        update_hooks() = saved_hooks_;
        i18n::set_current_locale("en");
    }

    // Serves a newer release and, when `signed_bytes` is given, an updater manifest offering it signed over those
    // bytes while the server hands out `served` as the installer.
    void serve_release(const std::string& url = "https://example.invalid/r/0.8.2", const std::string& notes = "Fixes")
    {
        // The tag is newer than the 0.8.1 the tests expect the app to report, so a check made
        // after this call opens the dialog.
        web_.server().set_reply(RELEASE_PATH, 200, release_json("v0.8.2", url, notes));
    }

    // Passing different `signed_bytes` and `served` gives a signature that does not fit the
    // download. `comment` is signed along with them, and a file name in it can contradict the
    // installer offered even when the bytes match.
    void serve_installer(const std::string& signed_bytes, const std::string& served,
                         const std::string& comment = "timestamp:1\tfile:CorvelSetup-0.8.2-x86_64.exe\thashed")
    {
        const auto signature = corvel_core::testing::minisign_signature_file(
            keys_, std::vector<std::uint8_t>(signed_bytes.begin(), signed_bytes.end()), comment);
        // The platform key comes from updater_target(), so the entry fits whichever platform the
        // tests are built for. The signature travels as base64 of the whole signature file.
        web_.server().set_reply(MANIFEST_PATH, 200,
                                R"({"version": "0.8.2", "notes": "Fixes", "platforms": {")" +
                                    std::string(corvel_core::updater_target()) + R"(": {"url": ")" +
                                    web_.server().url() + INSTALLER_PATH + R"(", "signature": ")" +
                                    corvel_core::testing::base64(signature) + R"("}}})");
        web_.server().set_reply(INSTALLER_PATH, 200, served, "application/octet-stream");
    }

    // Call this before serve_release(), or the check at start would find the newer release itself.
    // With `with_key` false the endpoints keep the key setting the loopback helper gave them.
    AppShell& start(bool with_key = true)
    {
        auto endpoints = web_.endpoints();
        if (with_key)
            endpoints.update_public_key = corvel_core::testing::minisign_public_key_setting(keys_);
        shell_ = std::make_unique<AppShell>(corvel_core::app_data_dir(), endpoints);
        // The check made at start (against a server that has no release yet) ends before the test serves one.
        const auto asked = [&] {
            const auto seen = web_.server().requests();
            return std::ranges::any_of(seen, [](const auto& request) { return request.path == RELEASE_PATH; });
        };
        // Seeing the request proves that the check at start has begun; the queued work is then run
        // so that its outcome is handled before the test goes on.
        EXPECT_TRUE(QTest::qWaitFor(asked, 10000));
        testing::run_queued_work();
        return *shell_;
    }

    // Usable only after start(), which creates the shell.
    main_view::MainView& view() const { return shell_->main_window().view(); }

    // Waiting keeps the event loop turning, which the check needs to get its reply and open the
    // dialog. Another kind of modal widget does not count, as the cast gives null. After ten
    // seconds the result is null, so callers assert on it before use.
    UpdateDialog* open_dialog() const
    {
        UpdateDialog* dialog = nullptr;
        const auto found = [&] {
            dialog = qobject_cast<UpdateDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        };
        EXPECT_TRUE(QTest::qWaitFor(found, 10000)) << "no update dialog opened";
        return dialog;
    }

    // Gives each toast as "title / message". Toasts from earlier checks may still be listed, so
    // tests read back() for the newest and compare sizes to notice a new one.
    std::vector<QString> toasts() const
    {
        std::vector<QString> shown;
        for (const auto* toast : shell_->main_window().findChildren<QFrame*>(QStringLiteral("toast")))
            shown.push_back(toast->findChild<QLabel*>(QStringLiteral("toast-title"))->text() + " / " +
                            toast->findChild<QLabel*>(QStringLiteral("toast-message"))->text());
        return shown;
    }

    // True as soon as one toast exists, so it suits only the first toast of a test; later ones are
    // awaited by a growing count.
    bool wait_for_toast() const
    {
        return QTest::qWaitFor([&] { return !toasts().empty(); }, 10000);
    }

    // The button must exist, because the result is dereferenced at once. Where a button should be
    // missing, the tests call findChild() themselves and compare with null.
    static ui::TextButton& button(UpdateDialog& dialog, const char* name)
    {
        return *dialog.findChild<ui::TextButton*>(QString::fromUtf8(name));
    }

    testing::TempDir home_;
    testing::LoopbackWeb web_;
    // One key pair serves both sides: it signs in serve_installer() and supplies the public key in
    // start().
    corvel_core::testing::MinisignKeys keys_ = corvel_core::testing::make_minisign_keys();
    const std::string installer_ = "MZ installer bytes";
    UpdateHooks saved_hooks_;
    std::vector<std::string> launched_;
    int left_ = 0;
    // The app shell sets up the kit, its theme and its locale for the whole process.
    testing::KeptAppState kept_state_;
    // Declared last, so it is destroyed first, while the server, the temporary home and the kept
    // state it ran on still exist.
    std::unique_ptr<AppShell> shell_;
};

TEST_F(UpdateDialogTest, InstallRunsTheVerifiedInstallerAndLeavesForIt)
{
    start();
    serve_release();
    serve_installer(installer_, installer_);
    check_for_updates(view());
    auto* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("update-versions"))->text(),
              QStringLiteral("v0.8.1 \u2192 v0.8.2"));
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("update-download")), nullptr);
    auto& install = button(*dialog, "update-install");
    EXPECT_EQ(install.text(), QStringLiteral("Install and restart"));

    QTest::mouseClick(&install, Qt::LeftButton);
    // Checked straight after the click, before the event loop is run again by a wait, so the
    // install has not had the chance to finish.
    EXPECT_TRUE(dialog->installing());
    EXPECT_FALSE(install.isEnabled());
    EXPECT_FALSE(button(*dialog, "update-later").isEnabled());
    EXPECT_EQ(install.text(), QStringLiteral("Installing..."));
    // Escape would normally reject a QDialog, so this shows that the dialog refuses it during an
    // install.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "a running install keeps the dialog open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return left_ == 1; }, 10000));
    // Comparing the whole list also proves that the installer was launched exactly once, and
    // before leaving was counted as seen here.
    EXPECT_EQ(launched_, std::vector<std::string>{installer_});
}

TEST_F(UpdateDialogTest, TheStartRemovesTheInstallerAnEarlierUpdateDownloaded)
{
    const auto& log_file = testing::program_log_file();
    const auto downloads = home_.path() / "downloads";
    // Both names begin with "corvel-update-", but one is a folder and the other a plain file; only
    // the folder may go. They are written before start() because the removal happens during it.
    testing::write_text(downloads / "corvel-update-1234" / "CorvelSetup-0.8.1-x86_64.exe", installer_);
    testing::write_text(downloads / "corvel-update-notes.txt", "not a download folder");
    start(); // returns once the start's check asked for the release, which it does after removing
    EXPECT_FALSE(std::filesystem::exists(downloads / "corvel-update-1234"));
    EXPECT_TRUE(std::filesystem::exists(downloads / "corvel-update-notes.txt"));
    // The count of 1 in the log line confirms that the text file was not taken for a download.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::read_text(log_file).find("Removed 1 downloaded update installer(s)") != std::string::npos;
        },
        10000));
}

TEST_F(UpdateDialogTest, ABadSignatureFailsTheInstallAndOffersItAgain)
{
    struct Case {
        const char* name;
        std::string signed_bytes;
        std::string served;
        std::string comment;
    };
    // The first two cases break the match between bytes and signature, by a last byte of z for s
    // and by signing other content. In the third the bytes match, but the signed comment names the
    // 0.8.0 installer while 0.8.2 is offered, so a valid signature alone must not be enough.
    const std::vector<Case> cases = {
        {"a flipped byte", "MZ installer bytes", "MZ installer bytez", "timestamp:1"},
        {"another file signed", "something else", "MZ installer bytes", "timestamp:1"},
        {"an older release's installer", "MZ installer bytes", "MZ installer bytes",
         "timestamp:1\tfile:CorvelSetup-0.8.0-x86_64.exe\thashed"},
    };
    start();
    serve_release();
    for (const auto& [name, signed_bytes, served, comment] : cases) {
        serve_installer(signed_bytes, served, comment);
        check_for_updates(view());
        auto* dialog = open_dialog();
        ASSERT_NE(dialog, nullptr) << name;
        QTest::mouseClick(&button(*dialog, "update-install"), Qt::LeftButton);
        // The dialog outlives a failed install, which is why it can still be asked here and its
        // buttons checked afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->installing(); }, 10000)) << name;
        EXPECT_TRUE(button(*dialog, "update-install").isEnabled()) << name;
        EXPECT_EQ(button(*dialog, "update-install").text(), QStringLiteral("Install and restart")) << name;
        EXPECT_TRUE(button(*dialog, "update-later").isEnabled()) << name;
        ASSERT_FALSE(toasts().empty()) << name;
        EXPECT_TRUE(toasts().back().startsWith(QStringLiteral("Update failed / Update signature check failed")))
            << name << ": " << toasts().back().toStdString();
        // Later closes this round's dialog, so that the next open_dialog() cannot pick it up
        // again.
        QTest::mouseClick(&button(*dialog, "update-later"), Qt::LeftButton);
        testing::run_queued_work();
    }
    // Checked after all the rounds: no bad installer reached the launch hook, and the app never
    // tried to leave.
    EXPECT_TRUE(launched_.empty());
    EXPECT_EQ(left_, 0);
}

TEST_F(UpdateDialogTest, WithoutAKeyOnlyDownloadIsOfferedAndOpensOnlyAnHttpsPage)
{
    testing::UrlRecorder browser;
    start(false);
    // The installer is properly signed, so the absent key is what takes Install away.
    serve_installer(installer_, installer_);
    for (const std::string url :
         {"https://example.invalid/r/0.8.2", "http://example.invalid/r", "file:///etc/passwd"}) {
        serve_release(url);
        check_for_updates(view());
        auto* dialog = open_dialog();
        ASSERT_NE(dialog, nullptr) << url;
        EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("update-install")), nullptr) << url;
        QTest::mouseClick(&button(*dialog, "update-download"), Qt::LeftButton);
        testing::run_queued_work();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << url << ": Download closes the dialog";
    }
    // Download was clicked three times, once per URL, yet one page was opened: the http and file
    // addresses were dropped although their dialogs closed as usual.
    ASSERT_EQ(browser.opened().size(), 1u);
    EXPECT_EQ(browser.opened()[0], QUrl(QStringLiteral("https://example.invalid/r/0.8.2")));
}

TEST_F(UpdateDialogTest, UpToDateAndFailedChecksAreToastsOnRequestAndSilentAtStart)
{
    start();
    // The same version as the running one, so the check ends in a toast rather than a dialog.
    web_.server().set_reply(RELEASE_PATH, 200, release_json("v0.8.1", "https://example.invalid/r", ""));
    check_for_updates(view());
    ASSERT_TRUE(wait_for_toast());
    EXPECT_EQ(toasts().back(), QStringLiteral("You're up to date / Corvel 0.8.1 is the latest version."));

    web_.server().set_reply(RELEASE_PATH, 500, "");
    // The first toast may still be there, so the failure is recognised by the count going up.
    const auto before = toasts().size();
    check_for_updates(view());
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts().size() > before; }, 10000));
    EXPECT_TRUE(toasts().back().startsWith(QStringLiteral("Couldn't check for updates / Failed to check for updates")));

    const auto& log_file = testing::program_log_file();
    const auto shown = toasts().size();
    check_update_at_start(view());
    // A silent check leaves nothing on screen to wait for; its log line marks the end, and only
    // then does an unchanged toast count mean anything.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return testing::read_text(log_file).find("Update check failed: ") != std::string::npos; }, 10000));
    EXPECT_NE(testing::read_text(log_file).find("[WARN  corvel::main_window] Update check failed: Failed to check"),
              std::string::npos);
    EXPECT_EQ(toasts().size(), shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Check for updates is pressed in the settings popover, which stays open: the toast it ends in, up to date or failed,
// shows beside the popover, within the window and over everything else in it.
TEST_F(UpdateDialogTest, TheCheckFromTheSettingsPopoverShowsItsToastBesideIt)
{
    start();
    auto& window = shell_->main_window();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    struct Case {
        const char* name;
        int status;
        std::string reply;
        QString title;
    };
    const Case cases[] = {
        {"up to date", 200, release_json("v0.8.1", "https://example.invalid/r", ""),
         QStringLiteral("You're up to date")},
        {"the feed fails", 500, "", QStringLiteral("Couldn't check for updates")},
    };
    for (const auto& [name, status, reply, title] : cases) {
        SCOPED_TRACE(name);
        web_.server().set_reply(RELEASE_PATH, status, reply);
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("settings")), Qt::LeftButton);
        testing::run_queued_work();
        auto* popover = QApplication::activePopupWidget();
        ASSERT_NE(popover, nullptr);
        ASSERT_EQ(popover->objectName(), QStringLiteral("settings-popover"));
        const auto before = toasts().size();
        QTest::mouseClick(popover->findChild<QWidget*>(QStringLiteral("check-updates")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return toasts().size() > before; }, 10000));
        testing::run_queued_work();
        EXPECT_TRUE(toasts().back().startsWith(title));
        ASSERT_TRUE(popover->isVisible()) << "the popover stays open";
        const auto shown = window.findChildren<QFrame*>(QStringLiteral("toast"));
        const auto* toast = shown.back();
        ASSERT_TRUE(toast->isVisible());
        // The popover is a window of its own, so the rectangles are compared in global
        // coordinates.
        const QRect on_screen(toast->mapToGlobal(QPoint()), toast->size());
        EXPECT_FALSE(on_screen.intersects(popover->frameGeometry())) << "under the popover";
        EXPECT_TRUE(window.frameGeometry().contains(on_screen)) << "outside the window";
        // Nothing of the window is drawn over it.
        const auto middle = window.mapFromGlobal(on_screen.center());
        // childAt() gives the deepest visible child at that point, which may be a label inside the
        // toast, hence the ancestor check. Null, for no child there, fails the check too.
        const auto* drawn = window.childAt(middle);
        EXPECT_TRUE(drawn == toast || toast->isAncestorOf(drawn))
            << (drawn != nullptr ? drawn->objectName().toStdString() : std::string("nothing"));
        // Closed so that the next round's click on the settings button opens a popover afresh.
        popover->close();
        testing::run_queued_work();
    }
}

TEST(UpdateNotes, AreCutAfterThreeHundredCharactersNeverInsideOne)
{
    // Each of these characters takes three bytes in UTF-8, so 300 of them are 900 bytes and must
    // still come back whole. A limit counted in bytes would cut them after 100; one character
    // more, 301, brings the cut and the dots.
    const QString chinese(301, QChar(u'\u4E2D'));
    EXPECT_EQ(shortened_notes(QString(300, QChar(u'\u4E2D')).toStdString()), QString(300, QChar(u'\u4E2D')));
    EXPECT_EQ(shortened_notes(chinese.toStdString()), QString(300, QChar(u'\u4E2D')) + QStringLiteral("..."));
    EXPECT_EQ(shortened_notes(std::string(301, 'a')), QString(300, u'a') + QStringLiteral("..."));
}

// A line of notes without a blank, such as an address, wraps within the notes box instead of running off its edge.
TEST(UpdateNotes, AnUnbrokenLineWrapsWithinTheBox)
{
    (void)testing::qt_application();
    QWidget window;
    window.resize(1000, 700);
    window.show();
    corvel_core::UpdateInfo info;
    info.release = {"0.8.1", "0.9.0", "https://example.invalid/releases/0.9.0",
                    "Details: https://example.invalid/" + std::string(100, 'x') + "\nFaster selective copy."};
    auto* dialog = new UpdateDialog(window, info);
    // open() returns at once, unlike exec(), so the test can run the queued events that lay the
    // dialog out before it measures.
    dialog->open();
    testing::run_queued_events();
    const auto* box = dialog->findChild<QScrollArea*>(QStringLiteral("release-notes"));
    const auto* text = dialog->findChild<QLabel*>(QStringLiteral("release-notes-text"));
    ASSERT_TRUE(box != nullptr && text != nullptr);
    // A label wider than the viewport would mean that the unbroken run of 100 letters had
    // stretched it past the box's edge.
    EXPECT_LE(text->width(), box->viewport()->width());
    // The box's corner is mapped into the dialog's coordinates, since its own geometry is relative
    // to its parent; the box itself must not stick out either.
    EXPECT_TRUE(dialog->rect().contains(QRect(box->mapTo(dialog, QPoint()), box->size())));
    delete dialog;
}

} // namespace
} // namespace corvel::update
