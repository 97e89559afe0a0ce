/*
 * Creates share packs stamped with the app version and current time, and turns a pack into JSON,
 * either as a tree or, through share_pack_json, as indented text.
 */
#include <corvel_core/share/share.hpp>

#include <corvel_core/support/app_version.hpp>
#include <corvel_core/support/clock.hpp>

#include "support/utf8.hpp"

namespace corvel_core {

SharePack SharePack::create(SettingsKind kind, const std::optional<std::string>& note)
{
    SharePack pack;
    pack.app_version = std::string(APP_VERSION);
    pack.created = unix_seconds(clock_now());
    pack.kind = kind;
    if (note) {
        // A note of white space alone is treated like no note, so the JSON then has no "note"
        // member.
        const std::string_view trimmed = trim_white_space(*note);
        if (!trimmed.empty())
            pack.note = std::string(trimmed);
    }
    return pack;
}

Json share_pack_json(const SharePack& pack)
{
    Json json = Json::object();
    json["format"] = pack.format;
    json["app_version"] = pack.app_version;
    json["created"] = pack.created;
    json["kind"] = kind_word(pack.kind);
    if (pack.note)
        json["note"] = *pack.note;
    Json& groups = json["groups"] = Json::object();
    for (const auto& [id, group] : pack.groups)
        groups[id] = group;
    return json;
}

Result<std::string> share_pack_pretty_json(const SharePack& pack)
{
    // dump throws on a text that is not valid UTF-8, which the caller gets as an error result.
    try {
        return share_pack_json(pack).dump(2);
    }
    catch (const Json::exception& fault) {
        return std::unexpected(std::string("Failed to build share file: ") + fault.what());
    }
}

} // namespace corvel_core
