/*
 * Computes probe positions for patterns and changes whole probe lists in place, without touching
 * any state besides its arguments. Shapes and rotations are written for a chosen axis and the two
 * axes that follow it in cyclic order, so one formula serves all three axes. The centring
 * functions build on each other: mean_position feeds centroid_distance, which feeds is_off_centre,
 * which decides whether balance_probes does anything. Patterns, rotation, moves and counterweights
 * round to the metre, while scaling and mirroring do not round.
 */
#include "formation_editor/probe_shapes.hpp"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace corvel::formation_editor {
namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double INVERSE_SQRT_3 = 0.5773502691896258;
constexpr double OFF_CENTRE_KM = 0.5;

Axis axis_at(int index)
{
    return static_cast<Axis>(index % 3);
}

// A probe with `range` holding the given (unrounded) values on their axes, 0 elsewhere.
Probe probe_at(double range, std::initializer_list<std::pair<Axis, double>> values)
{
    Probe probe{0, 0, 0, range};
    for (const auto& [axis, value] : values)
        coordinate(probe, axis) = round_to_metre(value);
    return probe;
}

} // namespace

double round_to_metre(double km)
{
    return std::round(km * 1000.0) / 1000.0;
}

Axis first_cross_axis(Axis axis)
{
    return axis_at(static_cast<int>(axis) + 1);
}
Axis second_cross_axis(Axis axis)
{
    return axis_at(static_cast<int>(axis) + 2);
}

std::vector<Probe> pattern_probes(PatternKind kind, double spread, Axis axis, double range)
{
    const Axis b = axis;
    const Axis u = first_cross_axis(axis);
    const Axis v = second_cross_axis(axis);
    const double s = spread;
    std::vector<Probe> probes;
    probes.reserve(MAX_PROBES);
    for (int k = 0; k < static_cast<int>(MAX_PROBES); ++k) {
        switch (kind) {
        case PatternKind::Pinpoint: {
            // Pairs on u, on v, then two pairs on the pattern axis; the outer pair is rounded from 2s itself.
            static constexpr std::array<std::pair<int, double>, 8> PLACES{
                {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}, {2, 2}, {2, -2}}};
            // With a spread of 500 the probes sit at ±500 on u, ±500 on v, then ±500 and ±1000 on
            // the pattern axis.
            const auto [which, factor] = PLACES[static_cast<std::size_t>(k)];
            const Axis on = which == 0 ? u : which == 1 ? v : b;
            probes.push_back(probe_at(range, {{on, factor * s}}));
            break;
        }
        case PatternKind::Ring: {
            const double angle = k * (std::numbers::pi / 4.0);
            probes.push_back(probe_at(range, {{u, s * std::cos(angle)}, {v, s * std::sin(angle)}}));
            break;
        }
        case PatternKind::Line:
            // Offsets run from -3.5 to 3.5 spreads, so neighbours are one spread apart and the
            // line is centred: 500 gives -1750 to 1750 km.
            probes.push_back(probe_at(range, {{b, (k - 3.5) * s}}));
            break;
        case PatternKind::Sphere: {
            // The three bits of k pick the signs, giving the eight corners of a cube. Each
            // coordinate has the size s / √3, which puts each corner at distance s from the
            // origin. For example, k = 5 is binary 101: +u, -v, +b.
            const auto corner = [&](int bit) {
                return ((k >> bit) & 1) != 0 ? INVERSE_SQRT_3 * s : -INVERSE_SQRT_3 * s;
            };
            probes.push_back(probe_at(range, {{u, corner(2)}, {v, corner(1)}, {b, corner(0)}}));
            break;
        }
        }
    }
    return probes;
}

std::array<double, 3> mean_position(const std::vector<Probe>& probes)
{
    if (probes.empty())
        return {0, 0, 0};
    double x = 0, y = 0, z = 0;
    for (const auto& probe : probes) {
        x += probe.x;
        y += probe.y;
        z += probe.z;
    }
    const auto n = static_cast<double>(probes.size());
    return {x / n, y / n, z / n};
}

double centroid_distance(const std::vector<Probe>& probes)
{
    const auto [x, y, z] = mean_position(probes);
    return std::sqrt(x * x + y * y + z * z);
}

bool is_off_centre(const std::vector<Probe>& probes)
{
    // The comparison is negated rather than written as >= because a NaN distance makes < false,
    // and so ends up as off-centre.
    return !probes.empty() && !(centroid_distance(probes) < OFF_CENTRE_KM);
}

void balance_probes(std::vector<Probe>& probes)
{
    if (!is_off_centre(probes))
        return;
    const bool full = probes.size() >= MAX_PROBES;
    // When the list is full the last probe is replaced, so its old position must stay out of the
    // sum.
    const std::size_t summed = full ? probes.size() - 1 : probes.size();
    double x = 0, y = 0, z = 0;
    for (std::size_t i = 0; i < summed; ++i) {
        x += probes[i].x;
        y += probes[i].y;
        z += probes[i].z;
    }
    // The negated sum, not the negated mean, cancels the others: probes at x = 100 and 300 need
    // -400, and (100 + 300 - 400) / 3 = 0.
    const Probe counterweight{round_to_metre(-x), round_to_metre(-y), round_to_metre(-z),
                              full ? probes.back().range : probes.front().range};
    if (full)
        probes.back() = counterweight;
    else
        probes.push_back(counterweight);
}

void fill_probes(std::vector<Probe>& probes)
{
    const double range = probes.empty() ? 32.0 : probes.front().range;
    while (probes.size() < MAX_PROBES)
        probes.push_back({0, 0, 0, range});
}

void scale_probes(std::vector<Probe>& probes, double factor)
{
    if (factor == 0 || !std::isfinite(factor))
        return;
    // A factor of -2 becomes 0.5, so 500 km turns into 250; f is never negative, so scaling cannot
    // mirror the probes.
    const double f = factor < 0 ? 1.0 / std::abs(factor) : factor;
    for (auto& probe : probes) {
        probe.x *= f;
        probe.y *= f;
        probe.z *= f;
    }
}

void rotate_probes(std::vector<Probe>& probes, double degrees, Axis axis)
{
    // Returning early on 0, 360 or -720 also skips the rounding, so unrounded coordinates stay
    // exactly as they are.
    if (!std::isfinite(degrees) || std::fmod(degrees, 360.0) == 0)
        return;
    const double theta = degrees * DEGREES_TO_RADIANS;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const Axis p = first_cross_axis(axis);
    const Axis q = second_cross_axis(axis);
    for (auto& probe : probes) {
        // Both old values are read first, since the second assignment needs old_p after the first
        // has overwritten it.
        const double old_p = coordinate(probe, p);
        const double old_q = coordinate(probe, q);
        coordinate(probe, p) = round_to_metre(c * old_p - s * old_q);
        coordinate(probe, q) = round_to_metre(s * old_p + c * old_q);
    }
}

void mirror_probes(std::vector<Probe>& probes, Axis axis)
{
    for (auto& probe : probes)
        coordinate(probe, axis) = -coordinate(probe, axis);
}

void move_probes(std::vector<Probe>& probes, double distance, double sign, Axis axis)
{
    for (auto& probe : probes)
        for (const Axis each : {Axis::X, Axis::Y, Axis::Z}) {
            auto& value = coordinate(probe, each);
            value = round_to_metre(value + (each == axis ? distance * sign : 0.0));
        }
}

} // namespace corvel::formation_editor
