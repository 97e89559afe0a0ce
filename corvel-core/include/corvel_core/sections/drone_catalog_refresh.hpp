#pragma once

#include <corvel_core/support/result.hpp>
#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/web/http_client.hpp>

#include <filesystem>

namespace corvel_core {

// Makes the drone catalog cached in the folder ("drone_groups.json") the current one when its build number is
// greater than the current one's. A missing, unreadable, non-UTF-8 or invalid cache file is ignored silently.
void load_cached_drone_catalog(const std::filesystem::path& folder);

// Fetches the published drone catalog (raw_file_service_url + "/corvel/corvel-app/main/crates/corvel-core/data/
// drone_groups.json"), makes it current when its build number is greater than the current one's and then stores
// the fetched text, as it came, in the folder's "drone_groups.json" (folder created when missing). True when it
// became current and was stored; false when it was not newer (nothing written). Errors:
// "Failed to fetch drone catalog: {}", "Failed to read drone catalog: {}", the catalog parser's texts, or the
// system's text when the folder or file cannot be written (the fetched catalog then stays current regardless).
Result<bool> load_drone_catalog(const std::filesystem::path& folder, const WebEndpoints& endpoints,
                                const HttpClient& client = http_agent());

} // namespace corvel_core
