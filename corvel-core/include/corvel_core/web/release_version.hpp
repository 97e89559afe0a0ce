#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvel_core {

// The numbers of the '.'-separated parts of a version text that are unsigned 32-bit decimals (optional '+',
// digits), in order; other parts are skipped. "1.x.3" gives [1, 3]; "" gives [].
std::vector<std::uint32_t> version_numbers(std::string_view text);

struct VersionParts {
    std::vector<std::uint32_t> core;
    std::optional<std::vector<std::uint32_t>> prerelease; // present whenever the text holds a '-'
};

// Splits at the first '-': the numbers of the core before it and of the pre-release part after it.
VersionParts version_split_prerelease(std::string_view text);

// True when `candidate` is strictly newer than `reference`: cores compared by number (missing positions are 0),
// then a version without a pre-release part beats one with it, then the pre-release numbers decide.
bool compare_versions(std::string_view candidate, std::string_view reference);

// The version text with every leading 'v' removed ("vv1.2" gives "1.2"; 'V' stays).
std::string_view without_leading_v(std::string_view version);

} // namespace corvel_core
