/*
 * Reads the toasts a window shows back from its widget tree by object name, as plain values; the
 * last-toast lookup and the bounded wait both build on that one scan.
 */
#include "corvel/tests/testing/shown_toasts.hpp"

#include <QFrame>
#include <QLabel>
#include <QTest>

namespace corvel::testing {

namespace {

QString label_text(const QFrame& toast, const char* name)
{
    const auto* label = toast.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
}

} // namespace

std::vector<ShownToast> shown_toasts(const QWidget& window)
{
    std::vector<ShownToast> toasts;
    for (const auto* toast : window.findChildren<QFrame*>(QStringLiteral("toast"))) {
        // isHidden reads the toast's own state, so one whose window is not visible yet still
        // counts.
        if (toast->isHidden())
            continue;
        // The whole message, which the label holds as its tooltip: it shows a word too long for a line elided.
        const auto* message = toast->findChild<QLabel*>(QStringLiteral("toast-message"));
        toasts.push_back({toast->property("kind").toString(), label_text(*toast, "toast-title"),
                          message != nullptr ? message->toolTip() : QString()});
    }
    return toasts;
}

ShownToast last_toast(const QWidget& window)
{
    auto toasts = shown_toasts(window);
    // Last in findChildren order; with no toast, all texts are empty.
    return toasts.empty() ? ShownToast{} : std::move(toasts.back());
}

bool wait_for_toasts(const QWidget& window, std::size_t count)
{
    // Each poll scans again, so toasts hidden meanwhile drop out; more than `count` also passes.
    return QTest::qWaitFor([&] { return shown_toasts(window).size() >= count; }, 10000);
}

// GoogleTest finds this by argument-dependent lookup when an assertion fails.
void PrintTo(const ShownToast& toast, std::ostream* out)
{
    *out << toast.kind.toStdString() << ": " << toast.title.toStdString() << " / " << toast.message.toStdString();
}

} // namespace corvel::testing
