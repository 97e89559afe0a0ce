#pragma once

#include <corvel_core/web/endpoints.hpp>

#include <QObject>

#include <filesystem>
#include <memory>

class QMenuBar;

namespace corvel::store {
class Store;
}
namespace corvel::main_window {
class MainWindow;
}

namespace corvel {

// What start-up builds once the Qt application exists, in order: the widget kit's look, the quit rules and
// application menu, the configuration, the Store (its first refresh starts at once, published as the global
// store), the configured locale and theme, and the shown main window. It owns them for the whole run. The web
// services it and its views reach live at `endpoints`.
class AppShell final {
public:
    explicit AppShell(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints = {});
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    store::Store& store() const { return *store_; }
    main_window::MainWindow& main_window() const { return *window_; }

private:
    std::unique_ptr<QMenuBar> menu_;
    std::unique_ptr<store::Store> store_;
    std::unique_ptr<main_window::MainWindow> window_;
};

// The whole program: logging to a fresh corvel.log in the application folder, the fatal-error hook, the two banner
// lines, then the Qt application with the AppShell until the event loop ends (Quit, or the last window closed);
// then, once every started write job has finished, the process ends with status 0 without waiting for scans or
// fetches.
[[noreturn]] void app_main(int argc, char** argv);

} // namespace corvel
