#pragma once

#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/web/http_client.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvel_core {

// Bytes fetched once and shared, never changed.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One item type's 64 px icon: the file "{id}_64.png" in the folder when it holds any bytes, else fetched from the
// image service and written there (a write failure is ignored). Absent when it cannot be had.
std::optional<SharedBytes> fetch_type_icon(std::int64_t type_id, const std::filesystem::path& folder,
                                           const WebEndpoints& endpoints, const HttpClient& client = http_agent());

// One worker's share of fetch_type_icons: each type id of the chunk in order, absent icons skipped.
std::vector<std::pair<std::int64_t, SharedBytes>> icon_fetch_worker(std::span<const std::int64_t> chunk,
                                                                    const std::filesystem::path& folder,
                                                                    const WebEndpoints& endpoints,
                                                                    const HttpClient& client);

// Every type id whose icon was found in the folder or fetched, by at most 8 worker threads (joined before
// returning). Creates the folder first; when that fails the icons are still fetched, just not stored.
std::unordered_map<std::int64_t, SharedBytes> fetch_type_icons(std::span<const std::int64_t> type_ids,
                                                               const std::filesystem::path& folder,
                                                               const WebEndpoints& endpoints,
                                                               const HttpClient& client = http_agent());

} // namespace corvel_core
