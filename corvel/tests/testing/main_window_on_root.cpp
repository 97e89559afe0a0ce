/*
 * Builds a store and then a window on one loopback server and waits for the first scan; the
 * constructor drops the result, so a test can call wait_for_scan() to check it.
 */
#include "corvel/tests/testing/main_window_on_root.hpp"

#include "corvel/tests/testing/qt_application.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include <QTest>

namespace corvel::testing {

MainWindowOnRoot::MainWindowOnRoot(const std::filesystem::path& data_dir, const std::filesystem::path& settings_root,
                                   corvel_core::Config config)
{
    (void)qt_application();
    config.custom_eve_path = settings_root.string();
    store_ = std::make_unique<store::Store>(data_dir, std::move(config), store::library_jobs(web_.endpoints()));
    store::set_global_store(*store_);
    window_ = std::make_unique<main_window::MainWindow>(web_.endpoints());
    window_->show();
    (void)wait_for_scan();
}

MainWindowOnRoot::~MainWindowOnRoot()
{
    tasks::wait_for_write_jobs();
    // The window goes while the store still exists; web_, declared first, is destroyed last, after
    // the store.
    window_.reset();
    (void)QTest::qWaitFor([this] { return !store_->loading(); }, 10000);
}

main_view::MainView& MainWindowOnRoot::view() const
{
    return window_->view();
}

bool MainWindowOnRoot::wait_for_scan() const
{
    // Idle alone is not enough: while the store holds no scan, the wait runs on and ends in false.
    return QTest::qWaitFor([this] { return !store_->loading() && store_->scan() != nullptr; }, 10000);
}

} // namespace corvel::testing
