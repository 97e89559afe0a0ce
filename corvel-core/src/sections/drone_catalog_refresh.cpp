/*
 * Brings newer drone catalogs into the running program, from a cache file or from the web. Both
 * paths parse the text with the drone catalog's spec and offer the result, which is taken only if
 * its build is higher than the current one. The cache path ignores its failures, while the web
 * path reports them and saves an accepted catalog for later loading.
 */
#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/drone_catalog_refresh.hpp>
#include <corvel_core/support/platform.hpp>

#include "support/json_file.hpp"
#include "support/staged_file.hpp"
#include "support/utf8.hpp"

#include <string>
#include <system_error>

namespace corvel_core {

namespace {

constexpr std::string_view PUBLISHED_FOLDER = "/corvel/corvel-app/main/crates/corvel-core/data/";

std::filesystem::path cache_path(const std::filesystem::path& folder)
{
    return folder / std::string(DRONE_CATALOG_SPEC.cache_file);
}

} // namespace

void load_cached_drone_catalog(const std::filesystem::path& folder)
{
    // Bounded as Corvel's own files are: the cache is ours, but whoever can write the folder can change it.
    const auto text = read_own_file(cache_path(folder));
    if (!text || !is_valid_utf8(*text)) {
        return;
    }
    // A cached edition no newer than the current one is refused by the offer, so a stale cache
    // does no harm and needs no handling here.
    if (auto catalog = parse_drone_catalog(DRONE_CATALOG_SPEC, *text)) {
        offer_drone_catalog(std::move(*catalog));
    }
}

Result<bool> load_drone_catalog(const std::filesystem::path& folder, const WebEndpoints& endpoints,
                                const HttpClient& client)
{
    const std::string name(DRONE_CATALOG_SPEC.name);
    auto reply = client.get(endpoints.raw_file_service_url + std::string(PUBLISHED_FOLDER) +
                            std::string(DRONE_CATALOG_SPEC.cache_file));
    if (!reply) {
        const auto verb = reply.error().stage == HttpFailure::Request ? "Failed to fetch " : "Failed to read ";
        return std::unexpected(verb + name + ": " + reply.error().message);
    }
    // The repaired text is both parsed and saved, so the cache holds the same text that was
    // accepted.
    const std::string text = utf8_lossy(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
    auto catalog = parse_drone_catalog(DRONE_CATALOG_SPEC, text);
    if (!catalog) {
        return std::unexpected(catalog.error());
    }
    // Not being newer is a normal outcome, not an error, and leaves the cache untouched. An
    // accepted catalog is in use from here on, even if saving it below fails and an error is
    // returned.
    if (!offer_drone_catalog(std::move(*catalog))) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected(platform::error_text(error));
    }
    // Written in one step: a cache cut short would be ignored at the next start, losing the newer edition.
    if (auto written = write_file_atomically(cache_path(folder), text); !written) {
        return std::unexpected(written.error());
    }
    return true;
}

} // namespace corvel_core
