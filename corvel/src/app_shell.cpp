#include "app_shell.hpp"

#include "actions/global_actions.hpp"
#include "i18n/i18n.hpp"
#include "logging/fatal_hook.hpp"
#include "logging/logging.hpp"
#include "dialogs/update_check.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "main_window/main_window.hpp"
#include "main_window/row_menu_hooks.hpp"
#include "main_window/share/export_dialog.hpp"
#include "main_window/share/import_dialog.hpp"
#include "platform/platform.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/kit.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>

#include <QApplication>
#include <QMenuBar>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace corvel {

AppShell::AppShell(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints)
{
    // Read before the program's own palette replaces the platform's.
    const auto system_mode = ui::start_mode(std::nullopt);
    ui::init_kit();
    actions::install_quit_rules();
    menu_.reset(actions::create_application_menu());

    auto config = corvel_core::load_config(corvel_core::settings_json_path(data_dir));
    store_ = std::make_unique<store::Store>(data_dir, std::move(config), store::library_jobs(endpoints));
    store::set_global_store(*store_);
    formation_editor::open_formation_editors_on_request();

    const auto& loaded = store_->config();
    if (loaded.locale)
        i18n::set_current_locale(*loaded.locale);
    ui::Theme::instance().apply(loaded.theme ? ui::start_mode(loaded.theme) : system_mode);

    platform::set_application_id("corvel");
    window_ = std::make_unique<main_window::MainWindow>(endpoints);
    QObject::connect(
        &main_window::row_menu_hooks(), &main_window::RowMenuHooks::window_layout_requested, window_.get(),
        [](const std::string& path, const std::string& name) { layout_editor::open_layout_editor(path, name); });
    QObject::connect(&main_window::row_menu_hooks(), &main_window::RowMenuHooks::share_export_requested, window_.get(),
                     &main_window::share::open_export_dialog);
    QObject::connect(&main_window::row_menu_hooks(), &main_window::RowMenuHooks::share_import_requested, window_.get(),
                     &main_window::share::open_import_dialog);
    window_->show();
    window_->raise();
    window_->activateWindow();
    main_window::check_update_at_start(window_->view());
}

AppShell::~AppShell() = default;

void app_main(int argc, char** argv)
{
    const auto data_dir = corvel_core::app_data_dir();
    const auto log_file = data_dir / "corvel.log";
    logging::init_logging(log_file);
    logging::install_fatal_hook();
    logging::log_banner(log_file);

    QApplication application(argc, argv);
    QThreadPool::globalInstance()->setStackSize(tasks::WORKER_STACK_SIZE);
    AppShell shell(data_dir);
    (void)QApplication::exec();
    // A game file being overwritten in place is let finish; a scan or fetch still running is not waited for,
    // which is why Qt is not torn down (that would join its worker threads).
    tasks::wait_for_write_jobs();
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace corvel
