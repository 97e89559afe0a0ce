/*
 * Turns clicks, drops and keys from the file rows, the section headers and the copy panel into
 * changes of the view. The usual path is to change the state first and call view.notify() second,
 * so that the sync sees the new state. Adding targets can be refused, which ends in a toast and no
 * notify. An alias edit is kept in view.alias_edit from start_alias_edit() on; saving only emits a
 * request and leaves the edit in place.
 */
#include "copy/selection_listeners.hpp"

#include "i18n/i18n.hpp"
#include "copy/copy_selection.hpp"
#include "main_view/main_view.hpp"
#include "ui/toasts.hpp"

#include <QLineEdit>

namespace corvel::main_window {
namespace {

void show_refusal(MainView& view, TargetRefusal refusal)
{
    ui::toast_error(*view.window(), translate(refusal_title_key(refusal)), translate(refusal_message_key(refusal)));
}

void offer_target(MainView& view, corvel_core::SettingsFile file)
{
    // An outcome with neither a refusal nor an added file means nothing changed, so there is
    // nothing to sync.
    const auto outcome = add_target(view, std::move(file));
    if (outcome.refusal)
        show_refusal(view, *outcome.refusal);
    else if (outcome.added)
        view.notify();
}

} // namespace

void source_button_clicked(MainView& view, const corvel_core::SettingsFile& file)
{
    set_source(view, CopySource(file));
    view.notify();
}

void drop_on_source_zone(MainView& view, const CopySource& payload)
{
    set_source(view, payload);
    view.notify();
}

void target_button_clicked(MainView& view, const corvel_core::SettingsFile& file)
{
    offer_target(view, file);
}

void drop_on_targets_zone(MainView& view, const CopySource& payload)
{
    // The kind is tested before file() is called, as a payload may hold a backup instead.
    if (payload.is_file())
        offer_target(view, payload.file());
}

void add_all_targets_clicked(MainView& view, const corvel_core::Profile& profile, corvel_core::SettingsKind kind)
{
    // The result holds a value only when the request was refused; an empty one leads to the sync.
    if (const auto refusal = add_all_targets(view, profile, kind))
        show_refusal(view, *refusal);
    else
        view.notify();
}

void remove_target_clicked(MainView& view, const std::string& path)
{
    remove_target(view, path);
    view.notify();
}

void clear_panel_section(MainView& view, void (*clear)(MainViewState&))
{
    clear(view);
    view.notify();
}

void copy_group_clicked(MainView& view, std::string_view group_id, bool ticked)
{
    toggle_copy_group(view, group_id, ticked);
    view.notify();
}

void file_sort_clicked(MainView& view, corvel_core::SettingsKind kind, SortColumn column)
{
    toggle_file_sort(view, kind, column);
    view.notify();
}

void start_alias_edit(MainView& view, const corvel_core::SettingsFile& file)
{
    // The edit's own input holds the one text; each row showing the editor has a line edit that mirrors it.
    auto* input = new QLineEdit(QString::fromStdString(file.alias.value_or(std::string())), &view);
    // The input is a child of the view but sits in no layout; unless hidden it could appear on top
    // of the view.
    input->hide();
    input->setPlaceholderText(QString::fromStdString(file.id));
    // The id is captured by value because `file` is only a reference and Enter may come long after
    // this call has returned.
    auto subscription =
        Subscription(QObject::connect(input, &QLineEdit::returnPressed, &view, [&view, id = file.id, input] {
            emit view.alias_save_requested(id, input->text());
        }));
    view.alias_edit.reset();
    view.alias_edit.emplace(file.id, input, std::move(subscription));
    view.notify();
}

void cancel_alias_edit(MainView& view)
{
    view.alias_edit.reset();
    view.notify();
}

void alias_save_clicked(MainView& view)
{
    // Without an edit in progress, or with its input gone, the click does nothing.
    if (view.alias_edit && view.alias_edit->input)
        emit view.alias_save_requested(view.alias_edit->file_id, view.alias_edit->input->text());
}

void alias_input_key(MainView& view, int key)
{
    if (key == Qt::Key_Escape)
        cancel_alias_edit(view);
}

} // namespace corvel::main_window
