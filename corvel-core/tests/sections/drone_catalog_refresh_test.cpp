#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/drone_catalog_refresh.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/fresh_process.hpp"
#include "corvel-core/tests/testing/loopback_server.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iterator>
#include <string>

using namespace corvel_core;

namespace {

constexpr const char* PUBLISHED_PATH = "/corvel/corvel-app/main/crates/corvel-core/data/drone_groups.json";

// The current catalog lives for the whole process and only ever moves to greater builds, so every test takes
// build numbers above any used before; the tests that make one current run in a fresh process, since other tests of
// the program read the built-in catalog.
std::uint64_t fresh_build()
{
    static std::uint64_t next = parse_drone_catalog(DRONE_CATALOG_SPEC, DRONE_CATALOG_SPEC.builtin())->build + 1;
    return next++;
}

// The built-in catalog with another build number and its first family renamed, so the current one is recognisable.
// A "@@" in the name becomes the byte 0xFF, which is no UTF-8.
std::string catalog_text(std::uint64_t build, const std::string& first_name)
{
    auto document = nlohmann::ordered_json::parse(DRONE_CATALOG_SPEC.builtin());
    document["sde_build"] = build;
    document["presets"][0]["name"] = first_name;
    auto text = document.dump(1, '\t'); // a layout of its own: the cache must keep the text exactly as fetched
    if (const auto broken = text.find("@@"); broken != std::string::npos) {
        text.replace(broken, 2, "\xff");
    }
    return text;
}

std::string current_first_name()
{
    return bundled_drone_catalog()->front().name;
}

class DroneCatalogRefresh : public ::testing::Test {
protected:
    corvel_core::testing::LoopbackServer server;
    corvel_core::testing::TempDir dir;
    WebEndpoints endpoints = [this] {
        WebEndpoints e;
        e.raw_file_service_url = server.url();
        return e;
    }();
    std::filesystem::path cache() const { return dir.path() / "drone_groups.json"; }
};

TEST_F(DroneCatalogRefresh, NewerCacheWinsAtStartEvenWhenTheFetchFails)
{
    corvel_core::testing::in_fresh_process([&] {
        const auto build = fresh_build();
        ASSERT_TRUE(write_file(cache(), catalog_text(build, "Cached Acolyte")).has_value());

        load_cached_drone_catalog(dir.path());
        auto fetched = load_drone_catalog(dir.path(), endpoints); // the server has no such file: 404

        EXPECT_EQ(current_first_name(), "Cached Acolyte");
        ASSERT_FALSE(fetched.has_value());
        EXPECT_TRUE(fetched.error().starts_with("Failed to fetch drone catalog: ")) << fetched.error();
        EXPECT_EQ(server.requests().at(0).user_agent, "Corvel/0.8.1");
    });
}

TEST_F(DroneCatalogRefresh, UnusableCachesAreIgnored)
{
    const auto before = current_first_name();
    auto other_schema = nlohmann::ordered_json::parse(catalog_text(fresh_build(), "Other Schema"));
    other_schema["schema"] = 2;
    // Newer catalogs beyond the bounds of every JSON text read: 512 levels of nesting (the top-level object is the
    // first), 16 MiB.
    std::string too_deep = catalog_text(fresh_build(), "Too Deep");
    too_deep.insert(1, "\"extra\": " + std::string(512, '[') + std::string(512, ']') + ",");
    const std::string too_large = catalog_text(fresh_build(), "Too Large") + std::string(std::size_t{16} << 20, ' ');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{ broken"},
        {"other schema", other_schema.dump()},
        {"not UTF-8", catalog_text(fresh_build(), "Bad @@ UTF-8")},
        {"empty", ""},
        {"nested past the bound", too_deep},
        {"larger than 16 MiB", too_large},
    };
    for (const auto& [name, text] : cases) {
        ASSERT_TRUE(write_file(cache(), text).has_value());
        load_cached_drone_catalog(dir.path());
        EXPECT_EQ(current_first_name(), before) << name;
    }
    std::filesystem::remove(cache());
    load_cached_drone_catalog(dir.path());
    EXPECT_EQ(current_first_name(), before);
}

TEST_F(DroneCatalogRefresh, NewerFetchBecomesCurrentAndIsCachedVerbatim)
{
    corvel_core::testing::in_fresh_process([&] {
        const auto text = catalog_text(fresh_build(), "Fetched Acolyte");
        server.set_reply(PUBLISHED_PATH, 200, text);
        const auto folder = dir.path() / "not" / "yet";

        auto fetched = load_drone_catalog(folder, endpoints);

        ASSERT_TRUE(fetched.has_value()) << fetched.error();
        EXPECT_TRUE(*fetched);
        EXPECT_EQ(current_first_name(), "Fetched Acolyte");
        EXPECT_EQ(read_file(folder / "drone_groups.json").value_or(""), text);
    });
}

TEST_F(DroneCatalogRefresh, EqualBuildIsDroppedAndTheCacheLeftUntouched)
{
    corvel_core::testing::in_fresh_process([&] {
        const auto build = fresh_build();
        const auto cached = catalog_text(build, "Cached Once");
        ASSERT_TRUE(write_file(cache(), cached).has_value());
        // A time with a fraction of a second, which the file system keeps and a rewrite would not give back.
        const auto old_time = std::chrono::system_clock::now() - std::chrono::hours(24);
        ASSERT_EQ(platform::set_last_write_time(cache(), old_time), Result<void>());
        const auto kept_time = platform::last_write_time(cache());
        ASSERT_TRUE(kept_time);
        load_cached_drone_catalog(dir.path());
        server.set_reply(PUBLISHED_PATH, 200, catalog_text(build, "Same Build Again"));

        auto fetched = load_drone_catalog(dir.path(), endpoints);

        ASSERT_TRUE(fetched.has_value()) << fetched.error();
        EXPECT_FALSE(*fetched);
        EXPECT_EQ(current_first_name(), "Cached Once");
        EXPECT_EQ(read_file(cache()).value_or(""), cached);
        EXPECT_EQ(platform::last_write_time(cache()), kept_time);
    });
}

TEST_F(DroneCatalogRefresh, ReplyThatIsNoCatalogWritesNothing)
{
    const auto before = current_first_name();
    server.set_reply(PUBLISHED_PATH, 200, "<!DOCTYPE html><html><body>Rate limited</body></html>", "text/html");

    auto fetched = load_drone_catalog(dir.path() / "fresh", endpoints);

    ASSERT_FALSE(fetched.has_value());
    EXPECT_TRUE(fetched.error().starts_with("Invalid drone catalog: ")) << fetched.error();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fresh"));
    EXPECT_EQ(current_first_name(), before);
}

TEST_F(DroneCatalogRefresh, OversizedReplyIsAReadFailure)
{
    server.set_reply(PUBLISHED_PATH, 200, catalog_text(fresh_build(), "Too Big"));
    const HttpClient small(HttpLimits{.max_body = 100});

    auto fetched = load_drone_catalog(dir.path(), endpoints, small);

    ASSERT_FALSE(fetched.has_value());
    EXPECT_EQ(fetched.error(), "Failed to read drone catalog: reply body is larger than the limit of 100 bytes");
    EXPECT_FALSE(std::filesystem::exists(cache()));
}

TEST_F(DroneCatalogRefresh, BrokenBytesAreReplacedNotRefused)
{
    corvel_core::testing::in_fresh_process([&] {
        const auto text = catalog_text(fresh_build(), "Hob@@ goblin");
        server.set_reply(PUBLISHED_PATH, 200, text);

        auto fetched = load_drone_catalog(dir.path(), endpoints);

        ASSERT_TRUE(fetched.has_value()) << fetched.error();
        EXPECT_EQ(current_first_name(), "Hob\xEF\xBF\xBD goblin");
        const auto stored = read_file(cache()).value_or("");
        EXPECT_NE(stored.find("Hob\xEF\xBF\xBD goblin"), std::string::npos);
    });
}

// The cache is replaced in one step: a write that fails leaves the edition cached before whole, so the next start
// still uses it instead of ignoring a file cut short.
TEST_F(DroneCatalogRefresh, AFailedCacheWriteLeavesTheEarlierCacheWhole)
{
    corvel_core::testing::in_fresh_process([&] {
        const auto cached = catalog_text(fresh_build(), "Cached Before");
        ASSERT_TRUE(write_file(cache(), cached).has_value());
        server.set_reply(PUBLISHED_PATH, 200, catalog_text(fresh_build(), "Fetched Later"));

        Result<bool> fetched;
        {
            corvel_core::testing::FaultyFileSystem flush(
                {corvel_core::testing::Fault(corvel_core::testing::FileCall::flush).failing(1)});
            fetched = load_drone_catalog(dir.path(), endpoints);
        }

        EXPECT_EQ(fetched, std::unexpected(corvel_core::testing::fault_text(std::errc::io_error)));
        EXPECT_EQ(current_first_name(), "Fetched Later");
        EXPECT_EQ(read_file(cache()).value_or(""), cached);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
    });
}

TEST_F(DroneCatalogRefresh, UnwritableCacheReportsTheSystemTextButKeepsTheNewCatalog)
{
    corvel_core::testing::in_fresh_process([&] {
        ASSERT_TRUE(write_file(dir.path() / "blocked", std::string("a file where the folder should be")).has_value());
        server.set_reply(PUBLISHED_PATH, 200, catalog_text(fresh_build(), "Kept Anyway"));

        auto fetched = load_drone_catalog(dir.path() / "blocked", endpoints);

        ASSERT_FALSE(fetched.has_value());
        EXPECT_FALSE(fetched.error().empty());
        EXPECT_EQ(current_first_name(), "Kept Anyway");
    });
}

} // namespace
