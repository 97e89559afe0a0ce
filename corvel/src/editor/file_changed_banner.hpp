#pragma once

#include <QFrame>

#include <functional>

namespace corvel::ui {
class TextButton;
}

namespace corvel::editor {

// The strip an editor shows above its content while its file changed on disk under unsaved edits: the text in amber
// on an amber tint, and the player's two ways on, "reload" (the file as it is now, the edits dropped) and
// "save-over" (the edits written over the file as it is now).
class FileChangedBanner final : public QFrame {
    Q_OBJECT

public:
    FileChangedBanner(std::function<void()> on_reload, std::function<void()> on_save_over, QWidget* parent = nullptr);

    // While a save runs, there is nothing to save over yet.
    void set_saving(bool saving);

private:
    ui::TextButton* save_over_;
};

} // namespace corvel::editor
