/*
 * Compares dotted version texts by their numbers. version_split_prerelease cuts a text at its
 * first dash and version_numbers reads each side; compare_versions then weighs the core lists and
 * looks at the prerelease lists only when the cores are equal.
 */
#include <corvel_core/web/release_version.hpp>

#include <algorithm>
#include <limits>

namespace corvel_core {

namespace {

std::optional<std::uint32_t> parse_u32(std::string_view part)
{
    // One plus sign is accepted, so "+5" reads as 5, while "+" alone leaves nothing and gives no
    // number.
    if (part.starts_with('+')) {
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Before each step the value fits 32 bits, so ten times it plus a digit cannot overflow 64
        // bits.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// -1, 0 or 1 as `a` is below, equal to or above `b`, a missing position counting as 0.
int compare_number_lists(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::uint32_t left = i < a.size() ? a[i] : 0;
        const std::uint32_t right = i < b.size() ? b[i] : 0;
        if (left != right) {
            return left > right ? 1 : -1;
        }
    }
    return 0;
}

} // namespace

std::vector<std::uint32_t> version_numbers(std::string_view text)
{
    std::vector<std::uint32_t> numbers;
    while (true) {
        const auto dot = text.find('.');
        // A part that is no number is dropped rather than counted as 0: "1.x.3" gives {1, 3}.
        if (const auto number = parse_u32(text.substr(0, dot))) {
            numbers.push_back(*number);
        }
        if (dot == std::string_view::npos) {
            return numbers;
        }
        text.remove_prefix(dot + 1);
    }
}

VersionParts version_split_prerelease(std::string_view text)
{
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        return {version_numbers(text), std::nullopt};
    }
    // "1.2.0-beta.3" gives the core {1, 2, 0} and the prerelease {3}.
    return {version_numbers(text.substr(0, dash)), version_numbers(text.substr(dash + 1))};
}

bool compare_versions(std::string_view candidate, std::string_view reference)
{
    const auto a = version_split_prerelease(candidate);
    const auto b = version_split_prerelease(reference);
    if (const int core = compare_number_lists(a.core, b.core); core != 0) {
        return core > 0;
    }
    // With equal cores a full release is above its prereleases: 1.2.0 beats 1.2.0-beta.3. Two full
    // releases of equal core give false, as neither is newer.
    if (!a.prerelease || !b.prerelease) {
        return !a.prerelease && b.prerelease;
    }
    return compare_number_lists(*a.prerelease, *b.prerelease) > 0;
}

std::string_view without_leading_v(std::string_view version)
{
    // Strips every leading v, and a text of nothing else becomes empty. The result is a view into
    // the argument and must not outlive it.
    const auto first = version.find_first_not_of('v');
    return first == std::string_view::npos ? std::string_view{} : version.substr(first);
}

} // namespace corvel_core
