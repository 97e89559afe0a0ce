#include <corvel_core/settings/backups.hpp>

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>

#include "support/staged_file.hpp"
#include "support/windows_file_names.hpp"

#include <system_error>

namespace corvel_core {
namespace {

// A name that could leave the backups folder or that file systems refuse is never joined into a path.
bool is_safe_backup_name(std::string_view name)
{
    if (name.find("..") != std::string_view::npos)
        return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        const auto byte = static_cast<unsigned char>(c);
        // C1 controls (U+0080..U+009F) are 0xC2 followed by 0x80..0x9F.
        const bool c1_control = byte == 0xC2 && at + 1 < name.size() &&
                                static_cast<unsigned char>(name[at + 1]) >= 0x80 &&
                                static_cast<unsigned char>(name[at + 1]) <= 0x9F;
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F || c1_control)
            return false;
    }
    return true;
}

struct BackupNameParts {
    std::string_view name, word, id, seconds;
};

// Splits "a_b_c_d" from the right into {name "a", word "b", id "c", seconds "d"}; the name may hold '_'.
std::optional<BackupNameParts> split_backup_stem(std::string_view stem)
{
    BackupNameParts parts;
    std::string_view* pieces[] = {&parts.seconds, &parts.id, &parts.word};
    for (std::string_view* piece : pieces) {
        const auto separator = stem.rfind('_');
        if (separator == std::string_view::npos)
            return std::nullopt;
        *piece = stem.substr(separator + 1);
        stem = stem.substr(0, separator);
    }
    parts.name = stem;
    return parts;
}

} // namespace

std::string backup_file_name(std::string_view name, SettingsKind kind, std::string_view id, std::uint64_t seconds)
{
    std::string file_name(name);
    file_name += '_';
    file_name += kind_word(kind);
    file_name += '_';
    file_name += id;
    file_name += '_';
    file_name += std::to_string(seconds);
    file_name += ".bak";
    return file_name;
}

namespace {

// make_backup, telling which of the two places a failure concerns: the backups folder for what goes wrong in it,
// else the settings file.
PathResult<std::filesystem::path> write_backup(const std::filesystem::path& settings_file, std::string_view name)
{
    const auto of_file = [&](std::string reason) {
        return std::unexpected(PathError{settings_file, std::move(reason)});
    };
    auto parsed = parse_settings_file_name(settings_file);
    if (!parsed)
        return of_file(std::move(parsed.error()));
    if (!is_safe_backup_name(name))
        return of_file("Backup name must not contain path separators, \"..\", ':' or control characters");
    // Archives carry backups to Windows, which cannot store such a file: refused on every system alike. The name is
    // followed by "_<word>_<id>_<seconds>.bak", so only what Windows refuses anywhere in a name, or before the
    // name's first dot, matters.
    const std::string file_name = backup_file_name(name, parsed->kind, parsed->id, 0);
    if (!has_only_windows_storable_characters(file_name))
        return of_file("Backup name must not contain <, >, \", |, ? or *");
    if (is_windows_device_name(file_name))
        return of_file(
            "Backup name must not begin with a device name of Windows (CON, NUL, COM1, ...) followed by a dot");
    const std::filesystem::path parent = settings_file.parent_path();
    if (parent.empty())
        return of_file("Could not determine profile directory");
    const std::filesystem::path folder = parent / "backups";
    const auto of_folder = [&](std::string reason) { return std::unexpected(PathError{folder, std::move(reason)}); };
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return of_folder(platform::error_text(error));
    // Written whole under a temporary name first: a backup cut short (a full disk, the program killed) would be
    // listed, and restored, as a whole one.
    const auto bytes = read_file_bytes(settings_file);
    if (!bytes)
        return of_file(bytes.error());
    auto staged = StagedFile::write(folder / "backup", *bytes);
    if (!staged)
        return of_folder(std::move(staged.error()));
    // An existing backup is the only copy of an earlier state: take the next free second instead of replacing it.
    for (std::uint64_t seconds = unix_seconds(clock_now());; ++seconds) {
        const auto target =
            folder / platform::path_from_text(backup_file_name(name, parsed->kind, parsed->id, seconds));
        auto moved = staged->move_unless_taken(target);
        if (!moved)
            return of_folder(std::move(moved.error()));
        if (*moved)
            return target;
    }
}

} // namespace

Result<std::filesystem::path> make_backup(const std::filesystem::path& settings_file, std::string_view name)
{
    auto backup = write_backup(settings_file, name);
    if (!backup)
        return std::unexpected(std::move(backup.error().reason));
    return std::move(*backup);
}

BeforeWrite backup_before_write(const std::filesystem::path& settings_file, std::string_view name, bool auto_backup,
                                std::string_view error_prefix)
{
    if (!auto_backup)
        return {};
    return [settings_file, name = std::string(name), error_prefix = std::string(error_prefix)]() -> Result<void> {
        if (auto backup = make_backup(settings_file, name); !backup)
            return std::unexpected(error_prefix + backup.error());
        return {};
    };
}

PathResult<BackupEntry> create_backup(const std::filesystem::path& settings_file, std::string_view name)
{
    std::error_code error;
    if (!std::filesystem::exists(settings_file, error) || error)
        return std::unexpected(PathError{settings_file, "Source file does not exist"});
    auto backup = write_backup(settings_file, name);
    if (!backup)
        return std::unexpected(std::move(backup.error()));
    auto entry = parse_backup_name(*backup);
    if (!entry)
        return std::unexpected(PathError{*backup, "Backup name could not be parsed"});
    return *entry;
}

std::optional<BackupEntry> parse_backup_name(const std::filesystem::path& path)
{
    const auto file_name = platform::file_name_text(path);
    if (!file_name || !file_name->ends_with(".bak"))
        return std::nullopt;
    const std::string_view stem = std::string_view(*file_name).substr(0, file_name->size() - 4);
    const auto parts = split_backup_stem(stem);
    if (!parts)
        return std::nullopt;
    BackupEntry entry;
    if (parts->word == "user")
        entry.kind = SettingsKind::User;
    else if (parts->word == "char")
        entry.kind = SettingsKind::Char;
    else
        return std::nullopt;
    entry.name = std::string(parts->name);
    entry.created = parse_unsigned_decimal(parts->seconds).value_or(0);
    entry.key = entry.name + '_' + std::to_string(entry.created);
    entry.path = platform::path_text(path);
    entry.owner_id = std::string(parts->id);
    return entry;
}

} // namespace corvel_core
