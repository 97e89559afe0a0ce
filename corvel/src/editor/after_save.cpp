#include "editor/after_save.hpp"

namespace corvel::editor {

bool AfterSave::save_ended(bool succeeded, bool unsaved)
{
    if (!then_)
        return false;
    if (!succeeded) {
        then_ = nullptr;
        return false;
    }
    if (unsaved)
        return true;
    // Taken out first: the step may close the window, and with it the editor that holds this.
    auto then = std::move(then_);
    then_ = nullptr;
    then();
    return false;
}

} // namespace corvel::editor
