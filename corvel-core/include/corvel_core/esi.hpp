#pragma once

#include <corvel_core/endpoints.hpp>
#include <corvel_core/http_client.hpp>
#include <corvel_core/model.hpp>
#include <corvel_core/result.hpp>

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

// The sizes of the consecutive chunks that n ids are cut into, one fetch worker each: max(1, ceil(n / 8)) ids per
// chunk, the last one possibly shorter, so never more than 8 chunks; none for n = 0.
std::vector<std::size_t> fetch_chunk_sizes(std::size_t n);

// A character's name, corporation name and 64 px portrait from the game's web services. The process-wide
// caches answer ids and corporations fetched before without a request; a character is cached with whatever
// corporation and portrait it got the first time. Errors: "ESI request failed: {}",
// "Failed to parse ESI response: {}". Thread-safe.
Result<CharacterInfo> fetch_character_info(std::int64_t id, const WebEndpoints& endpoints,
                                           const HttpClient& client = http_agent());

// One worker's share of fetch_characters: each id of the chunk in order, failures dropped.
std::vector<std::pair<std::int64_t, CharacterInfo>>
character_fetch_worker(std::span<const std::int64_t> chunk, const WebEndpoints& endpoints, const HttpClient& client);

// Every id whose fetch_character_info succeeds, fetched by at most 8 worker threads (joined before returning).
// Never fails; an id that fails is left out.
std::unordered_map<std::int64_t, CharacterInfo> fetch_characters(std::span<const std::int64_t> ids,
                                                                 const WebEndpoints& endpoints,
                                                                 const HttpClient& client = http_agent());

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
