#pragma once

#include <functional>
#include <utility>

namespace corvel::editor {

// A step that waits for an editor's edits to be on disk (closing the window after "save" was chosen): it runs once
// a save ended with nothing left unsaved, waits on through another save when edits came while one ran, and is
// dropped when a save fails, so the window stays with the error shown.
class AfterSave {
public:
    void wait(std::function<void()> then) { then_ = std::move(then); }

    // A save ended. Result: whether the editor is to save again for the waiting step (edits came meanwhile).
    bool save_ended(bool succeeded, bool unsaved);

private:
    std::function<void()> then_;
};

} // namespace corvel::editor
