#include "support/json_file.hpp"

#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/support/platform.hpp>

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
    return write_file(path, value.dump(2, ' ', false, Json::error_handler_t::replace));
}

} // namespace corvel_core
