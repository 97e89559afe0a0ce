#pragma once

#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"

#include <corvel_core/settings/config.hpp>

#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

class QWidget;

namespace corvel::store {
class Store;
}
namespace corvel::main_view {
class MainView;
} // namespace corvel::main_view
namespace corvel::main_window {
class MainWindow;
} // namespace corvel::main_window

namespace corvel::testing {

// The real main window over a settings root: a Store whose application folder is `data_dir` and whose custom
// settings folder is `settings_root` (as the config holds it), run with the library's scan and a character fetch
// from a loopback server only, published as the global store; the window is shown and its first scan has ended.
// Destruction waits for every write job, so none outlives the test's folders.
// (Not MainWindowOnTree of main_window_tree.hpp, which builds its own root: a test program holds both.)
class MainWindowOnRoot {
public:
    MainWindowOnRoot(const std::filesystem::path& data_dir, const std::filesystem::path& settings_root,
                     corvel_core::Config config = {});
    ~MainWindowOnRoot();

    store::Store& store() const { return *store_; }
    main_window::MainWindow& window() const { return *window_; }
    main_view::MainView& view() const;

    // Waits (up to 10 s) until the Store's scan has ended; false when it did not.
    bool wait_for_scan() const;

private:
    LoopbackWeb web_;
    std::unique_ptr<store::Store> store_;
    std::unique_ptr<main_window::MainWindow> window_;
};

} // namespace corvel::testing
