/*
 * Parses a directive string into an optional default level and a list of path rules, then finds a
 * target's level by scanning the rules for the longest path that covers it. For
 * "warn,corvel=info", "corvel::ui" gets info from the rule and "other" gets the default, warn.
 */
#include "logging/log_filter.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace corvel::logging {
namespace {

std::string_view trimmed(std::string_view text)
{
    // The cast matters: std::isspace is undefined for negative values, which a plain char can
    // hold.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0)
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
        text.remove_suffix(1);
    return text;
}

// Ignores case. An unknown name gives nullopt, which parse reads in two ways: a bare word becomes
// a module path, while after "=" it discards the directive.
std::optional<spdlog::level::level_enum> level_named(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, spdlog::level::level_enum>, 6> names{{
        {"error", spdlog::level::err},
        {"warn", spdlog::level::warn},
        {"info", spdlog::level::info},
        {"debug", spdlog::level::debug},
        {"trace", spdlog::level::trace},
        {"off", spdlog::level::off},
    }};
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [text, level] : names)
        if (lower == text)
            return level;
    return std::nullopt;
}

bool covers(std::string_view path, std::string_view target)
{
    return target == path || (target.starts_with(path) && target.substr(path.size()).starts_with("::"));
}

} // namespace

LogFilter LogFilter::parse(std::string_view directives)
{
    LogFilter filter;
    bool any = false;
    while (!directives.empty()) {
        const auto comma = directives.find(',');
        const auto directive = trimmed(directives.substr(0, comma));
        // The last directive needs its own case: npos + 1 wraps to 0, so the loop would parse the
        // same text forever.
        directives = comma == std::string_view::npos ? std::string_view{} : directives.substr(comma + 1);
        if (directive.empty())
            continue;
        const auto equals = directive.find('=');
        if (equals == std::string_view::npos) {
            if (const auto level = level_named(directive)) {
                filter.default_level_ = level;
            }
            else {
                // A bare module path turns on everything of that module.
                filter.directives_.push_back({std::string(directive), spdlog::level::trace});
            }
            any = true;
            continue;
        }
        const auto level = level_named(trimmed(directive.substr(equals + 1)));
        // `any` stays as it was, so "corvel=loud" on its own ends with errors only.
        if (!level)
            continue;
        filter.directives_.push_back({std::string(trimmed(directive.substr(0, equals))), *level});
        any = true;
    }
    if (!any)
        filter.default_level_ = spdlog::level::err;
    return filter;
}

spdlog::level::level_enum LogFilter::level_for(std::string_view target) const
{
    const Directive* best = nullptr;
    // With >=, the later of two equal paths wins: "corvel=info,corvel=debug" gives debug.
    for (const auto& directive : directives_)
        if (covers(directive.path, target) && (best == nullptr || directive.path.size() >= best->path.size()))
            best = &directive;
    if (best != nullptr)
        return best->level;
    return default_level_.value_or(spdlog::level::off);
}

} // namespace corvel::logging
