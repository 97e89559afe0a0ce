#pragma once

#include "store/store.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace corvel::testing {

// Store jobs that find nothing at once, for tests that only need a Store to hold the configuration.
inline store::StoreJobs idle_store_jobs()
{
    return store::StoreJobs{
        [](const corvel_core::AppPaths&) -> corvel_core::Result<corvel_core::ScanResult> {
            return corvel_core::ScanResult{};
        },
        [](const std::vector<std::int64_t>&) { return std::map<std::int64_t, corvel_core::CharacterInfo>{}; }};
}

} // namespace corvel::testing
