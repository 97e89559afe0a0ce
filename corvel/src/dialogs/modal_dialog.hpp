#pragma once

#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

namespace corvel::dialogs {

// Makes `dialog` one of the program's dialogs: frameless, window-modal over its parent window, drawn in the
// dialog style, deleted once closed, `width` px wide and titled `title` (shown by the content as it likes). Its
// height follows its content, measured at that width, and never passes the screen's area (ui::screen_area), whose
// room a dialog taller than it takes from its scrolling lists (ui::FittingScrollArea). It shows centred on its parent
// window and keeps its top edge as its height changes, as long as it stays within its parent (else it moves up just
// enough, or is centred on a parent lower than itself), and always within the area. When it closes, the focus goes
// back to the element that held it when this was called, if that is still shown.
void make_modal_dialog(QDialog& dialog, const QString& title, int width);

// Fits a dialog built on make_modal_dialog to its content at once, as it would by itself once control is back in the
// event loop: for a dialog that has just changed what it shows, so that it is laid out before anything looks at it.
void fit_to_content(QDialog& dialog);

// Gives a dialog built on make_modal_dialog the keys of the dialog frame: Enter presses the focused button, else
// `primary` (from a field of the content too), once per key press; Esc cancels; Tab visits the controls in reading
// order, also after content came or went; and `primary` has the focus, its ring showing, when the dialog opens (when
// it is disabled then, once it can first be pressed, unless a text field holds the focus by then or the player
// has clicked in the dialog meanwhile). A dialog whose
// primary button changes calls QPushButton::setDefault on the new one.
void use_dialog_keys(QDialog& dialog, QPushButton& primary);

// Enter in `field` stays in it and never presses the dialog's primary button: for a search field, which filters as
// the user types and commits nothing.
void keep_enter_in_field(QLineEdit& field);

// Esc in `field` clears it while it holds text, and only once it is empty reaches the dialog (which closes, or asks
// first): for a search field, so that Esc gives the whole list back before it can drop the dialog's work.
void clear_field_on_esc(QLineEdit& field);

} // namespace corvel::dialogs
