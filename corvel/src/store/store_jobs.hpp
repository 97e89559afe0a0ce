#pragma once

#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace corvel::store {

// The two background jobs of a refresh. Each runs on a worker thread and sees only its own arguments.
struct StoreJobs {
    std::function<corvel_core::Result<corvel_core::ScanResult>(const corvel_core::AppPaths&)> scan;
    std::function<std::map<std::int64_t, corvel_core::CharacterInfo>(const std::vector<std::int64_t>&)>
        fetch_characters;
};

// The library's scan of the settings folders and its fetch of character names and portraits from `endpoints`.
StoreJobs library_jobs(const corvel_core::WebEndpoints& endpoints = {});

} // namespace corvel::store
