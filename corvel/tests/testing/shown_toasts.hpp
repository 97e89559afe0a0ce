#pragma once

#include <QString>

#include <ostream>
#include <utility>
#include <vector>

class QWidget;

namespace corvel::testing {

// One toast as a window shows it.
struct ShownToast {
    QString kind; // "plain", "success" or "error"
    QString title;
    QString message;
    bool operator==(const ShownToast&) const = default;

    std::pair<QString, QString> texts() const { return {title, message}; }
    // "title / message", as the tests that compare whole lines write them.
    QString line() const { return title + QStringLiteral(" / ") + message; }
};

// The toasts `window` shows now, oldest first (a toast that timed out is hidden until it is deleted).
std::vector<ShownToast> shown_toasts(const QWidget& window);

// The newest toast `window` shows; empty texts when none is shown.
ShownToast last_toast(const QWidget& window);

// Waits (up to 10 s) until `window` shows at least `count` toasts; false when it did not.
bool wait_for_toasts(const QWidget& window, std::size_t count);

// GoogleTest prints a toast as its three texts.
void PrintTo(const ShownToast& toast, std::ostream* out);

} // namespace corvel::testing
