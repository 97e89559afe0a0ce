#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/result.hpp>
#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/web/http_client.hpp>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvel_core {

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

} // namespace corvel_core
