/*
 * Looks up characters by id over HTTP: a JSON record first, then the corporation's name and a
 * portrait. A batch call hands chunks of ids to a worker function, which runs the single lookup
 * for each id. Results go into two process-wide caches, each behind its own mutex, so concurrent
 * chunks share them. Without a readable record the lookup fails, while a missing corporation name
 * or portrait only leaves that field empty.
 */
#include <corvel_core/web/esi.hpp>
#include <corvel_core/web/type_icons.hpp>

#include "support/json_parse.hpp"
#include "web/parallel_fetch.hpp"

#include <corvel_core/support/json.hpp>

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>

namespace corvel_core {

namespace {

// Upper bound on the number of chunks that fetch_chunk_sizes makes.
constexpr std::size_t MAX_WORKERS = 8;

// The lock covers only the map access, not the fetch between a failed find and the store. Two
// threads that miss the same id may both fetch it; the later store replaces the earlier.
template <class Value> struct LockedCache {
    std::mutex mutex;
    std::unordered_map<std::int64_t, Value> entries;

    std::optional<Value> find(std::int64_t id)
    {
        std::lock_guard lock(mutex);
        const auto found = entries.find(id);
        // Returns a copy, so the caller can use or move it after the lock is released without
        // touching the entry.
        return found == entries.end() ? std::nullopt : std::optional<Value>(found->second);
    }
    void store(std::int64_t id, Value value)
    {
        std::lock_guard lock(mutex);
        entries.insert_or_assign(id, std::move(value));
    }
};

LockedCache<CharacterInfo>& character_cache()
{
    static LockedCache<CharacterInfo> cache;
    return cache;
}

LockedCache<std::string>& corporation_cache()
{
    static LockedCache<std::string> cache;
    return cache;
}

// Unsigned values are tested first so that one above the int64 maximum, such as
// 9223372036854775808, gives nullopt instead of turning negative. A value of neither integer kind
// gives nullopt too.
std::optional<std::int64_t> as_int64(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

// The reply's JSON object, or why it is unreadable.
Result<Json> esi_object(const HttpClient& client, const std::string& url)
{
    auto reply = client.get(url);
    if (!reply) {
        // A failure after the request stage, such as a body over the size limit, is reported as a
        // parse error.
        const auto prefix =
            reply.error().stage == HttpFailure::Request ? "ESI request failed: " : "Failed to parse ESI response: ";
        return std::unexpected(prefix + reply.error().message);
    }
    auto document = parse_json(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
    if (!document) {
        return std::unexpected("Failed to parse ESI response: " + document.error().reason);
    }
    if (!document->is_object()) {
        return std::unexpected(std::string("Failed to parse ESI response: expected a JSON object"));
    }
    return std::move(*document);
}

std::optional<std::string> name_of(const Json& object)
{
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string()) {
        return std::nullopt;
    }
    return name->get<std::string>();
}

// Any failure gives nullopt and is not stored here, so a later call for the same corporation asks
// again.
std::optional<std::string> corporation_name(std::int64_t corporation_id, const WebEndpoints& endpoints,
                                            const HttpClient& client)
{
    if (auto cached = corporation_cache().find(corporation_id)) {
        return cached;
    }
    const auto reply =
        esi_object(client, endpoints.esi_base_url + "/corporations/" + std::to_string(corporation_id) + "/");
    auto name = reply ? name_of(*reply) : std::nullopt;
    if (name) {
        corporation_cache().store(corporation_id, *name);
    }
    return name;
}

// A failed download gives a null pointer, not an error.
SharedBytes portrait(std::int64_t id, const WebEndpoints& endpoints, const HttpClient& client)
{
    auto reply = client.get(endpoints.image_service_url + "/characters/" + std::to_string(id) + "/portrait?size=64");
    if (!reply) {
        return nullptr;
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*reply));
}

} // namespace

// Rounds the chunk size up so that at most MAX_WORKERS chunks result. For n = 20 the chunk is (20
// + 7) / 8 = 3, giving six chunks of 3 and a last one of 2. For n = 0 the list is empty.
std::vector<std::size_t> fetch_chunk_sizes(std::size_t n)
{
    const std::size_t chunk = std::max<std::size_t>(1, (n + MAX_WORKERS - 1) / MAX_WORKERS);
    std::vector<std::size_t> sizes;
    for (std::size_t done = 0; done < n; done += chunk) {
        sizes.push_back(std::min(chunk, n - done));
    }
    return sizes;
}

Result<CharacterInfo> fetch_character_info(std::int64_t id, const WebEndpoints& endpoints, const HttpClient& client)
{
    if (auto cached = character_cache().find(id)) {
        return std::move(*cached);
    }
    const auto character = esi_object(client, endpoints.esi_base_url + "/characters/" + std::to_string(id) + "/");
    if (!character) {
        return std::unexpected(character.error());
    }
    const auto name = name_of(*character);
    const auto corporation_id = character->find("corporation_id");
    const auto corporation = corporation_id == character->end() ? std::nullopt : as_int64(*corporation_id);
    // Both fields are required: a missing one, a name that is not a string or an id outside int64
    // fails the whole lookup before any further request.
    if (!name || !corporation) {
        return std::unexpected(std::string("Failed to parse ESI response: missing or mistyped name or corporation_id"));
    }
    // Braced initialisers are evaluated left to right, so the corporation request ends before the
    // portrait request starts.
    CharacterInfo info{*name, corporation_name(*corporation, endpoints, client), portrait(id, endpoints, client)};
    character_cache().store(id, info);
    return info;
}

std::vector<std::pair<std::int64_t, CharacterInfo>>
character_fetch_worker(std::span<const std::int64_t> chunk, const WebEndpoints& endpoints, const HttpClient& client)
{
    std::vector<std::pair<std::int64_t, CharacterInfo>> found;
    for (const auto id : chunk) {
        // A failed id is left out and its error dropped; the rest of the chunk still runs.
        if (auto info = fetch_character_info(id, endpoints, client)) {
            found.emplace_back(id, std::move(*info));
        }
    }
    return found;
}

// Ids that could not be fetched have no entry in the result, so callers must look each one up
// rather than assume it is there.
std::unordered_map<std::int64_t, CharacterInfo>
fetch_characters(std::span<const std::int64_t> ids, const WebEndpoints& endpoints, const HttpClient& client)
{
    return fetch_in_chunks<CharacterInfo>(
        ids, [&](std::span<const std::int64_t> chunk) { return character_fetch_worker(chunk, endpoints, client); });
}

} // namespace corvel_core
