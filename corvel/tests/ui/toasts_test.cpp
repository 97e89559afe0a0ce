#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/fresh_screen.hpp"
#include "corvel/tests/testing/program_log.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "i18n/i18n.hpp"
#include "ui/progress_toast.hpp"
#include "ui/toast_layer.hpp"
#include "ui/toasts.hpp"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace corvel::ui {
namespace {

class Toasts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        (void)testing::program_log_file();
        (void)testing::qt_application();
    }

    static std::vector<std::string> log_lines()
    {
        return testing::lines_of(testing::read_text(testing::program_log_file()));
    }

    static std::vector<std::pair<QString, QString>> shown(const QWidget& window)
    {
        std::vector<std::pair<QString, QString>> toasts;
        for (const auto& toast : testing::shown_toasts(window))
            toasts.emplace_back(toast.kind, toast.line());
        return toasts;
    }
};

TEST_F(Toasts, OnlyTheErrorToastLogsOneLineUnderTheUiTarget)
{
    QWidget window;
    const auto before = log_lines().size();

    toast_error(window, QStringLiteral("Copy failed"), QStringLiteral("Failed to read file: no such file"));
    toast(window, QStringLiteral("Settings copied"), QStringLiteral("Successfully copied to 2 target(s)"));
    toast_success(window, QStringLiteral("Custom path set"), QString());
    toast_error(window, QStringLiteral("Failed to load data"), QString());

    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "[ERROR corvel::ui] Copy failed: Failed to read file: no such file");
    EXPECT_EQ(lines[before + 1], "[ERROR corvel::ui] Failed to load data: ");

    const std::vector<std::pair<QString, QString>> expected{
        {"error", "Copy failed / Failed to read file: no such file"},
        {"plain", "Settings copied / Successfully copied to 2 target(s)"},
        {"success", "Custom path set / "},
        {"error", "Failed to load data / "},
    };
    EXPECT_EQ(shown(window), expected) << "every toast shows, in the order pushed";
}

TEST_F(Toasts, AToastRaisedFromAChildGoesToItsWindow)
{
    QWidget window;
    auto* child = new QWidget(&window);
    toast(*child, QStringLiteral("Data refreshed"), QStringLiteral("Found 1 server(s) and 0 backup(s)"));
    EXPECT_EQ(shown(window).size(), 1u);
    EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("toast-layer")).size(), 1);
}

// Toasts raised one after another on a shown window stack without covering each other: the layer is as tall as all
// of them.
TEST_F(Toasts, ToastsRaisedOnAShownWindowStackWithoutOverlapping)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    toast(window, QStringLiteral("Data refreshed"), QStringLiteral("Found 2 server(s) and 14 backup(s)"));
    toast_success(window, QStringLiteral("Custom path set"), {});
    toast_error(window, QStringLiteral("Unreadable file set aside"),
                QStringLiteral("It did not parse, so it was kept as /home/pilot/.config/aliases.json.broken-1 before "
                               "Corvel wrote a new one"));
    QApplication::processEvents();
    const auto toasts = window.findChildren<QFrame*>(QStringLiteral("toast"));
    ASSERT_EQ(toasts.size(), 3);
    for (int i = 1; i < toasts.size(); ++i)
        EXPECT_GE(toasts[i]->geometry().top(), toasts[i - 1]->geometry().bottom()) << "toast " << i;
    for (const auto* toast : toasts)
        EXPECT_EQ(toast->height(), toast->minimumHeight());
}

// A path too long for a line loses folders from its middle, never its file name; a file name too long for a line
// even alone wraps over lines of its own at its separators, a part between them too wide for a line elided in its
// middle. Every line fits the toast.
TEST_F(Toasts, ALongPathLosesFoldersNeverItsFileName)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    const auto folders = QStringLiteral("/home/pilot/.wine/drive_c/users/pilot/AppData/Local/CCP/EVE/"
                                        "c_eve_sharedcache_tq_tranquility/settings_Default/");
    const struct {
        const char* name;
        QString file_name;
        QString shown_start; // what the shown path starts with
    } cases[] = {
        {"a file name that fits", QStringLiteral("core_user_12345678.dat:"), QStringLiteral("/home/")},
        {"a file name wider than the line",
         QStringLiteral("core_char_") + QString(30, QLatin1Char('9')) + ".dat:", QStringLiteral("\u2026/")},
        {"a part of a file name wider than the line",
         QStringLiteral("core_char_") + QString(60, QLatin1Char('9')) + ".dat:", QStringLiteral("\u2026/")},
    };
    for (const auto& [name, file_name, shown_start] : cases) {
        SCOPED_TRACE(name);
        toast_error(window, QStringLiteral("Backup failed"), folders + file_name + QStringLiteral(" Not a directory"));
        QApplication::processEvents();
        const auto toasts = window.findChildren<QFrame*>(QStringLiteral("toast"));
        ASSERT_FALSE(toasts.empty());
        const auto* message = toasts.back()->findChild<QLabel*>(QStringLiteral("toast-message"));
        auto shown = message->text();
        EXPECT_EQ(message->toolTip(), folders + file_name + QStringLiteral(" Not a directory")) << "whole in the tip";
        const QFontMetrics metrics(message->font());
        for (const auto& word : shown.split(QLatin1Char(' ')))
            for (const auto& piece : word.split(QChar(0x200B)))
                EXPECT_LE(metrics.horizontalAdvance(piece), message->contentsRect().width()) << piece.toStdString();
        shown.remove(QChar(0x200B)).remove(QChar(0x2060));
        EXPECT_TRUE(shown.startsWith(shown_start)) << shown.toStdString();
        const bool part_elided = file_name.size() > 50;
        EXPECT_EQ(shown.contains(file_name + QStringLiteral(" Not a directory")), !part_elided) << shown.toStdString();
        if (part_elided) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("/core_char_9+\u20269+\\.dat: Not a directory$"))
                            .match(shown)
                            .hasMatch())
                << shown.toStdString();
        }
        EXPECT_LT(shown.size(), (folders + file_name).size()) << "folders went";
    }
}

