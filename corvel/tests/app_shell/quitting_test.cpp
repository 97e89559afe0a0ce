// The way out of the program and the one-Corvel-per-user guard, seen from outside: each case starts this test
// program again as a child process in one of the roles below and watches it.
#include "actions/global_actions.hpp"
#include "app_shell.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "dialogs/modal_dialog.hpp"
#include "editor/editor_window.hpp"
#include "instance/single_instance.hpp"
#include "logging/logging.hpp"
#include "main_window/main_window.hpp"
#include "os/termination.hpp"
#include "tasks/background_job.hpp"

#include "corvel-core/tests/testing/copy_counts.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <corvel_core/copy/copy.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

namespace corvel {
namespace {

using namespace std::chrono_literals;

constexpr const char* role_variable = "CORVEL_QUITTING_ROLE";
constexpr const char* source_variable = "CORVEL_QUITTING_SOURCE";
constexpr const char* target_variable = "CORVEL_QUITTING_TARGET";
constexpr const char* data_dir_variable = "CORVEL_QUITTING_DATA_DIR";

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The modal dialog in which the "writer-quits-in-dialog" child presses Ctrl+Q once its write is half done.
QPointer<QDialog> quit_dialog;
std::atomic<bool> quit_pressed = false;

// The disk flush of every game-file write, made slow: the write is half done ("flushing") for a second, after
// Ctrl+Q was pressed in the dialog when there is one.
class SlowFlush final : public corvel_core::platform::FileSystemWrapper {
public:
    corvel_core::Result<void> flush(std::FILE* file) override
    {
        say("flushing");
        if (quit_dialog) {
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    say("pressing ctrl-q");
                    QTest::keyClick(quit_dialog->focusWidget() != nullptr ? quit_dialog->focusWidget()
                                                                          : quit_dialog.data(),
                                    Qt::Key_Q, Qt::ControlModifier);
                    quit_pressed = true;
                },
                Qt::QueuedConnection);
            for (int waited = 0; !quit_pressed && waited < 10000; waited += 10)
                std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(1s);
        say("flushed");
        return target().flush(file);
    }
};

// The app shell's start-up on a temporary home, one slow write of a settings file, then the program's way out.
// "writer" waits for a signal; "writer-quits-in-dialog" presses Ctrl+Q in a modal dialog while the file is written.
[[noreturn]] void run_writer(bool quit_in_dialog)
{
    (void)testing::qt_application();
    testing::LoopbackWeb web;
    AppShell shell(variable(data_dir_variable), web.endpoints());
    if (quit_in_dialog) {
        quit_dialog = new QDialog(&shell.main_window());
        dialogs::make_modal_dialog(*quit_dialog, QStringLiteral("Copy settings"), 320);
        (new QVBoxLayout(quit_dialog))->addWidget(new QPushButton(QStringLiteral("Confirm"), quit_dialog));
        quit_dialog->open();
    }
    static SlowFlush slow_flush;
    static const corvel_core::platform::ScopedFileSystem slow_flushes(slow_flush);
    say("started");
    const std::vector<std::string> targets{variable(target_variable)};
    tasks::run_write_job(
        shell.main_window(),
        [source = variable(source_variable), targets] {
            return corvel_core::testing::copy_settings_file_count(source, targets);
        },
        [](QWidget&, const corvel_core::Result<std::uint64_t>&) {});
    run_until_quit();
    say("quit");
    std::_Exit(0);
}

// The app shell, logging to its folder's corvel.log, copying the source onto the targets (one per line of the
// targets variable), whose locks another process holds; Quit is chosen once the copy waits for them.
[[noreturn]] void run_copier_onto_held_targets()
{
    (void)testing::qt_application();
    const std::filesystem::path data_dir = variable(data_dir_variable);
    logging::init_logging(data_dir / "corvel.log");
    testing::LoopbackWeb web;
    AppShell shell(data_dir, web.endpoints());
    std::vector<std::string> targets;
    for (const auto& line : QString::fromStdString(variable(target_variable)).split(QLatin1Char('\n')))
        targets.push_back(line.toStdString());
    tasks::run_write_job(
        shell.main_window(),
        [source = variable(source_variable), targets] { return corvel_core::copy_settings_file(source, targets); },
        [](QWidget&, const corvel_core::Result<corvel_core::CopyReport>&) {});
    say("started");
    QTimer::singleShot(500, [] {
        say("quitting");
        actions::quit_action().trigger();
    });
    run_until_quit();
    say("quit");
    std::_Exit(0);
}

// The app shell with an editor window that holds unsaved edits; Ctrl+Q is pressed in it. Says "asked" if closing
// asked about the edits, "quit" once the event loop has ended.
[[noreturn]] void run_editor_with_unsaved_edits()
{
    (void)testing::qt_application();
    testing::LoopbackWeb web;
    AppShell shell(variable(data_dir_variable), web.endpoints());
    auto* editor = new editor::EditorWindow(QSize(800, 600), QSize(400, 300), "icons/radar.svg");
    editor->set_close_guard({[] { return true; }, [](const std::function<void()>&) { say("saved"); }});
    editor->show();
    QTimer::singleShot(100, [editor] {
        editor->activateWindow();
        QApplication::setActiveWindow(editor);
        QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        QTimer::singleShot(500, [] {
            if (QApplication::activeModalWidget() != nullptr)
                say("asked");
        });
    });
    run_until_quit();
    say("quit");
    std::_Exit(0);
}

// A running Corvel as far as the guard goes: takes the lock (or says how it was turned away) and answers later
// starts. "primary" stays until killed or asked to end (SIGTERM), when it gives the lock and its socket up as
// Corvel does; "leaving-primary" ends its event loop at once, then takes a second to finish its writes before it
// gives the lock up.
[[noreturn]] void run_primary(bool leaving)
{
    (void)testing::qt_application();
    os::route_termination_requests([] { QCoreApplication::exit(0); }, [] {});
    instance::SingleInstance guard(variable(data_dir_variable));
    if (const auto outcome = guard.start(0ms); outcome != instance::SingleInstance::Outcome::Primary) {
        say(outcome == instance::SingleInstance::Outcome::HandedOver ? "handed over" : "not primary");
        std::_Exit(0);
    }
    QObject::connect(&guard, &instance::SingleInstance::activation_requested, [] { say("activated"); });
    say("ready");
    if (leaving)
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    (void)QApplication::exec();
    say("loop ended");
    if (leaving)
        std::this_thread::sleep_for(1s);
    guard.release();
    say("released");
    std::_Exit(0);
}

TEST(QuittingChild, Run)
{
    const auto role = variable(role_variable);
    if (role.empty())
        GTEST_SKIP() << "only run as a child of the other cases";
    if (role == "writer" || role == "writer-quits-in-dialog")
        run_writer(role != "writer");
    if (role == "editor-with-unsaved-edits")
        run_editor_with_unsaved_edits();
    if (role == "copier-onto-held-targets")
        run_copier_onto_held_targets();
    run_primary(role == "leaving-primary");
}

// This program again, in one role, on a temporary home.
class Child {
public:
    Child(const std::string& role, const std::filesystem::path& home, const QProcessEnvironment& extra = {})
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(role_variable), QString::fromStdString(role));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((home / "config").string()));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / "data").string()));
        environment.insert(QStringLiteral("CORVEL_KNOWN_FOLDERS"), QStringLiteral("xdg"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(extra);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=QuittingChild.Run")});
    }
    ~Child()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Waits until the child has said `line` (or ended); true when it did.
    bool wait_for(const std::string& line, int milliseconds = 10000)
    {
        // The event loop runs meanwhile, so a guard of this process can answer the child.
        (void)QTest::qWaitFor(
            [&] {
                read();
                return said(line) || (process_.state() == QProcess::NotRunning && !read());
            },
            milliseconds);
        return said(line);
    }

    bool said(const std::string& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }
    // The lines it said out of `wanted`, in order (the test framework says its own lines too).
    std::vector<std::string> said_of(const std::vector<std::string>& wanted) const
    {
        std::vector<std::string> found;
        for (const auto& line : lines_)
            if (std::find(wanted.begin(), wanted.end(), line) != wanted.end())
                found.push_back(line);
        return found;
    }
    QProcess& process() { return process_; }

    bool finishes_normally(int milliseconds = 15000)
    {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(milliseconds))
            return false;
        read();
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    bool read()
    {
        bool any = false;
        while (process_.canReadLine()) {
            lines_.push_back(process_.readLine().trimmed().toStdString());
            any = true;
        }
        return any;
    }

    QProcess process_;
    std::vector<std::string> lines_;
};

