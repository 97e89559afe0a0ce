#pragma once

#include <corvel_core/web/endpoints.hpp>

#include <QObject>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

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
// store), the configured locale and theme, and the shown main window, whose panes (and with them the scan's
// result) come in the event loop's turn after its first frame. It owns them for the whole run. The web services
// it and its views reach live at `endpoints`. A window the system does not paint gets its panes
// `panes_at_the_latest` after it was shown (absent: the main window's own delay).
class AppShell final {
public:
    explicit AppShell(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints = {},
                      std::optional<std::chrono::milliseconds> panes_at_the_latest = std::nullopt);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    store::Store& store() const { return *store_; }
    main_window::MainWindow& main_window() const { return *window_; }

    // Brings the program to the front, as a second start asks: the main window, or while it is closed the first
    // open editor window; restored when minimised.
    void bring_forward() const;

private:
    std::unique_ptr<QMenuBar> menu_;
    std::unique_ptr<store::Store> store_;
    std::unique_ptr<main_window::MainWindow> window_;
};

// The way out of the program: runs the event loop until Quit, the last window closed, or the system asked the
// program to end (SIGTERM, SIGINT, SIGHUP; on Windows the end of the session and the console's events), all of
// which take the same path; then returns once every started write job has finished. Scans and fetches are not
// waited for.
void run_until_quit();

// The whole program: logging to a fresh corvel.log in the application folder, the fatal-error hook, the two banner
// lines, then the Qt application. A Corvel of this user already running is asked to come forward and this start
// ends; otherwise the AppShell runs until run_until_quit returns, the single-instance lock is given up, and the
// process ends with status 0.
[[noreturn]] void app_main(int argc, char** argv);

} // namespace corvel
