// Switching between the dark and the light theme with the main window open on a settings root of two servers,
// 80 files and 30 backups, as the title bar's theme button does it. Runs offscreen; nothing leaves the machine.
#include "event_loop_main.hpp"
#include "file_lists/server_file_list.hpp"
#include "main_window/main_window.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/scan.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using corvel_core::SettingsKind;

struct Shell {
    corvel_core::testing::SettingsTree tree;
    std::unique_ptr<corvel::store::Store> store;
    std::unique_ptr<corvel::main_window::MainWindow> window;
};

Shell& shell()
{
    static Shell* shared = [] {
        auto* made = new Shell;
        for (const char* install : {"c_eve_sharedcache_tq_tranquility", "c_eve_sharedcache_sisi_singularity"})
            for (const char* profile : {"Default", "main"})
                for (int i = 0; i < 20; ++i) {
                    const bool account = i < 5;
                    const auto id = std::to_string(account ? 1000 + i : 90000000 + i);
                    made->tree.add_file(install, profile, account ? SettingsKind::User : SettingsKind::Char, id);
                }
        for (int i = 0; i < 30; ++i)
            made->tree.write(std::filesystem::path("c_eve_sharedcache_tq_tranquility") / "settings_Default" /
                                 "backups" /
                                 corvel_core::backup_file_name("backup " + std::to_string(i), SettingsKind::Char,
                                                               std::to_string(90000000 + i % 15),
                                                               1'750'000'000u - static_cast<std::uint64_t>(i) * 3600),
                             "backup");
        corvel_core::Config config;
        config.custom_eve_path = made->tree.root().string();
        corvel::store::StoreJobs jobs;
        jobs.scan = [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); };
        jobs.fetch_characters = [](const std::vector<std::int64_t>&) {
            return std::map<std::int64_t, corvel_core::CharacterInfo>{};
        };
        made->store = std::make_unique<corvel::store::Store>(made->tree.data_dir(), config, jobs);
        corvel::store::set_global_store(*made->store);
        // A closed port: the drone catalog refresh fails at once instead of reaching the network.
        corvel_core::WebEndpoints nowhere;
        for (auto* url : {&nowhere.esi_base_url, &nowhere.image_service_url, &nowhere.code_host_api_url,
                          &nowhere.code_host_url, &nowhere.raw_file_service_url})
            *url = "http://127.0.0.1:9";
        made->window = std::make_unique<corvel::main_window::MainWindow>(nowhere);
        made->window->resize(1200, 800);
        made->window->show();
        while (!made->store->scan() || made->store->loading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        return made;
    }();
    return *shared;
}

// One press of the theme button: the new colours applied to every widget, and the window drawn once in them.
void BM_ThemeToggle(benchmark::State& state)
{
    auto& window = *shell().window;
    for (auto _ : state) {
        corvel::ui::toggle_theme();
        window.repaint();
    }
    state.counters["widgets"] = static_cast<double>(window.findChildren<QWidget*>().size());
}
BENCHMARK(BM_ThemeToggle)->Unit(benchmark::kMillisecond);

// The moment the last widget began to paint: the end of the frame, give or take one widget's paint.
class LastPaint final : public QObject {
public:
    std::chrono::steady_clock::time_point at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            at = std::chrono::steady_clock::now();
        return QObject::eventFilter(watched, event);
    }
};

// A click on the title bar's theme button up to the last changed pixel: the toggle, then every event it posted (the
// views' queued colour sync, polish and layout requests, the repaints, the settings.json write) until none is left;
// the time counted ends where the last widget began to paint.
void BM_ThemeButtonClick(benchmark::State& state)
{
    auto& window = *shell().window;
    auto* button = window.findChild<QAbstractButton*>(QStringLiteral("toggle-theme"));
    if (button == nullptr) {
        state.SkipWithError("no theme button");
        return;
    }
    LastPaint last_paint;
    QApplication::instance()->installEventFilter(&last_paint);
    for (auto _ : state) {
        const auto clicked = std::chrono::steady_clock::now();
        last_paint.at = clicked;
        button->click();
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        state.SetIterationTime(std::chrono::duration<double>(last_paint.at - clicked).count());
    }
    QApplication::instance()->removeEventFilter(&last_paint);
}
BENCHMARK(BM_ThemeButtonClick)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same click once the player has scrolled through the whole list: every row built, as it stays (after the rows
// above, which it changes for them).
void BM_ThemeButtonClickEveryRowBuilt(benchmark::State& state)
{
    auto& window = *shell().window;
    for (auto* list : window.findChildren<corvel::file_lists::ServerFileList*>()) {
        auto* bar = list->scroll_area().verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 200) {
            bar->setValue(value);
            QApplication::processEvents();
        }
        bar->setValue(0);
    }
    QApplication::processEvents();
    BM_ThemeButtonClick(state);
    state.counters["widgets"] = static_cast<double>(window.findChildren<QWidget*>().size());
}
BENCHMARK(BM_ThemeButtonClickEveryRowBuilt)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return corvel_bench::run_benchmarks_in_event_loop(argc, argv);
}