// A profile's settings folder under Wine, deep enough that a path in it is wider than a toast's line.
const QString deep_folder = QStringLiteral("/home/pilot/.wine/drive_c/users/pilot/AppData/Local/CCP/EVE/"
                                           "c_eve_sharedcache_tq_tranquility/settings_Default/");

// Runs `checks` on a shown 1280 x 720 window in the dark theme, in English and then in Chinese.
template <class Checks> void in_each_language(Checks&& checks)
{
    const testing::KeptAppState kept;
    const auto english = qScopeGuard([] { i18n::set_current_locale("en"); });
    for (const char* locale : {"en", "zh-CN"}) {
        SCOPED_TRACE(locale);
        testing::apply_look({"dark", locale});
        QWidget window;
        window.resize(1280, 720);
        window.show();
        checks(window);
    }
}

// Toasts whose texts took more lines than the toast was measured for: a path that fills its line, a long reason,
// a success toast's one-word message beside its icon. Each label is as tall as its text laid out at the width it
// has, in the fonts the style sheet gives, so no line is cut; a path keeps its whole file name. In both languages.
void expect_whole_toasts()
{
    in_each_language([](QWidget& window) {
        const struct {
            ToastKind kind;
            QString title;
            QString message;
            QString file_name; // shown whole
            QString ending;    // the message's last words, shown
        } cases[] = {
            {ToastKind::Error,
             translate("toast.fileSetAside"),
             translate(
                 "toast.fileSetAsideTooLargeDesc",
                 {{"path", QStringLiteral("/home/pilot/.config/com.zemblor.corvel/settings.json.broken-1797458257")}}),
             QStringLiteral("settings.json.broken-1797458257"),
             {}},
            {ToastKind::Error, translate("formationEditor.saveFailed"),
             failure_text(deep_folder + QStringLiteral("core_user_1000100.dat"),
                          QStringLiteral("Failed to decode settings file: invalid marshal stream: long integer wider "
                                         "than 128 bytes")),
             QStringLiteral("core_user_1000100.dat"), QStringLiteral("wider than 128 bytes")},
            {ToastKind::Success,
             translate("share.saved"),
             deep_folder + QStringLiteral("Tranquility-Default-1000002-probes.cvshare"),
             QStringLiteral("Tranquility-Default-1000002-probes.cvshare"),
             {}},
        };
        for (const auto& [kind, title, message, file_name, ending] : cases) {
            SCOPED_TRACE(message.toStdString());
            ToastLayer::of(window).push(kind, title, message);
            QApplication::processEvents();
            const auto toasts = window.findChildren<QFrame*>(QStringLiteral("toast"));
            ASSERT_FALSE(toasts.empty());
            auto* toast = toasts.back();
            for (const auto* label : toast->findChildren<QLabel*>()) {
                if (label->objectName() == QStringLiteral("toast-icon"))
                    continue;
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->objectName().toStdString() << " is cut: " << label->text().toStdString();
            }
            auto shown = toast->findChild<QLabel*>(QStringLiteral("toast-message"))->text();
            shown.remove(QChar(0x200B));
            EXPECT_TRUE(shown.contains(file_name)) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(ending.isEmpty() ? message.right(8) : ending)) << shown.toStdString();
            ToastLayer::of(window).remove(*toast);
        }
    });
}

