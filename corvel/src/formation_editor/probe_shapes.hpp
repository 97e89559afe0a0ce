#pragma once

#include "formation_editor/formation.hpp"

#include <array>
#include <vector>

// The geometry behind the inspector's Pattern, Balance, Fill and Transform tools: pure functions on a formation's
// probes (km, AU), so the editor only wraps them in an undo step.
namespace corvel::formation_editor {

// A kilometre value rounded to the metre, halves away from zero; may give a negative zero.
double round_to_metre(double km);

// The two axes across `axis`: (axis + 1) mod 3 and (axis + 2) mod 3.
Axis first_cross_axis(Axis axis);
Axis second_cross_axis(Axis axis);

// The eight probes of a pattern about `axis` with spread `spread` km, each with scan range `range` AU; every
// coordinate is rounded to the metre.
std::vector<Probe> pattern_probes(PatternKind kind, double spread, Axis axis, double range);

// The probes' mean position (x, y, z), km; the origin without probes.
std::array<double, 3> mean_position(const std::vector<Probe>& probes);

// The distance of the probes' mean position from the origin, km; 0 without probes.
double centroid_distance(const std::vector<Probe>& probes);

// The game re-centres a launched formation on its mean position: off-centre from half a kilometre on (a distance
// that is not a number counts as off-centre too).
bool is_off_centre(const std::vector<Probe>& probes);

// Brings the mean position onto the origin with one counterweight probe: appended (with the first probe's range)
// while there is room, else the last probe moved. Leaves balanced formations alone.
void balance_probes(std::vector<Probe>& probes);

// Appends probes at the origin up to eight, with the first probe's range (32 AU when there is none).
void fill_probes(std::vector<Probe>& probes);

// Multiplies every coordinate by `factor`; a negative factor divides by its size, 0 changes nothing.
void scale_probes(std::vector<Probe>& probes, double factor);

// Turns every probe by `degrees` about `axis` (+first cross axis toward +second), new values rounded to the metre;
// whole turns change nothing.
void rotate_probes(std::vector<Probe>& probes, double degrees, Axis axis);

// Negates every probe's coordinate on `axis`.
void mirror_probes(std::vector<Probe>& probes, Axis axis);

// Moves every probe by `distance` km along `axis` times `sign`; all coordinates are then rounded to the metre.
void move_probes(std::vector<Probe>& probes, double distance, double sign, Axis axis);

} // namespace corvel::formation_editor
