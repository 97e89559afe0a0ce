/*
 * Builds the two jobs of a refresh from the library's scan and character fetch, for a caller to
 * run later.
 */
#include "store/store_jobs.hpp"

#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/web/esi.hpp>
#include <corvel_core/settings/scan.hpp>

namespace corvel::store {

StoreJobs library_jobs(const corvel_core::WebEndpoints& endpoints)
{
    StoreJobs jobs;
    jobs.scan = [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); };
    // Holds its own copy of the endpoints, as the default argument is gone after the call.
    jobs.fetch_characters = [endpoints](const std::vector<std::int64_t>& ids) {
        const auto fetched = corvel_core::fetch_characters(ids, endpoints);
        return std::map<std::int64_t, corvel_core::CharacterInfo>(fetched.begin(), fetched.end());
    };
    return jobs;
}

} // namespace corvel::store
