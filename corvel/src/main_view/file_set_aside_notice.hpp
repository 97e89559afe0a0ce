#pragma once

#include <QString>
#include <QWidget>

namespace corvel::main_window {

// Tells the user that one of Corvel's own files (settings.json, aliases.json) did not parse and was kept under
// `path` before a new one was written: an error toast, logged with it.
void show_file_set_aside(QWidget& window, const QString& path);

} // namespace corvel::main_window
