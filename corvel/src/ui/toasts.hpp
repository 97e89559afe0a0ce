#pragma once

#include <QString>

class QWidget;

namespace corvel::ui {

// Shows an error toast in `window` after logging it with log_failure.
void toast_error(QWidget& window, const QString& title, const QString& message);

// A failure's message: the file or folder it concerns and the reason the library gave in the system's own words,
// as one line of plain text ("place: reason"); the toast elides a path too long for a line in its middle.
QString failure_text(const QString& place, const QString& reason);

// Logs "title: message" at ERROR under corvel::ui: for a failure told in its dialog instead of a toast.
void log_failure(const QString& title, const QString& message);

// Shows a toast without a kind (the usual outcome of an operation); nothing is logged.
void toast(QWidget& window, const QString& title, const QString& message);

// Shows a success toast; nothing is logged.
void toast_success(QWidget& window, const QString& title, const QString& message);

} // namespace corvel::ui
