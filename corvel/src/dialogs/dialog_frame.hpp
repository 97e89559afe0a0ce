#pragma once

#include "ui/text_button.hpp"

#include <QDialog>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace corvel::dialogs {

// The look of a dialog's action button.
enum class ActionVariant { Primary, Danger };

// What a dialog frame shows and does. The texts are final (translated, placeholders filled) and shown as plain text.
struct DialogSpec {
    QString title;
    QString text; // the paragraph under the title; empty shows none
    QString action_label;
    ActionVariant variant = ActionVariant::Primary;
    // Runs on the action button; the dialog closes only when it answers true.
    std::function<bool()> on_action;
    // A line of its own under the paragraph, such as which file a confirmation overwrites; empty shows none.
    QString detail{};
};

// The one frame of the program's dialogs: modal over its window, with a title, a paragraph, optional content, and a
// footer holding the close button "dialog-cancel" (outline, "dialog.cancel"; Esc does the same) and the action
// button "dialog-ok", which has the focus when the dialog opens. Enter presses the focused footer button, else the
// action button (from a field of the content too), once per key press. Deleted once closed.
class DialogFrame final : public QDialog {
    Q_OBJECT

public:
    DialogFrame(QWidget& window, DialogSpec spec);

    // Puts `content` between the paragraph and the footer; the frame owns it.
    void set_content(QWidget* content);
    // A further footer button at the footer's start, apart from the two: for a third answer beside cancelling and
    // the action. Clicking it does only what the caller connects.
    ui::TextButton& add_footer_button(const QString& object_name, const QString& label, ui::ButtonStyle style);
    // Runs the action as its button does, closing the dialog when the action answers true. Result: that answer.
    bool run_action();

    // The kit's buttons: change their texts with set_label, which keeps an '&' as written.
    ui::TextButton& close_button() const { return *close_button_; }
    ui::TextButton& action_button() const { return *action_button_; }

private:
    DialogSpec spec_;
    QVBoxLayout* body_;
    QHBoxLayout* footer_;
    ui::TextButton* close_button_;
    ui::TextButton* action_button_;
};

// Builds a frame for `spec` over `window`'s top-level window, with `content` when given, and opens it on top of any
// dialog already open. Returns at once; the frame is Qt's to delete when it closes.
DialogFrame& open_dialog(QWidget& window, DialogSpec spec, QWidget* content = nullptr);

// The Cancel and Later buttons' handler: closes the topmost dialog, which gives the focus back to the element that
// held it before the dialog opened, or to the content of the window under it when that element is gone.
void close_dialog_clicked();

} // namespace corvel::dialogs
