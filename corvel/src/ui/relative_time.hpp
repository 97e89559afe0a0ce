#pragma once

#include <QString>

#include <cstdint>

namespace corvel::ui {

// The age of a Unix time as a short translated text: "just now" under a minute (also for times in the future),
// else whole minutes, hours or days ("%{n}m ago"), rounded down. Reads the library clock.
QString relative_time(std::uint64_t unix_time);

// A Unix time as the local date and time to the minute, "2025-06-15 14:06": the same in every language, and unlike
// relative_time different for backups made an hour apart a day ago.
QString date_time_text(std::uint64_t unix_time);

} // namespace corvel::ui
