/*
 * Converts between what the user types, what the editor holds (km and AU) and what is stored
 * (metres). Typed text passes through one strict decimal parser, with distances first stripped of
 * separators and unit. Formations read from storage keep their original metres beside the
 * converted probes, and writing uses those again for values that have not changed, so a load and
 * save does not shift coordinates by rounding. The format functions only produce text for display
 * and inputs.
 */
#include "formation_editor/units.hpp"

#include <QLineEdit>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace corvel::formation_editor {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number: an optional sign, digits with at most one point (digits on at least one side), an optional
// exponent. Nothing else, so "inf", "nan" and hexadecimal forms are refused.
std::optional<double> parse_decimal(const QString& text)
{
    const auto bytes = text.toStdString();
    std::size_t at = 0;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
        ++at;
    // The number proper starts after the sign; from_chars is pointed here later.
    const auto number_start = at;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and a
    // lone sign fail.
    std::size_t digits = 0;
    while (at < bytes.size() && is_digit(bytes[at])) {
        ++at;
        ++digits;
    }
    if (at < bytes.size() && bytes[at] == '.') {
        ++at;
        while (at < bytes.size() && is_digit(bytes[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (at < bytes.size() && (bytes[at] == 'e' || bytes[at] == 'E')) {
        ++at;
        if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
            ++at;
        // An exponent mark needs at least one digit after it: "1e5" and "1e-5" pass, "1e" and
        // "1e+" do not.
        const auto exponent_start = at;
        while (at < bytes.size() && is_digit(bytes[at]))
            ++at;
        if (at == exponent_start)
            return std::nullopt;
    }
    if (at != bytes.size())
        return std::nullopt;
    double value = 0;
    // from_chars takes no '+'; the sign is applied afterwards.
    const auto* first = bytes.data() + number_start;
    const auto [end, error] = std::from_chars(first, bytes.data() + bytes.size(), value);
    // The scan has checked the form, so what fails here is mostly the size: "1e999" has a valid
    // form but lies outside the range of double.
    if (error != std::errc() || end != bytes.data() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    // Reading bytes[0] is fine because at least one digit was found, so the text is not empty.
    return bytes[0] == '-' ? -value : value;
}

std::optional<double> finite(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rounds to the nearest whole number, halves away from zero. Converting a double outside the
// integer's range is undefined behaviour, so NaN becomes 0 and values too large or too small stop
// at the limits.
std::int64_t saturating_round(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // The literal is not representable as a double and becomes 2^63, one more than the largest
    // integer. Hence >= and not >: a value equal to it must not reach the cast.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

QString grouped(std::int64_t value)
{
    // The magnitude as unsigned so the most negative value has one too.
    const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto digits = QString::number(magnitude);
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits left, itself
        // included. For 1234567 that is at i = 1 (six left) and i = 4 (three left), giving
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QLatin1Char(',');
        text += digits[i];
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

// `value` in metres, its unit being `factor` metres: the metres it was read from while it is still exactly what
// they read as, else its conversion.
double to_metres(double value, double factor, std::optional<double> read)
{
    // Dividing and multiplying again need not give back the same double, so the division is
    // repeated and compared instead. With 1234.5 m read and 1.2345 km still held, 1234.5 is
    // written; after an edit to 2 km, 2000 is. Comparing bits also tells -0 from 0 and lets a NaN
    // match itself, which == would not.
    return read && std::bit_cast<std::uint64_t>(*read / factor) == std::bit_cast<std::uint64_t>(value) ? *read
                                                                                                       : value * factor;
}

// The probe in metres; `read`, when given, is the one it was read from.
Probe probe_metres(const Probe& probe, const Probe* read)
{
    const auto read_value = [read](double Probe::*field) {
        return read != nullptr ? std::optional(read->*field) : std::nullopt;
    };
    return {to_metres(probe.x, METRES_PER_KM, read_value(&Probe::x)),
            to_metres(probe.y, METRES_PER_KM, read_value(&Probe::y)),
            to_metres(probe.z, METRES_PER_KM, read_value(&Probe::z)),
            to_metres(probe.range, METRES_PER_AU, read_value(&Probe::range))};
}

} // namespace

// "1,000 km" gives 1000, "500 m" gives 0.5 and "2au" gives 299195741.4. Separators are dropped
// wherever they stand, so their grouping is not checked.
std::optional<double> parse_distance(const QString& text)
{
    QString compact;
    for (const auto c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char(',') && c != QLatin1Char('_'))
            compact += c;
    compact = compact.toLower();
    double factor = 1.0;
    // "km" has to be tried before "m": "5km" also ends in "m", and cutting only that would leave
    // "5k", which does not parse.
    if (compact.endsWith(QStringLiteral("au"))) {
        compact.chop(2);
        factor = AU_KM;
    }
    else if (compact.endsWith(QStringLiteral("km"))) {
        compact.chop(2);
    }
    else if (compact.endsWith(QLatin1Char('m'))) {
        compact.chop(1);
        factor = 0.001;
    }
    const auto number = parse_decimal(compact);
    if (!number)
        return std::nullopt;
    // A finite number can still overflow through its unit, as "1e308au" does, so the product is
    // checked again.
    return finite(*number * factor);
}

bool within_coordinate_bound(double km)
{
    return corvel_core::within_coordinate_bound(km * METRES_PER_KM);
}

// True for an empty list, as there is no coordinate to break the bound.
bool within_coordinate_bound(const std::vector<Probe>& probes)
{
    return std::all_of(probes.begin(), probes.end(), [](const Probe& probe) {
        return within_coordinate_bound(probe.x) && within_coordinate_bound(probe.y) && within_coordinate_bound(probe.z);
    });
}

std::optional<double> parse_coordinate(const QString& text)
{
    const auto km = parse_distance(text);
    if (!km || !within_coordinate_bound(*km))
        return std::nullopt;
    return km;
}

std::optional<double> parse_number_text(const QString& text)
{
    return parse_decimal(text.trimmed());
}

std::optional<double> parse_number_input(const QLineEdit& input)
{
    return parse_number_text(input.text());
}

QString format_distance(double km)
{
    if (km >= AU_DISPLAY_THRESHOLD_KM)
        return QString::number(km / AU_KM, 'f', 2) + QStringLiteral(" AU");
    return grouped(saturating_round(km)) + QStringLiteral(" km");
}

QString format_number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The limit of 1e15 keeps the cast well inside the integer's range. Negative zero comes out as
    // "0" this way.
    if (std::abs(value) < 1e15 && value - std::trunc(value) == 0)
        return QString::number(static_cast<std::int64_t>(value));
    // Three decimals, then the trailing zeros go, then a bare point: 0.25 passes "0.250" to
    // "0.25", and 2.0001 passes "2.000" and "2." to "2". The point stops the first loop, so zeros
    // of the whole part stay.
    auto text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::vector<Formation> formations_from_stored(const std::vector<corvel_core::StoredFormation>& stored)
{
    std::vector<Formation> formations;
    formations.reserve(stored.size());
    for (const auto& entry : stored) {
        // The third member keeps the stored metres in the same order as the probes, which is how
        // formation_to_stored pairs them again.
        Formation formation{entry.name, {}, entry.probes};
        formation.probes.reserve(entry.probes.size());
        for (const auto& probe : entry.probes)
            formation.probes.push_back({probe.x / METRES_PER_KM, probe.y / METRES_PER_KM, probe.z / METRES_PER_KM,
                                        probe.range / METRES_PER_AU});
        formations.push_back(std::move(formation));
    }
    return formations;
}

corvel_core::StoredFormation formation_to_stored(const Formation& formation, std::size_t position)
{
    auto name = QString::fromStdString(formation.name).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Formation %1").arg(position + 1);
    corvel_core::StoredFormation stored{name.toStdString(), {}, static_cast<std::int64_t>(position)};
    stored.probes.reserve(formation.probes.size());
    // Pairs by place. Probes past the end of the metres read have no original and are converted;
    // where places have shifted, the bit test in to_metres decides whether the metres still fit
    // the value.
    for (std::size_t place = 0; place < formation.probes.size(); ++place)
        stored.probes.push_back(probe_metres(
            formation.probes[place], place < formation.read_metres.size() ? &formation.read_metres[place] : nullptr));
    return stored;
}

} // namespace corvel::formation_editor
