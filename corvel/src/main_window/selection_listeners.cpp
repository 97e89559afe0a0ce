/*
 * Each handler turns one click, drop or key into a call on the view or a signal from it. Adding
 * targets runs through add_target or add_all_targets, and a refusal they return ends as an error
 * toast. An alias edit begins with a hidden input handed to the view; Enter and the save button
 * then emit the same request from that input's text.
 */
#include "main_window/selection_listeners.hpp"

#include "i18n/i18n.hpp"
#include "main_window/copy_selection.hpp"
#include "main_window/main_view.hpp"
#include "ui/toasts.hpp"

#include <QLineEdit>

namespace corvel::main_window {
namespace {

void show_refusal(MainView& view, TargetRefusal refusal)
{
    ui::toast_error(*view.window(), translate(refusal_title_key(refusal)), translate(refusal_message_key(refusal)));
}

// `file` is taken by value so that it can be moved on; the caller's own file stays as it was.
void offer_target(MainView& view, corvel_core::SettingsFile file)
{
    if (const auto refusal = add_target(view, std::move(file)).refusal)
        show_refusal(view, *refusal);
}

} // namespace

void target_button_clicked(MainView& view, const corvel_core::SettingsFile& file)
{
    offer_target(view, file);
}

void drop_on_targets_zone(MainView& view, const CopySource& payload)
{
    if (payload.is_file())
        offer_target(view, payload.file());
}

void add_all_targets_clicked(MainView& view, const corvel_core::Profile& profile, corvel_core::SettingsKind kind)
{
    if (const auto refusal = add_all_targets(view, profile, kind))
        show_refusal(view, *refusal);
}

void start_alias_edit(MainView& view, const corvel_core::SettingsFile& file)
{
    // The edit's own input holds the one text; each row showing the editor has a line edit that mirrors it.
    auto* input = new QLineEdit(QString::fromStdString(file.alias.value_or(std::string())), &view);
    input->hide();
    input->setPlaceholderText(QString::fromStdString(file.id));
    // The id is captured by copy, because `file` is only a reference and Enter comes long after
    // this call has returned.
    auto subscription =
        Subscription(QObject::connect(input, &QLineEdit::returnPressed, &view, [&view, id = file.id, input] {
            emit view.alias_save_requested(id, input->text());
        }));
    view.begin_alias_edit(file.id, input, std::move(subscription));
}

void alias_save_clicked(MainView& view)
{
    // With no edit in progress, or with its input null, the click does nothing.
    if (const auto& edit = view.alias_edit(); edit && edit->input)
        emit view.alias_save_requested(edit->file_id, edit->input->text());
}

void alias_input_key(MainView& view, int key)
{
    if (key == Qt::Key_Escape)
        view.end_alias_edit();
}

} // namespace corvel::main_window
