/*
 * Turns a parsed JSON value into a SharePack, checking one member after another and stopping at
 * the first that is absent or of the wrong type. Members it doesn't look for are ignored. Group
 * ids and contents are not judged here, and the format number is checked for range only. Groups
 * come last because reading them empties the value that the earlier lookups point into.
 */
#include "share/share_pack_reader.hpp"

#include <keelcodec/json.hpp>

#include <limits>

namespace corvel_core::share_detail {
namespace {

std::unexpected<std::string> damaged(std::string_view reason)
{
    return std::unexpected("Share file is damaged: " + std::string(reason));
}

std::string wrong_type(std::string_view member, std::string_view expected)
{
    return "invalid type for field `" + std::string(member) + "`, expected " + std::string(expected);
}

// A whole number in [0, max], written as an integer (a negative zero included), or absent.
std::optional<std::uint64_t> unsigned_member(const Json& value, std::uint64_t max)
{
    // With a 32-bit maximum, 4294967295 passes and 4294967296 fails both tests. A literal such as
    // 1.0 is stored as a float and is refused even though it is whole.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= max)
        return value.get<std::uint64_t>();
    // A negative zero is held as a signed integer, so the unsigned test above misses it.
    if (value.is_number_integer() && value.get<std::int64_t>() == 0)
        return 0;
    return std::nullopt;
}

} // namespace

Result<SharePack> read_share_pack(Json value)
{
    if (!value.is_object())
        return damaged("expected a share pack object");
    // The returned pointer refers into `value` and copies nothing. Only required members go
    // through this lookup, as absence is an error here.
    const auto member = [&](std::string_view name) -> Result<const Json*> {
        const auto found = value.find(name);
        if (found == value.end())
            return std::unexpected("missing field `" + std::string(name) + "`");
        return &*found;
    };
    SharePack pack;

    const auto format = member("format");
    if (!format)
        return damaged(format.error());
    const auto format_number = unsigned_member(**format, std::numeric_limits<std::uint32_t>::max());
    if (!format_number)
        return damaged(wrong_type("format", "a 32-bit unsigned integer"));
    // The range check above makes this narrowing lossless.
    pack.format = static_cast<std::uint32_t>(*format_number);

    const auto app_version = member("app_version");
    if (!app_version)
        return damaged(app_version.error());
    if (!(*app_version)->is_string())
        return damaged(wrong_type("app_version", "a string"));
    pack.app_version = (*app_version)->get<std::string>();

    const auto created = member("created");
    if (!created)
        return damaged(created.error());
    const auto created_number = unsigned_member(**created, std::numeric_limits<std::uint64_t>::max());
    if (!created_number)
        return damaged(wrong_type("created", "a 64-bit unsigned integer"));
    pack.created = *created_number;

    const auto kind = member("kind");
    if (!kind)
        return damaged(kind.error());
    // A `kind` that is not a string compares unequal to both names and ends in the same error as
    // an unknown name.
    if (**kind == "user")
        pack.kind = SettingsKind::User;
    else if (**kind == "char")
        pack.kind = SettingsKind::Char;
    else
        return damaged("field `kind` must be \"user\" or \"char\"");

    // An absent note and an explicit null are treated alike: `pack.note` is left untouched.
    if (const auto note = value.find("note"); note != value.end() && !note->is_null()) {
        if (!note->is_string())
            return damaged(wrong_type("note", "a string or null"));
        pack.note = note->get<std::string>();
    }

    const auto groups = member("groups");
    if (!groups)
        return damaged(groups.error());
    if (!(*groups)->is_object())
        return damaged(wrong_type("groups", "an object"));
    // The lookup is repeated because `member` gives const access only, and the groups are to be
    // moved out. The member is known to exist by now, so [] inserts nothing.
    for (auto& [id, group] : value["groups"].get_ref<Json::object_t&>()) {
        // One bad group refuses the whole pack: {"a": 5} fails with "group `a` is not an object".
        if (!keelcodec::is_dict_form(group))
            return damaged("group `" + id + "` is not an object");
        pack.groups[id] = std::move(group);
    }
    return pack;
}

} // namespace corvel_core::share_detail
