/*
 * Translates between names on disk and the settings model: folder names to game servers, file
 * names to a kind and an id, and an install folder to its profile folders. The file name parser
 * keeps the id as text, and only the character lookup later reads it as a number. Number parsing
 * is strict and shared: the signed and unsigned parsers strip one sign, then rely on the same
 * digits-only helper. Text that does not fit gives an absent value or an error, not a guess.
 */
#include <corvel_core/settings/model.hpp>

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <charconv>
#include <limits>

namespace corvel_core {
namespace {

constexpr std::string_view profile_prefix = "settings_";

// Lowercases ASCII letters only. For the server words this equals full Unicode lowercasing: the only non-ASCII
// character whose lowercase form is an ASCII letter is the Kelvin sign (k), which no server word holds.
std::string ascii_lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The value of one or more decimal digits and nothing else; absent for any other text or above 2^64 - 1.
std::optional<std::uint64_t> digits_value(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // from_chars stops at the first non-digit and still reports success, so "12x" would read as 12
    // without this check.
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::uint64_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt; // above 2^64 - 1
    return value;
}

} // namespace

std::string_view server_word(GameServer server)
{
    switch (server) {
    case GameServer::Tranquility:
        return "tranquility";
    case GameServer::Singularity:
        return "singularity";
    case GameServer::Thunderdome:
        return "thunderdome";
    case GameServer::Serenity:
        return "serenity";
    }
    // Reached only for a value outside the enumerators. An empty word counts as found in any text,
    // so a server without a case above would match every folder name.
    return "";
}

std::string_view kind_word(SettingsKind kind)
{
    return kind == SettingsKind::User ? "user" : "char";
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text)
{
    // One plus sign is allowed; a second sign, as in "+-5", then fails as a non-digit.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    return digits_value(text);
}

std::optional<std::int64_t> parse_signed_decimal(std::string_view text)
{
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto magnitude = digits_value(text);
    if (!magnitude)
        return std::nullopt;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // The negative range reaches one further than the positive: "-9223372036854775808" is
        // accepted, while the same digits without the minus are refused. That lowest value is
        // returned directly because its magnitude does not fit in int64_t and so cannot be
        // converted and then negated.
        if (*magnitude > max + 1)
            return std::nullopt;
        return *magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                     : -static_cast<std::int64_t>(*magnitude);
    }
    if (*magnitude > max)
        return std::nullopt;
    return static_cast<std::int64_t>(*magnitude);
}

std::optional<std::int64_t> SettingsFile::player_character_id() const
{
    if (kind != SettingsKind::Char || (server != GameServer::Tranquility && server != GameServer::Singularity))
        return std::nullopt;
    const auto value = parse_signed_decimal(id);
    // The bound is inclusive: 90000000 itself is returned, while smaller and negative ids count as
    // absent.
    if (!value || *value < 90000000)
        return std::nullopt;
    return value;
}

std::optional<GameServer> server_from_folder_name(std::string_view folder_name)
{
    const std::string lower = ascii_lower(folder_name);
    // The word may stand anywhere in the name, in any ASCII case: "My_Tranquility_2" gives
    // Tranquility. If a name holds several words, the first in ALL_GAME_SERVERS order wins.
    for (GameServer server : ALL_GAME_SERVERS)
        if (lower.find(server_word(server)) != std::string::npos)
            return server;
    return std::nullopt;
}

Result<SettingsFileName> parse_settings_file_name(const std::filesystem::path& path)
{
    const auto name = platform::file_name_text(path);
    if (!name)
        return std::unexpected(std::string("Invalid filename"));
    std::string_view text = *name;
    if (text.size() < 9 || !text.starts_with("core_") || !text.ends_with(".dat"))
        return std::unexpected(std::string("Invalid settings file"));
    // The 9 is "core_" (5) plus ".dat" (4), and the length check above keeps the subtraction from
    // wrapping. "core_user_123.dat" has 17 characters, so 8 are taken from offset 5: "user_123".
    const std::string_view middle = text.substr(5, text.size() - 9);
    const auto separator = middle.find('_');
    if (separator == std::string_view::npos)
        return std::unexpected(std::string("Invalid settings file format"));
    const std::string_view word = middle.substr(0, separator);
    SettingsFileName parsed;
    if (word == "user")
        parsed.kind = SettingsKind::User;
    else if (word == "char")
        parsed.kind = SettingsKind::Char;
    else
        return std::unexpected(std::string("Unknown settings type"));
    // Split at the first underscore, so the id may hold more of them: "core_char_1_2.dat" gives
    // "1_2". It is not checked here and may be empty or not a number.
    parsed.id = std::string(middle.substr(separator + 1));
    return parsed;
}

std::vector<std::filesystem::path> profile_folders(const std::filesystem::path& install_folder)
{
    std::vector<std::filesystem::path> folders;
    const auto entries = platform::list_folder(install_folder);
    // A folder that cannot be listed looks the same to callers as one without profiles.
    if (!entries)
        return folders;
    for (const auto& entry : *entries) {
        const auto name = platform::file_name_text(entry.path());
        if (!name || name->size() < profile_prefix.size() || !name->starts_with(profile_prefix))
            continue;
        std::error_code type_error;
        // An entry whose type cannot be read is skipped, and the rest are still listed.
        if (entry.is_directory(type_error) && !type_error)
            folders.push_back(entry.path());
    }
    return folders;
}

} // namespace corvel_core
