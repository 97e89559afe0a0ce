/*
 * Reads and replaces the clipboard's plain text; both calls need a running QGuiApplication.
 */
#include "desktop/clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace corvel::desktop {

QString clipboard_text()
{
    return QGuiApplication::clipboard()->text();
}

void put_on_clipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace corvel::desktop
