// The running program's resident memory as a player's session drives it: a fresh process of this program (in a
// child mode) starts as `main` does on a root of 36 account files of about 1 MB each (many small entries) and 2
// character files, then copies one account onto the other 35 ten times through the copy action, then opens and
// closes each editor five times through the row menus' hooks. After each step it waits until the program is idle and
// a few seconds more, and prints its resident size; its peak is the process's high-water mark. Runs offscreen; every
// web host points at a closed loopback port. Linux only (/proc, posix_spawn).
#include "copy/copy_settings_action.hpp"
#include "main_view/file_or_backup.hpp"
#include "main_view/main_view.hpp"
#include "main_view/row_menu_hooks.hpp"
#include "main_window/main_window.hpp"
#include "started_as_main.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include "child_of_self.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"
#include "many_small_entries.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvel_core::SettingsFile;
using corvel_core::SettingsKind;

constexpr const char* CHILD = "--child-session";
constexpr int ACCOUNTS = 36;
constexpr int COPIES = 10;
constexpr int EDITOR_ROUNDS = 5;
// How long the program is left alone after a step before its size is read: the "few seconds" after a job.
constexpr int SETTLE_MS = 3000;

// A field of a /proc/self file of "Name: value kB" lines, in MB.
double proc_field_mb(const char* file, const char* field)
{
    std::ifstream lines(file);
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(lines, line))
        if (line.starts_with(prefix))
            return std::stod(line.substr(prefix.size())) / 1024;
    return 0;
}

double status_mb(const char* field)
{
    return proc_field_mb("/proc/self/status", field);
}

int thread_count()
{
    return static_cast<int>(status_mb("Threads") * 1024);
}

