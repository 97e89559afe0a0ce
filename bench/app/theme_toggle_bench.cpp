// Switching between the dark and the light theme with the main window open on a settings root of two servers,
// 80 files and 30 backups, as the title bar's theme button does it. Runs offscreen; nothing leaves the machine.
#include "event_loop_main.hpp"
#include "main_window/main_window.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/scan.hpp>

#include "settings_tree.hpp"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    return corvel_bench::run_benchmarks_in_event_loop(argc, argv);
}
