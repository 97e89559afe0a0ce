#include "archive/import_rows.hpp"

#include "ui/identity.hpp"

#include <corvel_core/settings/model.hpp>

#include <QStringList>

#include <optional>
#include <vector>

namespace corvel::archive {
namespace {

std::vector<std::string_view> components_of(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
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

} // namespace

ImportRowText import_row_text(std::string_view relative_path)
{
    constexpr std::string_view profile_prefix = "settings_";
    const auto parts = components_of(relative_path);
    std::optional<corvel_core::GameServer> server;
    std::optional<std::string_view> profile;
    for (const auto part : parts) {
        if (!server)
            server = corvel_core::server_from_folder_name(part);
        if (!profile && part.starts_with(profile_prefix))
            profile = part.substr(profile_prefix.size());
    }
    QStringList location;
    if (server)
        location << ui::server_display_name(*server);
    if (profile)
        location << text_of(*profile);
    return {text_of(parts.back()), location.join(QStringLiteral(" / "))};
}

} // namespace corvel::archive
