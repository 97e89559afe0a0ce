#include "app_shell.hpp"

#include "actions/global_actions.hpp"
#include "i18n/i18n.hpp"
#include "instance/single_instance.hpp"
#include "logging/fatal_hook.hpp"
#include "logging/logging.hpp"
#include "main_window/main_window.hpp"
#include "os/own_files.hpp"
#include "os/platform.hpp"
#include "os/termination.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/theme.hpp"
#include "update/update_check.hpp"

#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/platform.hpp>

#include <QApplication>
#include <QMenuBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvel {

AppShell::AppShell(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints,
                   std::optional<std::chrono::milliseconds> panes_at_the_latest)
{
    // Read before the program's own palette replaces the platform's.
    const auto system_mode = ui::start_mode(std::nullopt);
    ui::init_kit();
    actions::install_quit_rules();

    // What stands at the name of settings.json or aliases.json and is no file reads as the defaults, and is set
    // aside, with a toast, at the first save over it.
    for (const auto file : {os::OwnFile::settings, os::OwnFile::aliases}) {
        const auto path = os::own_file_path(file, data_dir);
        if (auto usable = os::check_own_file(file, path); !usable)
            logging::logger(logging::LOGGING_TARGET)
                ->warn("Cannot read {}: {}; read as the defaults, and set aside before the first save over it",
                       corvel_core::platform::path_text(path), usable.error());
    }
    auto config = corvel_core::load_config(os::own_file_path(os::OwnFile::settings, data_dir));
    store_ = std::make_unique<store::Store>(data_dir, std::move(config), store::library_jobs(endpoints));
    store::set_global_store(*store_);

    const auto& loaded = store_->config();
    if (loaded.locale)
        i18n::set_current_locale(*loaded.locale);
    ui::Theme::instance().apply(loaded.theme ? ui::start_mode(loaded.theme) : system_mode);

    os::set_application_id("corvel");
    window_ = std::make_unique<main_window::MainWindow>(
        endpoints, nullptr, main_window::MainWindow::Assembly::AfterFirstFrame,
        panes_at_the_latest.value_or(main_window::MainWindow::PANES_AT_THE_LATEST));
    // An update dialog opens over the whole window, never over its loading face alone. The application menu, shown
    // only by a global menu bar, is not wanted for the first frame either.
    QObject::connect(window_.get(), &main_window::MainWindow::panes_built, window_.get(), [this] {
        menu_.reset(actions::create_application_menu());
        update::check_update_at_start(window_->view());
    });
    window_->show();
    window_->raise();
    window_->activateWindow();
}

AppShell::~AppShell() = default;

void AppShell::bring_forward() const
{
    QWidget* window = window_.get();
    if (!window->isVisible()) {
        const auto windows = QApplication::topLevelWidgets();
        const auto open = std::find_if(windows.begin(), windows.end(), [](const QWidget* candidate) {
            return candidate->isVisible() && candidate->windowType() == Qt::Window;
        });
        if (open == windows.end())
            return;
        window = *open;
    }
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void run_until_quit()
{
    os::route_termination_requests([] { actions::quit_action().trigger(); }, tasks::stop_and_wait_for_write_jobs);
    (void)QApplication::exec();
    // A game file being overwritten in place is let finish; a write waiting for a lock another process holds is not.
    tasks::stop_and_wait_for_write_jobs();
}

void app_main(int argc, char** argv)
{
    const auto data_dir = corvel_core::app_data_dir();
    QApplication application(argc, argv);
    // Before the log is set up: a second start must not empty the running copy's corvel.log, so until it knows it
    // is the one, it logs to standard error only.
    instance::SingleInstance single_instance(data_dir);
    const auto outcome = single_instance.start();
    if (outcome == instance::SingleInstance::Outcome::HandedOver ||
        outcome == instance::SingleInstance::Outcome::GaveUp) {
        const auto& unreachable = single_instance.unreachable_reason();
        if (!unreachable.empty())
            logging::logger(logging::LOGGING_TARGET)
                ->warn("Corvel is already running but cannot answer on {}: {}; this start ends",
                       single_instance.server_name().toStdString(), unreachable);
        else
            logging::logger(logging::LOGGING_TARGET)
                ->info(outcome == instance::SingleInstance::Outcome::HandedOver
                           ? "Corvel is already running; its window was brought forward"
                           : "Corvel is already running but does not answer; this start ends");
        std::fflush(stderr);
        std::_Exit(0);
    }

    const auto log_file = data_dir / "corvel.log";
    logging::init_logging(log_file);
    logging::install_fatal_hook();
    logging::log_banner(log_file);
    if (outcome == instance::SingleInstance::Outcome::Unguarded)
        logging::logger(logging::LOGGING_TARGET)
            ->warn("Cannot use the lock file {}: {}; running without the single-instance guard",
                   corvel_core::platform::path_text(data_dir / "corvel.lock"), single_instance.unguarded_reason());

    AppShell shell(data_dir);
    QObject::connect(&single_instance, &instance::SingleInstance::activation_requested, &application,
                     [&shell] { shell.bring_forward(); });
    run_until_quit();
    // Only now may a waiting start (the updater's restart among them) take over.
    single_instance.release();
    std::fflush(stderr);
    // Scans or fetches may still run: Qt is not torn down, which would join its worker threads.
    std::_Exit(0);
}

} // namespace corvel
