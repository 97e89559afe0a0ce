/*
 * Converts between the window settings of a file and a list of window entries. The file keeps one
 * dict per property, each keyed by window id; reading merges them into one entry per window, and
 * writing spreads the entries over the dicts again. Writing edits copies of the stored dicts and
 * replaces only those whose content changed, so windows that are not in the given list keep their
 * values. Two tables of flags drive both directions.
 */
#include <corvel_core/sections/window_layout.hpp>

#include <corvel_core/settings/backups.hpp>

#include "sections/section_writer.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace corvel_core {

namespace {

constexpr std::string_view windows_key = "bytes:windows";
constexpr std::string_view geometry_key = "bytes:windowSizesAndPositions_1";
constexpr std::string_view stacks_key = "bytes:stacksWindows";

// Ties a list's key to the entry member it fills. read_windows and store_windows both loop over
// the table, so a new row is read and written without further code.
struct FlagList {
    std::string_view key;
    bool WindowEntry::*flag;
};
constexpr std::array<FlagList, 3> plain_flags{{{"bytes:openWindows", &WindowEntry::open},
                                               {"bytes:lockedWindows", &WindowEntry::locked},
                                               {"bytes:minimizedWindows", &WindowEntry::minimized}}};

// As FlagList, for flags where "not stated" differs from false and has to survive reading and
// writing.
struct OptionalFlagList {
    std::string_view key;
    std::optional<bool> WindowEntry::*flag;
};
constexpr std::array<OptionalFlagList, 2> optional_flags{
    {{"bytes:compactWindows", &WindowEntry::compact},
     {"bytes:isLightBackgroundWindows", &WindowEntry::light_background}}};

// The setting stored under `key` of a section (element 1 of its tuple), or null.
const Json* setting(const Json* section, std::string_view key)
{
    // A null section is allowed, so the result of find_ui_section can be passed in unchecked.
    const Json* entry = section ? find_member(*section, key) : nullptr;
    return entry ? tuple_value(*entry) : nullptr;
}

const Json* setting_object(const Json* section, std::string_view key)
{
    const Json* value = setting(section, key);
    return value && keelcodec::is_dict_form(*value) ? value : nullptr;
}

// Equality of tree values as the file sees them: an integer never equals a float, member order does not matter.
bool same_value(const Json& a, const Json& b)
{
    // Needed because the JSON library's own comparison takes 1 and 1.0 as equal, which would hide
    // a change of type from rewrite_list.
    if (a.is_number_float() != b.is_number_float())
        return false;
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size())
            return false;
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !same_value(value, *other))
                return false;
        }
        return true;
    }
    // Goes through same_value for each element, so the rule on floats holds at every depth.
    if (a.is_array() && b.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_value);
    return a == b;
}

// The first four numbers are required, the two screen sizes are not: [10, 20, 300, 400] is
// accepted with a screen of 0 by 0. With fewer than four, or another kind among them, the position
// fields are left untouched.
void read_geometry(WindowEntry& window, const Json& value)
{
    const Json* numbers = find_member(value, "tuple");
    window.has_geometry =
        numbers && numbers->is_array() && numbers->size() >= 4 &&
        std::all_of(numbers->begin(), numbers->begin() + 4, [](const Json& n) { return n.is_number(); });
    if (!window.has_geometry)
        return;
    const auto element = [&](std::size_t i) {
        return i < numbers->size() ? value_as_integer((*numbers)[i]).value_or(0) : 0;
    };
    window.x = element(0);
    window.y = element(1);
    window.width = element(2);
    window.height = element(3);
    window.screen_w = element(4);
    window.screen_h = element(5);
}

std::vector<WindowEntry> read_windows(const Json& windows)
{
    // One entry per id, whichever list names it first. The map also settles the order of the
    // result, which is sorted by id.
    std::map<std::string, WindowEntry> found;
    const auto window = [&](const std::string& key) -> WindowEntry& {
        auto [at, added] = found.try_emplace(key);
        if (added)
            at->second.id = key;
        return at->second;
    };
    if (const Json* geometry = setting_object(&windows, geometry_key))
        for (const auto& [key, value] : geometry->items())
            read_geometry(window(key), value);
    // A value that is not a boolean reads as false, yet still makes the window known.
    for (const auto& [list_key, flag] : plain_flags)
        if (const Json* list = setting_object(&windows, list_key))
            for (const auto& [key, value] : list->items())
                window(key).*flag = value.is_boolean() && value.get<bool>();
    // Here a value that is not a boolean reads as not stated.
    for (const auto& [list_key, flag] : optional_flags)
        if (const Json* list = setting_object(&windows, list_key))
            for (const auto& [key, value] : list->items())
                window(key).*flag = value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
    if (const Json* stacks = setting_object(&windows, stacks_key))
        for (const auto& [key, value] : stacks->items())
            if (value.is_string())
                window(key).stack = value.get<std::string>();

    std::vector<WindowEntry> listed;
    listed.reserve(found.size());
    for (auto& [key, entry] : found)
        listed.push_back(std::move(entry));
    return listed;
}

