#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/web/type_icons.hpp>

#include "web/parallel_fetch.hpp"

#include <string>
#include <system_error>

namespace corvel_core {

std::optional<SharedBytes> fetch_type_icon(std::int64_t type_id, const std::filesystem::path& folder,
                                           const WebEndpoints& endpoints, const HttpClient& client)
{
    const auto path = folder / (std::to_string(type_id) + "_64.png");
    // An empty file is what an interrupted write leaves behind: fetch the icon again rather than keep it.
    if (auto cached = read_file_bytes(path); cached && !cached->empty()) {
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(*cached));
    }
    auto reply = client.get(endpoints.image_service_url + "/types/" + std::to_string(type_id) + "/icon?size=64");
    if (!reply) {
        return std::nullopt;
    }
    // A cache that cannot be written only costs a request next time, but a half-written icon must not be
    // served from it later.
    if (!write_file(path, *reply))
        (void)platform::remove_file(path);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*reply));
}

std::vector<std::pair<std::int64_t, SharedBytes>> icon_fetch_worker(std::span<const std::int64_t> chunk,
                                                                    const std::filesystem::path& folder,
                                                                    const WebEndpoints& endpoints,
                                                                    const HttpClient& client)
{
    std::vector<std::pair<std::int64_t, SharedBytes>> found;
    for (const auto id : chunk) {
        if (auto icon = fetch_type_icon(id, folder, endpoints, client)) {
            found.emplace_back(id, std::move(*icon));
        }
    }
    return found;
}

std::unordered_map<std::int64_t, SharedBytes> fetch_type_icons(std::span<const std::int64_t> type_ids,
                                                               const std::filesystem::path& folder,
                                                               const WebEndpoints& endpoints, const HttpClient& client)
{
    std::error_code ignored; // without the folder the icons are still fetched, only not stored
    std::filesystem::create_directories(folder, ignored);
    return fetch_in_chunks<SharedBytes>(type_ids, [&](std::span<const std::int64_t> chunk) {
        return icon_fetch_worker(chunk, folder, endpoints, client);
    });
}

} // namespace corvel_core
