#include "support/json_file.hpp"

#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "support/staged_file.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

namespace corvel_core {
namespace {

constexpr int max_nesting = 512;

} // namespace

std::optional<Json> parse_json_object(std::string_view text, std::initializer_list<std::string_view> unique_keys_of)
{
    // The parser would skip a byte-order mark silently; our own files never start with one.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;
    bool refused = false;
    std::set<std::string, std::less<>> seen;
    const auto watch_keys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        // Writing such a tree back would recurse once per level; no file of ours nests anywhere near this deep.
        if (depth > max_nesting)
            refused = true;
        if (event == Json::parse_event_t::key && depth == 1) {
            const auto& name = parsed.get_ref<const std::string&>();
            if (std::ranges::find(unique_keys_of, std::string_view(name)) != unique_keys_of.end() &&
                !seen.insert(name).second)
                refused = true;
        }
        return true;
    };
    Json value = Json::parse(text.begin(), text.end(), watch_keys, /*allow_exceptions=*/false);
    if (value.is_discarded() || !value.is_object() || refused)
        return std::nullopt;
    return value;
}

Result<void> write_pretty_json(const Json& value, const std::filesystem::path& path)
{
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return std::unexpected(platform::error_text(error));
    }
    // Ill-formed UTF-8 in a text is written as U+FFFD rather than failing the whole file.
    return write_file_atomically(path, value.dump(2, ' ', false, Json::error_handler_t::replace));
}

Result<std::optional<std::filesystem::path>>
set_aside_if_unparsable(const std::filesystem::path& path, const std::function<bool(std::string_view)>& parses)
{
    const auto text = read_file(path);
    // A file that cannot be read at all read as the defaults too, and would be replaced just the same.
    std::error_code error;
    if (text ? parses(*text) : !std::filesystem::is_regular_file(path, error))
        return std::optional<std::filesystem::path>();
    const std::string stem = ".broken-" + std::to_string(unix_seconds(clock_now()));
    for (int taken = 1;; ++taken) {
        std::filesystem::path aside = path;
        aside += taken == 1 ? stem : stem + "-" + std::to_string(taken);
        auto moved = platform::move_file_unless_taken(path, aside);
        if (!moved)
            return std::unexpected(std::move(moved.error()));
        if (*moved)
            return std::optional<std::filesystem::path>(std::move(aside));
    }
}

} // namespace corvel_core
