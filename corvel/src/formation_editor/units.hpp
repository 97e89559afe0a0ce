#pragma once

#include "formation_editor/formation.hpp"

#include <corvel_core/sections/formations.hpp>

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

class QLineEdit;

namespace corvel::formation_editor {

inline constexpr double METRES_PER_KM = 1000.0;
inline constexpr double AU_KM = 149597870.7;
inline constexpr double METRES_PER_AU = 149597870700.0;
// format_distance writes AU from 0.01 AU on.
inline constexpr double AU_DISPLAY_THRESHOLD_KM = 1495978.707;

// A typed distance in km: spaces, commas and underscores dropped, case ignored, an optional unit at the end ("au",
// "km", "m"; none means km) after a decimal number (sign, fraction, exponent). Absent when the text is not such a
// number or the distance is not finite.
std::optional<double> parse_distance(const QString& text);

// Whether a coordinate in km lies within the file's coordinate bound (corvel_core::within_coordinate_bound), which
// also keeps every label of the 3-D view short.
bool within_coordinate_bound(double km);
// Whether every coordinate of every probe, in km, does.
bool within_coordinate_bound(const std::vector<Probe>& probes);

// A typed probe coordinate in km: a distance (parse_distance) within the coordinate bound.
std::optional<double> parse_coordinate(const QString& text);

// The input's text trimmed of white space as a plain decimal number (no separators, no unit); absent when it is not
// one or not finite.
std::optional<double> parse_number_input(const QLineEdit& input);
std::optional<double> parse_number_text(const QString& text);

// "1,234 km" (whole km, grouped by threes) below 0.01 AU, else "12.34 AU".
QString format_distance(double km);

// The text of a number for inputs and labels: whole values below 1e15 without decimals, others with at most three
// ("0.25", "32", "3.142"; "NaN", "inf", "-inf").
QString format_number(double value);

// The file's formations in editor units (km, AU), in the same order; names kept as stored, ids dropped, the metres
// kept beside as read.
std::vector<Formation> formations_from_stored(const std::vector<corvel_core::StoredFormation>& stored);

// A formation as it is written at `position`: the name trimmed, or "Formation <position + 1>" when nothing is
// left; metres (a value still as read keeps the metres it was read from); the id is the position.
corvel_core::StoredFormation formation_to_stored(const Formation& formation, std::size_t position);

} // namespace corvel::formation_editor
