/*
 * Turns the review's relative paths into a file name and a location text for each. It works in two
 * passes, because whether a row must name its install folder depends on the other rows: the first
 * reads each path's place and gathers the folders seen per server, the second writes the texts.
 * Until the texts are made, the parts are views into the caller's strings.
 */
#include "archive/import_rows.hpp"

#include "i18n/i18n.hpp"
#include "ui/identity.hpp"

#include <corvel_core/settings/model.hpp>

#include <QStringList>

#include <map>
#include <optional>
#include <set>

namespace corvel::archive {
namespace {

// The result has at least one part, which lets place_of call back() unchecked: an empty path gives
// one empty part, and "a/b\c" gives a, b and c. A trailing separator gives an empty last part.
std::vector<std::string_view> components_of(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running one step past the end closes the last part, which has no separator after it.
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/' || path[at] == '\\') {
            parts.push_back(path.substr(start, at - start));
            start = at + 1;
        }
    }
    return parts;
}

QString text_of(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a relative path tells of its place: its server, the folder it was found in, and its profile.
struct Place {
    std::string_view file_name;
    std::optional<corvel_core::GameServer> server;
    std::string_view install_folder;
    std::optional<std::string_view> profile;
};

Place place_of(std::string_view relative_path)
{
    constexpr std::string_view profile_prefix = "settings_";
    const auto parts = components_of(relative_path);
    Place place{parts.back(), std::nullopt, {}, std::nullopt};
    // The first match wins for server and profile alike, whichever comes first in the path;
    // "settings_main" gives the profile "main".
    for (const auto part : parts) {
        if (!place.server) {
            place.server = corvel_core::server_from_folder_name(part);
            if (place.server)
                place.install_folder = part;
        }
        if (!place.profile && part.starts_with(profile_prefix))
            place.profile = part.substr(profile_prefix.size());
    }
    return place;
}

} // namespace

std::vector<ImportRowText> import_row_texts(const std::vector<std::string_view>& relative_paths)
{
    std::vector<Place> places;
    places.reserve(relative_paths.size());
    // A set, so many files from one folder count as one folder and do not bring up its name.
    std::map<corvel_core::GameServer, std::set<std::string_view>> install_folders;
    for (const auto path : relative_paths) {
        const auto& place = places.emplace_back(place_of(path));
        if (place.server)
            install_folders[*place.server].insert(place.install_folder);
    }
    std::vector<ImportRowText> texts;
    texts.reserve(places.size());
    for (const auto& place : places) {
        QStringList location;
        if (place.server) {
            const auto server = ui::server_display_name(*place.server);
            location << (install_folders[*place.server].size() > 1
                             ? translate("importDialog.serverFolder",
                                         {{"server", server}, {"folder", text_of(place.install_folder)}})
                             : server);
        }
        if (place.profile)
            location << text_of(*place.profile);
        texts.push_back({text_of(place.file_name), location.join(QStringLiteral(" / "))});
    }
    return texts;
}

} // namespace corvel::archive