// Where a toast's message breaks its lines, as its label lays it out: a name wraps only after one of its separators
// ('-', '_', '.', a path's '/'), and no line starts with the colon after a place. Swept over names of every length
// about a line's width (a file name alone filling its line, a backup's, a share file's, one without separators), in
// both languages.
void expect_names_wrapped_at_separators()
{
    in_each_language([](QWidget& window) {
        for (int digits = 4; digits <= 44; ++digits) {
            const auto run = QString(digits, QLatin1Char('7'));
            const struct {
                ToastKind kind;
                const char* title_key;
                QString message;
            } cases[] = {
                {ToastKind::Error, "toast.restoreFailed",
                 failure_text(deep_folder + QStringLiteral("backups/core_char_2112345678_") + run +
                                  QStringLiteral(".bak"),
                              QStringLiteral("Failed to write file: Permission denied"))},
                {ToastKind::Error, "toast.applyFailed",
                 failure_text(deep_folder + QStringLiteral("core_user_") + run + QStringLiteral(".dat"),
                              QStringLiteral("Failed to read file: No such file or directory"))},
                {ToastKind::Success, "share.saved",
                 deep_folder + QStringLiteral("Tranquility-Default-") + run + QStringLiteral("-fleet.cvshare")},
                {ToastKind::Plain, "toast.backupRestored", QStringLiteral("core") + run + run},
            };
            for (const auto& [kind, title_key, message] : cases) {
                SCOPED_TRACE(message.toStdString());
                ToastLayer::of(window).push(kind, translate(title_key), message);
                QApplication::processEvents();
                auto* toast = window.findChildren<QFrame*>(QStringLiteral("toast")).back();
                const auto* label = toast->findChild<QLabel*>(QStringLiteral("toast-message"));
                const int width = label->contentsRect().width();
                QTextLayout layout(label->text(), label->font());
                QTextOption wrap;
                wrap.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(wrap);
                layout.beginLayout();
                for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(width);
                    EXPECT_LE(line.naturalTextWidth(), width) << "line at " << line.textStart() << " overflows";
                    if (line.textStart() == 0)
                        continue;
                    const QChar before = label->text().at(line.textStart() - 1);
                    const QChar first = label->text().at(line.textStart());
                    // Chinese text breaks between its characters and after its full-width colon.
                    const bool chinese = before.script() == QChar::Script_Han || first.script() == QChar::Script_Han;
                    EXPECT_TRUE(chinese || before.isSpace() || QStringLiteral("\u200B-_./\uFF1A").contains(before))
                        << "a line breaks inside a word, after " << QString(before).toStdString();
                    EXPECT_NE(first, QLatin1Char(':'));
                    EXPECT_NE(first, QChar(0xFF1A));
                }
                layout.endLayout();
                ToastLayer::of(window).remove(*toast);
            }
        }
    });
}

TEST_F(Toasts, ANameWrapsOnlyAtItsSeparators)
{
    expect_names_wrapped_at_separators();
}

TEST_F(Toasts, ANameWrapsOnlyAtItsSeparatorsAtTwiceTheScale)
{
    testing::on_fresh_screen(2560, 1440, "2", [] {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
        expect_names_wrapped_at_separators();
    });
}

TEST_F(Toasts, AToastHoldsItsWholeTextAndAPathsFileName)
{
    expect_whole_toasts();
}

TEST_F(Toasts, AToastHoldsItsWholeTextAndAPathsFileNameAtTwiceTheScale)
{
    testing::on_fresh_screen(2560, 1440, "2", [] {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
        expect_whole_toasts();
    });
}

} // namespace
} // namespace corvel::ui

namespace corvel::ui {
namespace {

QString count_text(std::size_t done, std::size_t total)
{
    return QStringLiteral("%1 of %2 file(s)").arg(done).arg(total);
}

// A long job's toast counts its steps as they come from the job's thread, and goes with the last one; a job
// quicker than the delay shows nothing.
TEST_F(Toasts, AProgressToastCountsALongJobsStepsAndGoesWithTheLast)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ProgressToast::set_show_after(std::chrono::milliseconds(0));
    QPointer<ProgressToast> progress = new ProgressToast(window, QStringLiteral("Exporting settings"), count_text);
    const auto report = progress->reporter();
    ProgressToast::set_report_interval(std::chrono::hours(1));
    std::thread([&] {
        report(0, 149);
        report(37, 149); // within the interval after the last: dropped
    }).join();
    testing::run_queued_events();
    EXPECT_EQ(shown(window), (std::vector<std::pair<QString, QString>>{
                                 {"progress", QStringLiteral("Exporting settings / 0 of 149 file(s)")}}));
    ProgressToast::set_report_interval(std::chrono::milliseconds(0));
    std::thread([&] { report(38, 149); }).join();
    testing::run_queued_events();
    EXPECT_EQ(shown(window), (std::vector<std::pair<QString, QString>>{
                                 {"progress", QStringLiteral("Exporting settings / 38 of 149 file(s)")}}));
    ProgressToast::set_report_interval(std::chrono::hours(1));
    std::thread([&] { report(149, 149); }).join();
    testing::run_queued_events();
    EXPECT_TRUE(shown(window).empty());
    EXPECT_TRUE(progress.isNull());

    ProgressToast::set_show_after(std::chrono::milliseconds(10000));
    progress = new ProgressToast(window, QStringLiteral("Exporting settings"), count_text);
    progress->reporter()(0, 3);
    testing::run_queued_events();
    EXPECT_TRUE(shown(window).empty()) << "not yet long enough to show";
    progress->finish();
    testing::run_queued_events();
    EXPECT_TRUE(progress.isNull());
    EXPECT_TRUE(shown(window).empty());
    ProgressToast::set_show_after(std::chrono::milliseconds(300));
    ProgressToast::set_report_interval(std::chrono::milliseconds(50));
}

} // namespace
} // namespace corvel::ui
