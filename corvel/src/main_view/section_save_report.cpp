/*
 * Turns the result of a section save into a success or error toast and then refreshes the store,
 * with the error text built from the place written and the library's message.
 */
#include "main_view/section_save_report.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "ui/toasts.hpp"

namespace corvel::main_view {

void report_section_save(MainView& view, const corvel_core::Result<void>& saved, const QString& place,
                         const char* done_title, const char* done_message, std::size_t count, const char* failed_title)
{
    if (saved)
        ui::toast(view, translate(done_title), translate(done_message, {{"count", QString::number(count)}}));
    else
        ui::toast_error(view, translate(failed_title), ui::failure_text(place, QString::fromStdString(saved.error())));
    // Runs after a failure too, so the lists are read again whichever way the save ended.
    view.store().refresh();
}

} // namespace corvel::main_view