class Quitting : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testing::qt_application();
        source_ = tree_.add_file("tq", "Default", corvel_core::SettingsKind::Char, "91000001",
                                 {{"bytes:ui", {{"bytes:chat", "bytes:the source's own settings"}}}});
        target_ = tree_.add_file("tq", "Default", corvel_core::SettingsKind::Char, "91000002");
    }

    QProcessEnvironment write_paths() const
    {
        QProcessEnvironment paths;
        paths.insert(QString::fromLatin1(source_variable), QString::fromStdString(source_.string()));
        paths.insert(QString::fromLatin1(target_variable), QString::fromStdString(target_.string()));
        paths.insert(QString::fromLatin1(data_dir_variable),
                     QString::fromStdString((home_.path() / "corvel-data").string()));
        return paths;
    }

    void expect_target_is_the_whole_source(const char* how) const
    {
        EXPECT_EQ(testing::read_text(target_), testing::read_text(source_)) << how;
    }

    testing::TempDir home_;
    corvel_core::testing::SettingsTree tree_;
    std::filesystem::path source_;
    std::filesystem::path target_;
};

TEST_F(Quitting, SigtermAndSigintMidWriteLetTheWriteFinishThenEndWithStatusZero)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no such signals";
#else
    for (const int signal : {SIGTERM, SIGINT}) {
        const auto name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
        testing::write_text(target_, std::string(bytes.begin(), bytes.end()));
        Child writer("writer", home_.path(), write_paths());
        ASSERT_TRUE(writer.wait_for("flushing")) << name;
        ::kill(static_cast<pid_t>(writer.process().processId()), signal);
        // A second request while the program is on its way out must not cut the write either.
        std::this_thread::sleep_for(100ms);
        ::kill(static_cast<pid_t>(writer.process().processId()), SIGTERM);
        ASSERT_TRUE(writer.finishes_normally())
            << name << ": killed by the signal, or ended with status " << writer.process().exitCode();
        // A write flushes the journal of the old bytes, then the file itself.
        const std::vector<std::string> expected{"started", "flushing", "flushed", "flushing", "flushed", "quit"};
        EXPECT_EQ(writer.said_of(expected), expected) << name << ": the program ended only after the write";
        expect_target_is_the_whole_source(name);
    }
