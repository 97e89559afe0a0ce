/*
 * Tests the fetching of characters, corporations, portraits and type icons against a local HTTP
 * server. Each test sets the replies, calls a fetch function with endpoints that point at that
 * server, and then checks both the result and the requests the server saw. Counting requests is
 * how the tests tell a cached answer from a fresh one, so forget_requests comes before each
 * repeated fetch whose total is checked.
 */
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/web/esi.hpp>
#include <corvel_core/web/type_icons.hpp>

#include "corvel-core/tests/testing/loopback_server.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace corvel_core;

namespace {

// The caches live for the whole process, so every test uses ids of its own.

std::vector<std::uint8_t> bytes_of(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The name goes into the JSON without escaping, so it must not contain quotes or backslashes.
std::string character_json(const std::string& name, std::int64_t corporation_id)
{
    return R"({"name": ")" + name + R"(", "corporation_id": )" + std::to_string(corporation_id) +
           R"(, "birthday": "2015-01-01T00:00:00Z"})";
}

// Gives each test its own server with no replies set, and endpoints that lead to it. Only the
// server is new for each test; what the library has cached carries over.
class GameWebServices : public ::testing::Test {
protected:
    corvel_core::testing::LoopbackServer server;
    // Must stay below server: members are built in the order they are declared, and this
    // initialiser asks the server for its URL.
    WebEndpoints endpoints = [this] {
        WebEndpoints e;
        e.esi_base_url = server.url() + "/latest";
        e.image_service_url = server.url();
        return e;
    }();

    void serve_character(std::int64_t id, const std::string& name, std::int64_t corporation_id)
    {
        server.set_reply("/latest/characters/" + std::to_string(id) + "/", 200, character_json(name, corporation_id));
        // Portraits sit outside /latest because the image service has its own base URL. The reply
        // is set without a query, though the request carries ?size=64.
        server.set_reply("/characters/" + std::to_string(id) + "/portrait", 200, "portrait-" + name, "image/png");
    }
    void serve_corporation(std::int64_t id, const std::string& name)
    {
        server.set_reply("/latest/corporations/" + std::to_string(id) + "/", 200, R"({"name": ")" + name + R"("})");
    }
    // Compares the whole recorded path including its query, so a portrait counts only when
    // ?size=64 is part of the argument.
    std::size_t requests_for(const std::string& path) const
    {
        const auto seen = server.requests();
        return static_cast<std::size_t>(
            std::count_if(seen.begin(), seen.end(), [&](const auto& request) { return request.path == path; }));
    }
};

TEST(FetchChunks, CeilingOfAnEighthPerChunk)
{
    using Sizes = std::vector<std::size_t>;
    // The chunk size is n / 8 rounded up, and the last chunk takes the rest. For 17 that is 3,
    // giving five chunks of 3 and one of 2; for 100 it is 13, giving seven chunks of 13 and one of
    // 9.
    const std::vector<std::pair<std::size_t, Sizes>> cases = {
        {0, {}},
        {1, {1}},
        {7, Sizes(7, 1)},
        {8, Sizes(8, 1)},
        {9, {2, 2, 2, 2, 1}},
        {17, {3, 3, 3, 3, 3, 2}},
        {100, {13, 13, 13, 13, 13, 13, 13, 9}},
    };
    for (const auto& [n, sizes] : cases) {
        EXPECT_EQ(fetch_chunk_sizes(n), sizes) << n;
    }
    // Whatever the count, there are at most eight chunks and no id is lost or fetched twice.
    for (std::size_t n = 1; n <= 300; ++n) {
        const auto sizes = fetch_chunk_sizes(n);
        EXPECT_LE(sizes.size(), 8u) << n;
        std::size_t total = 0;
        for (const auto size : sizes) {
            total += size;
        }
        EXPECT_EQ(total, n) << n;
    }
}

TEST_F(GameWebServices, FetchesNamesCorporationsAndPortraitsAndLeavesOutFailures)
{
    serve_character(91000001, "Alpha", 98000001);
    serve_character(91000003, "Gamma", 98000001);
    serve_corporation(98000001, "Pilots Inc");
    const std::vector<std::int64_t> ids = {91000001, 91000002, 91000003}; // 91000002 answers 404

    const auto found = fetch_characters(ids, endpoints);

    ASSERT_EQ(found.size(), 2u);
    const auto& alpha = found.at(91000001);
    EXPECT_EQ(alpha.name, "Alpha");
    EXPECT_EQ(alpha.corporation, "Pilots Inc");
    ASSERT_NE(alpha.portrait, nullptr);
    EXPECT_EQ(*alpha.portrait, bytes_of("portrait-Alpha"));
    EXPECT_EQ(found.at(91000003).name, "Gamma");
    // A failed character is left out of the map without failing the ids around it.
    EXPECT_FALSE(found.contains(91000002));
    for (const auto& seen : server.requests()) {
        EXPECT_EQ(seen.user_agent, "Corvel/0.8.1") << seen.path;
    }
    // The two fetched characters share a corporation, but each has a portrait of its own, asked
    // for once.
    EXPECT_EQ(requests_for("/characters/91000001/portrait?size=64"), 1u);

    // Known characters come from the cache; only the one that failed is asked again.
    server.forget_requests();
    const auto again = fetch_characters(ids, endpoints);
    EXPECT_EQ(again.size(), 2u);
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/latest/characters/91000002/");
    // The cached copy shares its portrait bytes instead of copying them.
    EXPECT_EQ(again.at(91000001).portrait.get(), alpha.portrait.get());

    // Without the failing id there is nothing left to ask, so the whole answer comes from the
    // cache.
    server.forget_requests();
    EXPECT_EQ(fetch_characters(std::vector<std::int64_t>{91000001, 91000003}, endpoints).size(), 2u);
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(GameWebServices, FailedCorporationAndPortraitStayMissingForTheProcess)
{
    serve_character(92000001, "Delta", 98000002);
    // Only the character's own request succeeds. The corporation and portrait errors must leave
    // those two fields empty and not turn the result into an error.
    server.set_reply("/latest/corporations/98000002/", 500, "");
    server.set_reply("/characters/92000001/portrait", 404, "");

    auto first = fetch_character_info(92000001, endpoints);
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(first->name, "Delta");
    EXPECT_FALSE(first->corporation.has_value());
    EXPECT_EQ(first->portrait, nullptr);

    // The API would answer now, but the character was cached as it was first built.
    serve_corporation(98000002, "Late Corp");
    server.forget_requests();
    auto second = fetch_character_info(92000001, endpoints);
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->corporation.has_value());
    EXPECT_EQ(server.request_count(), 0u);

    // Another character of that corporation asks for it again, and this time it is cached.
    serve_character(92000002, "Epsilon", 98000002);
    // This succeeds because the earlier 500 was not remembered for the corporation itself, only in
    // the finished character 92000001.
    EXPECT_EQ(fetch_character_info(92000002, endpoints)->corporation, "Late Corp");
    serve_character(92000003, "Zeta", 98000002);
    server.forget_requests();
    // Zeta is new and has to be requested, but the corporation name now comes from the cache.
    EXPECT_EQ(fetch_character_info(92000003, endpoints)->corporation, "Late Corp");
    EXPECT_EQ(requests_for("/latest/corporations/98000002/"), 0u);
}

TEST_F(GameWebServices, CharactersOfOneCorporationOnOneWorkerAskForItOnce)
{
    // Nine ids give chunks of two, so the first two ids are fetched one after the other by the same worker.
    std::vector<std::int64_t> ids;
    for (std::int64_t i = 0; i < 9; ++i) {
        const std::int64_t id = 93000000 + i;
        ids.push_back(id);
        // Ids 93000000 and 93000001 share corporation 98000003; the other seven get 98000102 to
        // 98000108, so no other worker asks for the shared one.
        serve_character(id, "C" + std::to_string(i), i < 2 ? 98000003 : 98000100 + i);
        serve_corporation(i < 2 ? 98000003 : 98000100 + i, "Corp");
    }
    EXPECT_EQ(fetch_characters(ids, endpoints).size(), 9u);
    EXPECT_EQ(requests_for("/latest/corporations/98000003/"), 1u);
}

TEST_F(GameWebServices, UnreadableCharacterRepliesFail)
{
    // The prefix shows which stage must fail: the request itself, or the reading of a reply that
    // came with status 200.
    struct Case {
        std::string name;
        int status;
        std::string body;
        std::string prefix;
    };
    // The 404 case has a valid JSON body, so the status alone must decide. The number
    // 9223372036854775808 is one more than a signed 64-bit integer can hold and must be refused,
    // not wrapped.
    const std::vector<Case> cases = {
        {"not found", 404, "{}", "ESI request failed: "},
        {"server error", 503, "", "ESI request failed: "},
        {"no corporation_id", 200, R"({"name": "A"})", "Failed to parse ESI response: "},
        {"no name", 200, R"({"corporation_id": 1})", "Failed to parse ESI response: "},
        {"name of the wrong type", 200, R"({"name": 5, "corporation_id": 1})", "Failed to parse ESI response: "},
        {"fractional corporation", 200, R"({"name": "A", "corporation_id": 1.5})", "Failed to parse ESI response: "},
        {"corporation too large", 200, R"({"name": "A", "corporation_id": 9223372036854775808})",
         "Failed to parse ESI response: "},
        {"not JSON", 200, "<html>", "Failed to parse ESI response: "},
        {"text after the object", 200, R"({"name": "A", "corporation_id": 1} x)", "Failed to parse ESI response: "},
        {"an array", 200, "[]", "Failed to parse ESI response: "},
    };
    std::int64_t id = 94000000;
    for (const auto& [name, status, body, prefix] : cases) {
        // Raising the id first gives each case an uncached character, from 94000001 to 94000010,
        // and the fetch below uses the same id.
        server.set_reply("/latest/characters/" + std::to_string(++id) + "/", status, body);
        auto result = fetch_character_info(id, endpoints);
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_TRUE(result.error().starts_with(prefix)) << name << ": " << result.error();
    }
    // Negative ids are written with their sign.
    server.set_reply("/latest/characters/-5/", 200, character_json("Negative", 98000004));
    EXPECT_EQ(fetch_character_info(-5, endpoints)->name, "Negative");
}

TEST_F(GameWebServices, NeverMoreThanEightRequestsAtOnce)
{
    std::atomic<int> in_flight{0};
    std::atomic<int> most{0};
    // Registers a handler on the underlying server for every character id, since a fixed reply
    // could not count overlapping requests. It refers to the local counters, which outlive the
    // fetch. Corporation and portrait requests are not counted.
    server.server().Get(
        R"(/latest/characters/(\d+)/)", [&](const httplib::Request& request, httplib::Response& response) {
            const int now = ++in_flight;
            int seen = most.load();
            // Raises the maximum without a lock. When another thread changes it first, the failed
            // exchange reloads seen, and the loop ends once the recorded value is at least now.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Holds the request open long enough for those of other workers to overlap with it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Lowered before the reply leaves, so a worker's next request cannot be counted
            // together with its previous one.
            --in_flight;
            response.set_content(R"({"name": "N)" + request.matches[1].str() + R"(", "corporation_id": 98000005})",
                                 "application/json");
        });
    std::vector<std::int64_t> ids;
    for (std::int64_t i = 0; i < 100; ++i) {
        ids.push_back(95000000 + i);
    }

    const auto found = fetch_characters(ids, endpoints);

    // No corporation or portrait is served here, yet all hundred characters must come back.
    EXPECT_EQ(found.size(), 100u);
    EXPECT_EQ(found.at(95000042).name, "N95000042");
    EXPECT_LE(most.load(), 8);
    EXPECT_GE(most.load(), 2); // the workers do run side by side
    EXPECT_TRUE(fetch_characters(std::vector<std::int64_t>{}, endpoints).empty());
}

TEST_F(GameWebServices, TypeIconsUseTheDiskCache)
{
    corvel_core::testing::TempDir dir;
    const auto folder = dir.path() / "icons";
    std::filesystem::create_directories(folder);
    // Icons are stored as the type id followed by _64.png. This content differs from the server's
    // reply for type 1, so the result shows which source was used.
    ASSERT_TRUE(write_file(folder / "1_64.png", std::string("cached one")).has_value());
    ASSERT_TRUE(write_file(folder / "2_64.png", std::string()).has_value()); // left empty by an interrupted write
    server.set_reply("/types/1/icon", 200, "fresh one", "image/png");
    server.set_reply("/types/2/icon", 200, "fresh two", "image/png");
    server.set_reply("/types/3/icon", 200, "fresh three", "image/png");
    // Type 4 answers 404.

    const auto icons = fetch_type_icons(std::vector<std::int64_t>{1, 2, 3, 4}, folder, endpoints);

    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(*icons.at(1), bytes_of("cached one"));
    // An empty file does not count as cached: the icon is fetched again and, as checked below, the
    // file is replaced.
    EXPECT_EQ(*icons.at(2), bytes_of("fresh two"));
    EXPECT_EQ(*icons.at(3), bytes_of("fresh three"));
    EXPECT_EQ(requests_for("/types/1/icon?size=64"), 0u);
    EXPECT_EQ(requests_for("/types/3/icon?size=64"), 1u);
    EXPECT_EQ(read_file(folder / "2_64.png").value_or(""), "fresh two");
    EXPECT_EQ(read_file(folder / "3_64.png").value_or(""), "fresh three");
    // A failed download must leave no file behind that a later call could take for an icon.
    EXPECT_FALSE(std::filesystem::exists(folder / "4_64.png"));

    server.forget_requests();
    // Types 2 and 3 now come without a request as well. Type 4 is left out because its failure
    // would be asked for again.
    EXPECT_EQ(fetch_type_icons(std::vector<std::int64_t>{1, 2, 3}, folder, endpoints).size(), 3u);
    EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(GameWebServices, IconsAreReturnedWhenTheFolderCannotBeMade)
{
    corvel_core::testing::TempDir dir;
    // A regular file with the folder's name makes creating the folder fail, even for a user with
    // full rights.
    ASSERT_TRUE(write_file(dir.path() / "icons", std::string("a file in the way")).has_value());
    server.set_reply("/types/7/icon", 200, "seven", "image/png");

    const auto icons = fetch_type_icons(std::vector<std::int64_t>{7}, dir.path() / "icons", endpoints);

    // Storing icons is optional: the download still reaches the caller when it cannot be saved,
    // and the file in the way is not replaced.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(*icons.at(7), bytes_of("seven"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "icons"));
}

} // namespace