// Runs the event loop until `done` holds (or 120 s pass).
void wait_until(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The windows closed meanwhile: the program's own loop deletes them once it runs again, which it does not
        // while this waits inside one of its calls.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void run_events_for(int ms)
{
    QElapsedTimer timer;
    timer.start();
    wait_until([&] { return timer.elapsed() >= ms; });
}

bool idle(const corvel::store::Store& store)
{
    return !store.loading() && store.scan() != nullptr && corvel::tasks::job_pool().activeThreadCount() == 0 &&
           corvel::tasks::write_worker().activeThreadCount() == 0;
}

// Prints "<step> <resident MB> <threads>" once the program is idle and a few seconds have passed.
void print_settled(const corvel::store::Store& store, const std::string& step)
{
    wait_until([&] { return idle(store); });
    run_events_for(SETTLE_MS);
    std::printf("%s %.1f %d\n", step.c_str(), status_mb("VmRSS"), thread_count());
    // Where it is: the process's own pages against those mapped from the libraries and fonts (which the system may
    // drop and share), and of the heaps what is in use and what they hold free.
    const auto heaps = mallinfo2();
    constexpr double mb = 1024.0 * 1024.0;
    std::printf("%s_anon %.1f 0\n%s_files %.1f 0\n", step.c_str(),
                proc_field_mb("/proc/self/smaps_rollup", "Anonymous"), step.c_str(), status_mb("RssFile"));
    std::printf("%s_heap_used %.1f 0\n%s_heap_free %.1f 0\n", step.c_str(),
                static_cast<double>(heaps.uordblks + heaps.hblkhd) / mb, step.c_str(),
                static_cast<double>(heaps.fordblks) / mb);
    std::fflush(stdout);
}

std::map<std::string, SettingsFile> scanned_files(const corvel::store::Store& store)
{
    std::map<std::string, SettingsFile> files;
    for (const auto& server : store.scan()->servers)
        for (const auto& profile : server.profiles)
            for (const auto* list : {&profile.users, &profile.chars})
                for (const auto& file : *list)
                    files.emplace(fs::path(file.path).filename().string(), file);
    return files;
}

std::string account_name(int i)
{
    return "core_user_" + std::to_string(20000000 + i) + ".dat";
}

void copy_once(corvel::main_view::MainView& view, const corvel::store::Store& store)
{
    const auto files = scanned_files(store);
    view.set_source(corvel::main_view::FileOrBackup(files.at(account_name(0))));
    std::vector<SettingsFile> targets;
    for (int i = 1; i < ACCOUNTS; ++i)
        targets.push_back(files.at(account_name(i)));
    view.set_targets(std::move(targets));
    corvel::copy::copy_settings_action(view);
    wait_until([&] { return !view.copying(); });
}

// Closes what an editor opened: a dialog over the main window, or an editor window of its own.
void close_editors(const QWidget& main_window)
{
    if (auto* modal = QApplication::activeModalWidget())
        modal->close();
    for (auto* window : QApplication::topLevelWidgets())
        if (window != &main_window && window->isVisible() && window->isWindow() && window->parentWidget() == nullptr)
            window->close();
}

void open_and_close(const corvel::AppShell& shell, const std::function<void()>& open)
{
    for (int round = 0; round < EDITOR_ROUNDS; ++round) {
        open();
        wait_until([&] { return idle(shell.store()) && QApplication::topLevelWidgets().size() > 1; });
        run_events_for(200);
        close_editors(shell.main_window());
        run_events_for(100);
    }
}

void drive(const corvel::AppShell& shell)
{
    auto& store = shell.store();
    auto& view = shell.main_window().view();
    print_settled(store, "start");
    for (int copy = 1; copy <= COPIES; ++copy) {
        copy_once(view, store);
        if (copy == 1 || copy == 6 || copy == COPIES)
            print_settled(store, "copy" + std::to_string(copy));
    }
    std::printf("copies_peak %.1f 0\n", status_mb("VmHWM"));
    const auto files = scanned_files(store);
    const auto& account = files.at(account_name(0));
    const auto& character = files.at("core_char_90000000.dat");
    auto& hooks = corvel::main_view::row_menu_hooks();
    open_and_close(shell, [&] { emit hooks.confirmations_requested(view, account); });
    print_settled(store, "confirmations");
    open_and_close(shell, [&] { emit hooks.drone_groups_requested(view, account); });
    print_settled(store, "drone_groups");
    open_and_close(shell, [&] { emit hooks.formations_requested(account.path, account.display_name); });
    print_settled(store, "formations");
    open_and_close(shell, [&] { emit hooks.window_layout_requested(character.path, character.display_name); });
    print_settled(store, "window_layout");
    std::printf("peak %.1f 0\n", status_mb("VmHWM"));
    std::fflush(stdout);
}

// As the program starts, then the session.
int run_session(int argc, char** argv, const fs::path& data_dir)
{
    return corvel_bench::run_as_main(argc, argv, data_dir, [](corvel::AppShell& shell) {
        QTimer::singleShot(0, [&shell] {
            drive(shell);
            std::_Exit(0);
        });
    });
}

// 36 account files of many small entries and 2 character files in one profile, and the data folder whose
// settings.json points at them.
struct Root {
    corvel_core::testing::SettingsTree tree;

    Root()
    {
        const auto account = corvel_bench::many_small_entries_tree("account");
        for (int i = 0; i < ACCOUNTS; ++i)
            tree.add_file("c_eve_tq_tranquility", "Default", SettingsKind::User, std::to_string(20000000 + i), account);
        for (int i = 0; i < 2; ++i)
            tree.add_file("c_eve_tq_tranquility", "Default", SettingsKind::Char, std::to_string(90000000 + i));
        fs::create_directories(tree.data_dir());
        std::ofstream(tree.data_dir() / "settings.json")
            << "{\n  \"customEvePath\": \"" << tree.root().string() << "\"\n}\n";
    }
};

// Starts this program in the session mode and returns the figures it printed, by step.
std::vector<std::pair<std::string, std::pair<double, int>>> run_child(const fs::path& data_dir)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::pair<std::string, std::pair<double, int>>> figures;
    corvel_bench::run_self({self, CHILD, data_dir.string()}, [&](const char* line) {
        char step[64];
        double mb = 0;
        int threads = 0;
        if (std::sscanf(line, "%63s %lf %d", step, &mb, &threads) == 3)
            figures.push_back({step, {mb, threads}});
    });
    return figures;
}

// One session per iteration; the counters are each step's resident size (MB) and thread count.
void BM_SessionResidentMemory(benchmark::State& state)
{
    const Root root;
    for (auto _ : state) {
        const auto figures = run_child(root.tree.data_dir());
        if (figures.empty())
            state.SkipWithError("the session printed nothing");
        for (const auto& [step, figure] : figures) {
            state.counters[step + "_mb"] = figure.first;
            if (figure.second > 0)
                state.counters[step + "_threads"] = figure.second;
        }
    }
}
BENCHMARK(BM_SessionResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], CHILD) == 0)
        return run_session(1, argv, argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
