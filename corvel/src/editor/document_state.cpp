/*
 * Carries out the shared state changes around a document's read and save, announcing those that
 * views must follow at once.
 */
#include "editor/document_state.hpp"

#include <utility>

namespace corvel::editor {

DocumentState::DocumentState(std::filesystem::path path, std::string name, QObject* parent)
    : QObject(parent), path_(std::move(path)), name_(std::move(name))
{
}

void DocumentState::begin_load()
{
    load_state_ = dialogs::LoadState::loading();
    file_changed_ = false;
    emit changed();
}

void DocumentState::set_name(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    emit name_changed(QString::fromStdString(name_));
}

void DocumentState::refuse_save(corvel_core::FileVersion found)
{
    version_ = std::move(found);
    file_changed_ = true;
    emit changed();
}

void DocumentState::end_saving(bool succeeded)
{
    // A failure leaves the mark alone, so one raised by refuse_save outlasts the end of that
    // refused save.
    saving_ = false;
    if (succeeded)
        file_changed_ = false;
}

} // namespace corvel::editor
