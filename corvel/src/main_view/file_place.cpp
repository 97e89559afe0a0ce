/*
 * Works out which server and profile a settings file or backup belongs to, and turns that into
 * translated text for names and confirmations. A settings file carries its place in its own
 * record, while a backup's place has to be found by matching folders against the scan.
 */
#include "main_view/file_place.hpp"

#include "i18n/i18n.hpp"
#include "ui/identity.hpp"

#include <corvel_core/support/platform.hpp>

namespace corvel::main_view {
namespace {

QString text_of(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

FilePlace place_of(const corvel_core::SettingsFile& file)
{
    return {file.server, file.profile};
}

std::optional<FilePlace> place_of(const corvel_core::ScanResult& scan, const corvel_core::BackupEntry& backup)
{
    using corvel_core::platform::path_from_text;
    // Two steps up from the backup file: P/backups/a.dat gives P/backups, then P, which is
    // compared with the profile folders.
    const auto profile_folder = path_from_text(backup.path).parent_path().parent_path();
    for (const auto& install : scan.servers)
        for (const auto& profile : install.profiles)
            if (path_from_text(profile.path) == profile_folder)
                return FilePlace{install.server, profile.name};
    return std::nullopt;
}

QString place_text(const FilePlace& place)
{
    return translate("fileName.place",
                     {{"server", ui::server_display_name(place.server)}, {"profile", text_of(place.profile)}});
}

QString unique_file_name(const corvel_core::SettingsFile& file)
{
    // A name equal to the id is shown once: id 42 named 42 stays "42", while 42 named Main goes
    // through "fileName.withId" with both.
    const auto name =
        file.display_name == file.id
            ? text_of(file.id)
            : translate("fileName.withId", {{"name", text_of(file.display_name)}, {"id", text_of(file.id)}});
    return translate("fileName.inPlace", {{"name", name}, {"place", place_text(place_of(file))}});
}

QString target_place_line(const corvel_core::SettingsFile& file)
{
    return translate("dialog.targetPlace", {{"id", text_of(file.id)},
                                            {"server", ui::server_display_name(file.server)},
                                            {"profile", text_of(file.profile)}});
}

} // namespace corvel::main_view
