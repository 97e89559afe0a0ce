#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace corvel::dialogs {

class DialogFrame;

// What the question before closing does with each answer. Both run once the question is gone, so that what they
// close is the window or dialog under it.
struct UnsavedAnswers {
    std::function<void()> save;
    std::function<void()> discard;
    // Whether Save can run now; when not, its button is disabled and Cancel, which keeps everything, has the focus.
    bool can_save = true;
};

// Asks over `window` "Save your changes before closing?" with Save, Discard and Cancel; Cancel and Esc keep
// everything as it is. Returns the question, Qt's to delete when it closes.
DialogFrame& ask_to_save_before_closing(QWidget& window, UnsavedAnswers answers);

// What a dialog holding work of its own tells the question Esc asks.
struct UnsavedWork {
    std::function<bool()> unsaved;  // whether closing now would lose work
    std::function<bool()> can_save; // whether the dialog's Save can run now
    std::function<void()> save;     // the dialog's Save, which hands the work on and closes it
};

// Esc in `dialog` asks first while `work.unsaved()` holds: Save runs `work.save`, Discard closes the dialog and
// Cancel keeps it open as it was. Without unsaved work Esc closes it as before.
void ask_before_esc_drops_work(QDialog& dialog, UnsavedWork work);

} // namespace corvel::dialogs
