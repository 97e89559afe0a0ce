#pragma once

#include <QString>

class QDialog;

namespace corvel::dialogs {

// Makes `dialog` one of the program's dialogs: frameless, window-modal over its parent window, drawn in the
// dialog style, deleted once closed, `width` px wide and titled `title` (shown by the content as it likes). When it
// closes, the focus goes back to the element that held it when this was called, if that is still shown.
void make_modal_dialog(QDialog& dialog, const QString& title, int width);

} // namespace corvel::dialogs