// Applies `update` to a copy of the list stored under `key` and stores the copy, restamped, only when it differs.
template <class Update>
void rewrite_list(Json& windows, std::string_view key, const std::string& timestamp, Update update)
{
    // A missing list, or one that is not a dict, starts out empty; if `update` adds nothing, it is
    // not stored and the file keeps what it had.
    const Json* stored = setting_object(&windows, key);
    const Json old = stored ? *stored : Json::object();
    Json changed = old;
    update(old, changed);
    if (!same_value(changed, old))
        windows[std::string(key)] = Json{{"tuple", Json::array({timestamp, std::move(changed)})}};
}

} // namespace

// Rounds to the nearest integer and clamps to the int64 range: 2.5 gives 3, -2.5 gives -3 and 1e30
// gives the maximum. Only a value that is not a number gives no result.
std::optional<std::int64_t> value_as_integer(const Json& value)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Comes before the general integer test, which is true for unsigned values as well and would
    // let large ones wrap.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(max) ? max : value.get<std::int64_t>();
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (!value.is_number_float())
        return std::nullopt;
    const double rounded = std::round(value.get<double>()); // halves away from zero
    if (std::isnan(rounded))
        return 0;
    // The int64 maximum has no exact double, so the test is against 2^63, the first value too
    // large. The minimum is exact, hence the plain less-than below. A cast from outside these
    // limits would be undefined.
    if (rounded >= 9223372036854775808.0)
        return max;
    if (rounded < -9223372036854775808.0)
        return min;
    return static_cast<std::int64_t>(rounded);
}

// Whatever is missing or of the wrong kind leaves the default of WindowLayout in place, so this
// has no error to report.
WindowLayout window_layout_of(const Json& root)
{
    WindowLayout layout;
    if (!keelcodec::is_dict_form(root))
        return layout;
    const Json* ui = find_ui_section(root);
    if (const Json* compact = setting(ui, "bytes:window_compact_mode_default"); compact && compact->is_boolean())
        layout.compact_default = compact->get<bool>();
    if (const Json* windows = find_object(root, windows_key))
        layout.windows = read_windows(*windows);
    // Compared after rounding, so a stored 6.0 matches as well as 6.
    if (const Json* align = setting(ui, "bytes:neocomAlign"); align && align->is_number())
        layout.neocom_right = value_as_integer(*align) == 6;
    if (const Json* width = setting(ui, "bytes:neocomWidth"))
        if (const auto pixels = value_as_integer(*width))
            layout.neocom_width = *pixels;
    return layout;
}

Result<WindowLayout> read_window_layout(const std::filesystem::path& path)
{
    const auto document = decode_settings_file(path);
    if (!document)
        return std::unexpected(document.error());
    return window_layout_of(document->root);
}

namespace {

// The returned function refers to `entries` and does not copy them, so the vector must outlive it.
// Both callers use it within the same call.
TreeChange store_windows(const std::vector<WindowEntry>& entries)
{
    return [&entries](Json& root) -> Result<void> {
        auto section = section_object(root, windows_key, settings_errors::windows_structure);
        if (!section)
            return std::unexpected(section.error());
        Json& windows = **section;
        // Taken once, so all lists changed by one save carry the same time.
        const std::string timestamp = entry_timestamp();

        rewrite_list(windows, geometry_key, timestamp, [&](const Json&, Json& list) {
            for (const auto& e : entries)
                if (e.has_geometry)
                    list[e.id] = Json{{"tuple", Json::array({e.x, e.y, e.width, e.height, e.screen_w, e.screen_h})}};
        });
        for (const auto& [key, flag] : plain_flags)
            rewrite_list(windows, key, timestamp, [&](const Json& old, Json& list) {
                // A window the list never named is not added just to say false.
                for (const auto& e : entries)
                    if (e.*flag || old.contains(e.id))
                        list[e.id] = e.*flag;
            });
        for (const auto& [key, flag] : optional_flags)
            rewrite_list(windows, key, timestamp, [&](const Json&, Json& list) {
                // A flag that is not stated leaves the stored value alone; it does not remove it.
                for (const auto& e : entries)
                    if (e.*flag)
                        list[e.id] = *(e.*flag);
            });
        return {};
    };
}

} // namespace

Result<void> write_window_layout(const std::filesystem::path& path, const std::vector<WindowEntry>& entries,
                                 bool auto_backup)
{
    return rewrite_settings_file(path, auto_backup, backup_reasons::window_layout, store_windows(entries));
}

Result<WriteOver> write_window_layout_over(const std::filesystem::path& path, const FileVersion& over,
                                           const std::vector<WindowEntry>& entries, bool auto_backup)
{
    return rewrite_settings_file_over(path, over, auto_backup, backup_reasons::window_layout, store_windows(entries));
}

std::string_view window_key_suffix(const WindowEntry& entry)
{
    return key_text(entry.id);
}

bool is_chat_stack_or_numbered_key(const WindowEntry& entry)
{
    const std::string_view name = window_key_suffix(entry);
    // The test for an empty name is needed because all_of is true for empty text. "123" matches,
    // "12a" does not.
    return !name.empty() && (name == "ChatWindowStack" ||
                             std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

} // namespace corvel_core
