#pragma once

#include <QString>

class QWidget;

namespace corvel::ui {

// Shows an error toast in `window` after logging it with log_failure.
void toast_error(QWidget& window, const QString& title, const QString& message);

// Logs "title: message" at ERROR under corvel::ui: for a failure told in its dialog instead of a toast.
void log_failure(const QString& title, const QString& message);

// Shows a toast without a kind (the usual outcome of an operation); nothing is logged.
void toast(QWidget& window, const QString& title, const QString& message);

// Shows a success toast; nothing is logged.
void toast_success(QWidget& window, const QString& title, const QString& message);

} // namespace corvel::ui
