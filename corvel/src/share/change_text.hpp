#pragma once

#include <corvel_core/share/diff.hpp>

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace corvel::share {

// The translated text of every pair whose count is not 0, in order, "%{count}" filled.
std::vector<QString> format_change_counts(std::initializer_list<std::pair<std::uint64_t, const char*>> pairs);

// What importing the group would change, as its import row says it: "No changes" when nothing is added, changed
// or removed; for a merged group "n new" or "n new, m already there"; else "n added, m changed, k removed" without
// the zero counts. A merged group with formations left out beyond the coordinate bound adds ", n left out beyond
// 10¹⁵ km". A group that was not compared with a file shows its counts text instead.
QString change_text(const corvel_core::ShareGroupDiff& diff);

} // namespace corvel::share
