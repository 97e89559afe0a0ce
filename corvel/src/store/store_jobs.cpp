#include "store/store_jobs.hpp"

#include <corvel_core/scan.hpp>

#if __has_include(<corvel_core/esi.hpp>)
#include <corvel_core/esi.hpp>
#define CORVEL_HAS_CHARACTER_FETCH 1
#endif

namespace corvel::store {

StoreJobs library_jobs()
{
    StoreJobs jobs;
    jobs.scan = [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); };
    jobs.fetch_characters = [](const std::vector<std::int64_t>& ids) {
#ifdef CORVEL_HAS_CHARACTER_FETCH
        return corvel_core::fetch_characters(ids);
#else
        // The web services library has not landed yet: no names or portraits are fetched until it does.
        (void)ids;
        return std::map<std::int64_t, corvel_core::CharacterInfo>{};
#endif
    };
    return jobs;
}

} // namespace corvel::store