#endif
}

TEST_F(Quitting, CtrlQInAModalDialogMidWriteQuitsAfterTheWrite)
{
    Child writer("writer-quits-in-dialog", home_.path(), write_paths());
    ASSERT_TRUE(writer.finishes_normally()) << "Ctrl+Q in the dialog did not end the program";
    const std::vector<std::string> expected{"started", "flushing", "pressing ctrl-q", "flushed", "flushing",
                                            "flushed", "quit"};
    EXPECT_EQ(writer.said_of(expected), expected)
        << "the key is pressed while the file is written; the program ends only after the write";
    expect_target_is_the_whole_source("Ctrl+Q");
}

// Quit while a copy waits for the locks of its targets, which another process holds: the waits end at once instead of
// running out their ten seconds, the program ends, no target is written, and the log names each one left and why.
TEST_F(Quitting, QuitDuringACopyOntoHeldTargetsEndsTheWaitsAndLogsEachTargetLeft)
{
    std::vector<std::filesystem::path> targets;
    std::vector<corvel_core::platform::FileLock> held;
    constexpr int held_targets = 20;
    targets.reserve(held_targets);
    held.reserve(held_targets);
    QString target_lines;
    for (int index = 0; index < held_targets; ++index) {
        targets.push_back(tree_.add_file("tq", "Default", corvel_core::SettingsKind::Char,
                                         std::to_string(92000000 + index), corvel_core::testing::sample_settings()));
        auto lock = corvel_core::platform::lock_file(corvel_core::platform::lock_path_of(targets.back()));
        ASSERT_TRUE(lock) << lock.error();
        held.push_back(std::move(*lock));
        target_lines +=
            (index == 0 ? QString() : QStringLiteral("\n")) + QString::fromStdString(targets.back().string());
    }
    std::vector<std::string> before;
    before.reserve(targets.size());
    for (const auto& target : targets)
        before.push_back(testing::read_text(target));
    auto paths = write_paths();
    paths.insert(QString::fromLatin1(target_variable), target_lines);

    Child copier("copier-onto-held-targets", home_.path(), paths);
    // A safety net only: the copy's own bound is ten seconds, which the quit must not have to wait out.
    ASSERT_TRUE(copier.finishes_normally(60000)) << "the program did not end after Quit";
    EXPECT_EQ(copier.said_of({"started", "quitting", "quit"}),
              (std::vector<std::string>{"started", "quitting", "quit"}));
    const auto log = testing::read_text(home_.path() / "corvel-data" / "corvel.log");
    for (std::size_t index = 0; index < targets.size(); ++index) {
        EXPECT_EQ(testing::read_text(targets[index]), before[index]) << targets[index];
        EXPECT_NE(log.find("Left unwritten as Corvel quit: " + corvel_core::platform::path_text(targets[index]) +
                           ": Failed to write settings file: Corvel was quitting before the file's lock came free"),
                  std::string::npos)
            << targets[index] << " is not named in the log:\n"
            << log;
    }
}

