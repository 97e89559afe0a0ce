/*
 * Turns a Unix time into an age in its largest whole unit, or into a local date string.
 */
#include "ui/relative_time.hpp"

#include "i18n/i18n.hpp"

#include <corvel_core/support/clock.hpp>

#include <QDateTime>

namespace corvel::ui {

QString relative_time(std::uint64_t unix_time)
{
    const auto now = corvel_core::unix_seconds(corvel_core::clock_now());
    // The subtraction is unsigned and would wrap for a future time, so such an age counts as 0.
    const auto age = now >= unix_time ? now - unix_time : 0;
    if (age < 60)
        return translate("time.justNow");
    // 3599 seconds still give 59 minutes; 3600 give 1 hour.
    if (age < 3600)
        return translate("time.minutesAgo", {{"n", QString::number(age / 60)}});
    if (age < 86400)
        return translate("time.hoursAgo", {{"n", QString::number(age / 3600)}});
    return translate("time.daysAgo", {{"n", QString::number(age / 86400)}});
}

QString date_time_text(std::uint64_t unix_time)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(unix_time)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace corvel::ui
