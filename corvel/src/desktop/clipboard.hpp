#pragma once

#include <QString>

// The system clipboard's one plain-text entry.
namespace corvel::desktop {

// The clipboard's text; empty when it holds none.
QString clipboard_text();

void put_on_clipboard(const QString& text);

} // namespace corvel::desktop
