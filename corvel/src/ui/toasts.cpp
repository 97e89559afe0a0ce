/*
 * Gives the rest of the program one call per kind of toast, each passed to the layer of the
 * window's top-level widget. Only errors are also logged, through log_failure, which callers can
 * use without a toast.
 */
#include "ui/toasts.hpp"

#include "i18n/i18n.hpp"
#include "logging/logging.hpp"
#include "ui/toast_layer.hpp"

namespace corvel::ui {

void toast_error(QWidget& window, const QString& title, const QString& message)
{
    log_failure(title, message);
    ToastLayer::of(window).push(ToastKind::Error, title, message);
}

QString failure_text(const QString& place, const QString& reason)
{
    return translate("toast.failureAt", {{"place", place}, {"reason", reason}});
}

void log_failure(const QString& title, const QString& message)
{
    // The texts are arguments, not the format, so braces in them are printed as they stand.
    logging::logger(logging::UI_TARGET)->error("{}: {}", title.toStdString(), message.toStdString());
}

void toast(QWidget& window, const QString& title, const QString& message)
{
    ToastLayer::of(window).push(ToastKind::Plain, title, message);
}

void toast_success(QWidget& window, const QString& title, const QString& message)
{
    ToastLayer::of(window).push(ToastKind::Success, title, message);
}

} // namespace corvel::ui