QProcessEnvironment data_dir_of(const std::filesystem::path& data_dir)
{
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(data_dir_variable), QString::fromStdString(data_dir.string()));
    return environment;
}

// Quit promises no question, also not about an editor's unsaved edits, which are dropped.
TEST_F(Quitting, CtrlQInAnEditorWithUnsavedEditsEndsWithoutAsking)
{
    Child editor("editor-with-unsaved-edits", home_.path(), write_paths());
    ASSERT_TRUE(editor.wait_for("quit"));
    EXPECT_TRUE(editor.finishes_normally());
    EXPECT_EQ(editor.said_of({"asked", "saved", "quit"}), std::vector<std::string>{"quit"});
}

TEST_F(Quitting, ASecondStartBringsTheRunningCopyForwardAndEnds)
{
    const auto data_dir = home_.path() / "corvel-data";
    Child running("primary", home_.path(), data_dir_of(data_dir));
    ASSERT_TRUE(running.wait_for("ready"));

    instance::SingleInstance second(data_dir);
    EXPECT_EQ(second.start(2s), instance::SingleInstance::Outcome::HandedOver);
    EXPECT_TRUE(running.wait_for("activated"));
#ifndef _WIN32
    // The socket is the user's alone.
    const auto permissions = QFileInfo(second.server_name()).permissions();
    EXPECT_TRUE(permissions.testFlag(QFileDevice::ReadOwner)) << second.server_name().toStdString();
    EXPECT_FALSE(permissions &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    // And it goes with the copy that made it, when that copy is asked to end.
    running.process().terminate();
    EXPECT_TRUE(running.finishes_normally());
    EXPECT_FALSE(QFileInfo::exists(second.server_name())) << second.server_name().toStdString();
#endif
    // A different application folder is a different Corvel.
    instance::SingleInstance elsewhere(home_.path() / "other-data");
    EXPECT_EQ(elsewhere.start(0ms), instance::SingleInstance::Outcome::Primary);
    EXPECT_NE(elsewhere.server_name(), second.server_name());
    elsewhere.release();
}

// A named pipe or a folder at the lock file's name is refused before it is opened (a pipe held every start for good):
// the start runs unguarded at once, and says why.
TEST_F(Quitting, ALockNameThatIsNoFileIsRefusedAtOnce)
{
    const auto data_dir = home_.path() / "corvel-data";
    std::filesystem::create_directories(data_dir / "corvel.lock" / "inside");
    instance::SingleInstance at_folder(data_dir);
    EXPECT_EQ(at_folder.start(0ms), instance::SingleInstance::Outcome::Unguarded);
    EXPECT_EQ(at_folder.unguarded_reason(), "not a regular file");
    std::filesystem::remove_all(data_dir / "corvel.lock");

    const corvel_core::testing::NamedPipe pipe(data_dir / "corvel.lock");
    if (pipe.absent())
        return; // no named pipes here
    instance::SingleInstance at_pipe(data_dir);
    EXPECT_EQ(at_pipe.start(0ms), instance::SingleInstance::Outcome::Unguarded);
    EXPECT_EQ(at_pipe.unguarded_reason(), "not a regular file");
}

TEST_F(Quitting, ALockLeftByACopyThatDiedIsTakenOver)
{
    const auto data_dir = home_.path() / "corvel-data";
    {
        Child crashed("primary", home_.path(), data_dir_of(data_dir));
        ASSERT_TRUE(crashed.wait_for("ready"));
        crashed.process().kill(); // no chance to give the lock up or remove its socket
        ASSERT_TRUE(crashed.process().waitForFinished(5000));
    }
    ASSERT_TRUE(std::filesystem::exists(data_dir / "corvel.lock"));
    instance::SingleInstance next(data_dir);
    EXPECT_EQ(next.start(2s), instance::SingleInstance::Outcome::Primary);

    // And it answers the start after it, on the name the dead copy left behind.
    Child third("primary", home_.path(), data_dir_of(data_dir));
    bool activated = false;
    QObject::connect(&next, &instance::SingleInstance::activation_requested, [&] { activated = true; });
    EXPECT_TRUE(third.wait_for("handed over"));
    EXPECT_TRUE(activated);
    EXPECT_TRUE(third.finishes_normally());
    next.release();
}

TEST_F(Quitting, AStartWhileTheRunningCopyIsLeavingWaitsForItsLockAsTheUpdatersRestartDoes)
{
    const auto data_dir = home_.path() / "corvel-data";
    Child leaving("leaving-primary", home_.path(), data_dir_of(data_dir));
    ASSERT_TRUE(leaving.wait_for("loop ended"));

    instance::SingleInstance restarted(data_dir);
    EXPECT_EQ(restarted.start(10s), instance::SingleInstance::Outcome::Primary);
    // Neither handed over to the copy on its way out nor given up on it: the lock came once it was given up.
    EXPECT_TRUE(leaving.wait_for("released"));
    EXPECT_TRUE(leaving.finishes_normally());
    restarted.release();
}

TEST_F(Quitting, AStartGivesUpOnACopyThatHoldsTheLockButNeverAnswers)
{
    const auto data_dir = home_.path() / "corvel-data";
    instance::SingleInstance holder(data_dir);
    ASSERT_EQ(holder.start(0ms), instance::SingleInstance::Outcome::Primary);
    // This thread does not run its event loop while the other start waits: the holder cannot answer.
    instance::SingleInstance second(data_dir);
    EXPECT_EQ(second.start(300ms), instance::SingleInstance::Outcome::GaveUp);
    holder.release();
}

TEST_F(Quitting, AFolderWhereNoLockFileCanBeMadeRunsWithoutTheGuard)
{
    testing::write_text(home_.path() / "a-file", "");
    instance::SingleInstance guard(home_.path() / "a-file" / "corvel-data");
    EXPECT_EQ(guard.start(0ms), instance::SingleInstance::Outcome::Unguarded);
}

} // namespace
} // namespace corvel
