/*
 * Takes an alias edit from opening its input to storing the text and rescanning. start_alias_edit
 * gives the view an input that Enter and the save button both read, and both end in
 * save_alias_action, which closes the edit before it starts the write. The outcome comes back to
 * on_save_alias_done.
 */
#include "file_lists/alias_editing.hpp"

#include <QLineEdit>

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_view/own_file_places.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>

namespace corvel::file_lists {

void save_alias_action(main_view::MainView& view, const std::string& file_id, const QString& text)
{
    view.end_alias_edit();
    tasks::run_write_job(
        view,
        [paths = view.store().paths(), file_id, alias = text.toStdString()] {
            return corvel_core::save_alias(paths, file_id, alias);
        },
        [](main_view::MainView& done, corvel_core::Result<corvel_core::OwnFileSave> saved) {
            on_save_alias_done(done, saved);
        });
}

void on_save_alias_done(main_view::MainView& view, const corvel_core::Result<corvel_core::OwnFileSave>& saved)
{
    // A save can succeed and still have set a file aside, so the notice belongs to the success
    // branch; a plain success shows nothing.
    if (!saved)
        ui::toast_error(
            *view.window(), translate("toast.updateSettingFailed"),
            ui::failure_text(main_view::aliases_file_place(view.store()), QString::fromStdString(saved.error())));
    else if (const auto& set_aside = saved->set_aside)
        main_view::show_file_set_aside(*view.window(), os::qt_text(*set_aside), saved->set_aside_reason);
    view.store().refresh();
}

void start_alias_edit(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    // The edit's own input holds the one text; each row showing the editor has a line edit that mirrors it.
    auto* input = new QLineEdit(QString::fromStdString(file.alias.value_or(std::string())), &view);
    input->hide();
    // A file without an alias starts with an empty text, the one case in which a line edit shows
    // its placeholder.
    input->setPlaceholderText(QString::fromStdString(file.id));
    // The connection is handed to the view along with the input it listens to, so the view holds
    // both parts of the edit.
    auto subscription =
        main_view::Subscription(QObject::connect(input, &QLineEdit::returnPressed, &view, [&view, id = file.id, input] {
            save_alias_action(view, id, input->text());
        }));
    view.begin_alias_edit(file.id, input, std::move(subscription));
}

void alias_save_clicked(main_view::MainView& view)
{
    // With no edit open, or an edit whose input is null, the click does nothing.
    if (const auto& edit = view.alias_edit(); edit && edit->input)
        save_alias_action(view, edit->file_id, edit->input->text());
}

void alias_input_key(main_view::MainView& view, int key)
{
    // Enter needs no case here, because the input's returnPressed already saves.
    if (key == Qt::Key_Escape)
        view.end_alias_edit();
}

} // namespace corvel::file_lists
