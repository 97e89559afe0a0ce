// Start-up as a player sees it: the time from starting the program to its first frame, and to the file list
// filled, against an empty Qt Widgets window started the same way. Each iteration starts a fresh process (this
// program in a child mode) and times the lines it prints when those moments come. Runs offscreen; every web host
// points at a closed loopback port, so nothing leaves the machine. Linux only (posix_spawn). Offscreen unless
// QT_QPA_PLATFORM names another platform.
#include "main_window/main_window.hpp"
#include "started_as_main.hpp"
#include "ui/theme.hpp"

#include "child_of_self.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* CHILD_EMPTY = "--child-empty-window";
constexpr const char* CHILD_STYLED = "--child-styled-window";
constexpr const char* CHILD_APP = "--child-app";

// Prints "frame" after the first paint of any widget of the window has run, and "filled" after the first paint
// once `filled()` holds (which may be the same paint), then ends the process.
class PaintMarks final : public QObject {
public:
    PaintMarks(const QWidget* window, std::function<bool()> filled) : window_(window), filled_(std::move(filled))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = event->type() == QEvent::Paint ? qobject_cast<const QWidget*>(watched) : nullptr;
        if (widget == nullptr || widget->window() != window_)
            return false;
        if (!framed_) {
            framed_ = true;
            print_after_paint("frame");
        }
        if (!filled_done_ && filled_()) {
            filled_done_ = true;
            print_after_paint("filled");
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    static void print_after_paint(const char* mark)
    {
        QTimer::singleShot(0, [mark] {
            std::printf("%s\n", mark);
            std::fflush(stdout);
        });
    }

    const QWidget* window_;
    std::function<bool()> filled_;
    bool framed_ = false;
    bool filled_done_ = false;
};

int run_empty_window(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1000, 700);
    PaintMarks marks(&window, [] { return true; });
    window.show();
    return QApplication::exec();
}

// The same window styled as the program styles its own (the kit, its theme and style sheet) and showing one line of
// text: what any styled window with text pays (the font database, the style sheet) before Corvel builds anything.
int run_styled_window(int argc, char** argv)
{
    QApplication application(argc, argv);
    corvel::ui::init_kit();
    corvel::ui::Theme::instance().apply(corvel::ui::ThemeMode::Dark);
    QWidget window;
    window.resize(1000, 700);
    auto* text = new QLabel(QStringLiteral("Corvel"), &window);
    text->setProperty("role", "state-title");
    PaintMarks marks(&window, [] { return true; });
    window.show();
    return QApplication::exec();
}

// As the program starts, on the data folder given, whose settings.json names the settings root.
int run_app(int argc, char** argv, const fs::path& data_dir)
{
    return corvel_bench::run_as_main(argc, argv, data_dir, [](corvel::AppShell& shell) {
        // Filled once the window shows what the scan found instead of its loading state.
        const auto* content = shell.main_window().findChild<QStackedWidget*>(QStringLiteral("content"));
        auto* marks = new PaintMarks(&shell.main_window(), [content] {
            return content->currentWidget()->objectName() != QStringLiteral("loading-state");
        });
        marks->setParent(qApp);
    });
}

// A settings root of `files` files: accounts and characters of one server in profiles of 29 files (9 accounts
// and 20 characters), and the data folder whose settings.json points at it.
struct Root {
    corvel_core::testing::SettingsTree tree;

    explicit Root(int files)
    {
        for (int i = 0; i < files; ++i) {
            const auto profile = "profile" + std::to_string(i / 29);
            const bool account = i % 29 < 9;
            tree.add_file("c_eve_tq_tranquility", profile,
                          account ? corvel_core::SettingsKind::User : corvel_core::SettingsKind::Char,
                          std::to_string((account ? 20000000 : 90000000) + i));
        }
        fs::create_directories(tree.data_dir());
        std::ofstream(tree.data_dir() / "settings.json")
            << "{\n  \"customEvePath\": \"" << tree.root().string() << "\"\n}\n";
    }
};

struct Marks {
    double frame_ms = 0;
    double filled_ms = 0;
};

// Starts this program in a child mode and times its two marks from the moment of the start.
Marks time_child(const std::vector<std::string>& arguments)
{
    Marks marks;
    const auto started = Clock::now();
    corvel_bench::run_self(arguments, [&](const char* line) {
        const std::chrono::duration<double, std::milli> since = Clock::now() - started;
        if (std::strncmp(line, "frame", 5) == 0)
            marks.frame_ms = since.count();
        else if (std::strncmp(line, "filled", 6) == 0)
            marks.filled_ms = since.count();
    });
    if (marks.frame_ms == 0 || marks.filled_ms == 0)
        throw std::runtime_error("the child printed no marks");
    return marks;
}

void report(benchmark::State& state, const std::vector<std::string>& arguments)
{
    double frame = 0;
    double filled = 0;
    for (auto _ : state) {
        const Marks marks = time_child(arguments);
        state.SetIterationTime(marks.filled_ms / 1000);
        frame += marks.frame_ms;
        filled += marks.filled_ms;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frame / runs;
    state.counters["filled_ms"] = filled / runs;
}

std::string self_path()
{
    return fs::read_symlink("/proc/self/exe").string();
}

void BM_EmptyQtWindow(benchmark::State& state)
{
    report(state, {self_path(), CHILD_EMPTY});
}
BENCHMARK(BM_EmptyQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StyledTextWindow(benchmark::State& state)
{
    report(state, {self_path(), CHILD_STYLED});
}
BENCHMARK(BM_StyledTextWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartOnRoot(benchmark::State& state)
{
    const Root root(static_cast<int>(state.range(0)));
    report(state, {self_path(), CHILD_APP, root.tree.data_dir().string()});
    state.counters["files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartOnRoot)->Arg(58)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller names a platform (xcb under Xvfb shows what a desktop adds).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], CHILD_EMPTY) == 0)
        return run_empty_window(1, argv);
    if (argc >= 2 && std::strcmp(argv[1], CHILD_STYLED) == 0)
        return run_styled_window(1, argv);
    if (argc >= 3 && std::strcmp(argv[1], CHILD_APP) == 0)
        return run_app(1, argv, argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
