/*
 * Follows an update from a published release to a started installer. Version and URL functions are
 * tested on their own; ReleaseCheck then serves canned release JSON from a loopback server, and
 * InstallableUpdate adds a key pair, an installer and a manifest. find_installable_update() joins
 * release and manifest into an UpdateRecord, which install_update() uses to download, verify and
 * save the installer before it calls the launch callback. Tests alter one input on this way and
 * check the refusal by its error text, by whether the callback ran and by what is left on disk.
 * The expectations rest on a running version of 0.8.1.
 */
#include <corvel_core/web/release_check.hpp>
#include <corvel_core/web/release_payload.hpp>
#include <corvel_core/web/release_version.hpp>
#include <corvel_core/web/updater.hpp>

#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/loopback_server.hpp"
#include "corvel-core/tests/testing/minisign_signer.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>

using namespace corvel_core;
using namespace std::chrono_literals;

namespace {

// The release is read below code_host_api_url and the manifest below code_host_url. The fixtures
// point both at one server, where only the paths keep them apart.
constexpr const char* RELEASE_PATH = "/repos/corvel/corvel-app/releases/latest";
constexpr const char* MANIFEST_PATH = "/corvel/corvel-app/releases/latest/download/latest.json";

std::string release_json(const std::string& tag, const std::string& extra = R"(, "html_url": "https://x/r")")
{
    // `extra` is put straight behind the tag, so it has to bring its own leading comma. The
    // default supplies html_url, without which a release is refused.
    return R"({"tag_name": ")" + tag + "\"" + extra + "}";
}

// `levels` arrays, each inside the one before.
std::string nested_arrays(std::size_t levels)
{
    // Three levels give "[[[]]]", which is valid JSON with an empty array in the middle.
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(VersionNumbers, ReadsOnlyTheNumericParts)
{
    // A part counts when it is digits with at most one plus in front and fits 32 bits. Others are
    // left out, not read as 0: "1.x.3" gives {1, 3}, "1. 2" only {1}, and 4294967296, one above
    // the largest value, disappears.
    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> cases = {
        {"1.2.3", {1, 2, 3}}, {"1.x.3", {1, 3}}, {"rc1", {}},
        {"beta.2", {2}},      {"", {}},          {"+4.05", {4, 5}},
        {"1.-2.3", {1, 3}},   {"1. 2", {1}},     {"4294967295.4294967296", {4294967295u}},
        {"1..2", {1, 2}},     {"++1.+", {}},
    };
    for (const auto& [text, numbers] : cases) {
        EXPECT_EQ(version_numbers(text), numbers) << text;
    }
}

TEST(VersionNumbers, SplitsAtTheFirstDash)
{
    struct Case {
        std::string text;
        std::vector<std::uint32_t> core;
        // No value means that there was no dash; an empty list means a dash with no numeric part
        // behind it. The comparison of versions depends on this difference.
        std::optional<std::vector<std::uint32_t>> prerelease;
    };
    // In "1.0.0-rc-1" the text behind the first dash is "rc-1", a single part that is not a
    // number, so the list is empty and the 1 is lost.
    const std::vector<Case> cases = {
        {"1.0.0-beta.2", {1, 0, 0}, std::vector<std::uint32_t>{2}},
        {"1.0.0-rc-1", {1, 0, 0}, std::vector<std::uint32_t>{}},
        {"release-2", {}, std::vector<std::uint32_t>{2}},
        {"1.0-", {1, 0}, std::vector<std::uint32_t>{}},
        {"0.8.1", {0, 8, 1}, std::nullopt},
    };
    for (const auto& [text, core, prerelease] : cases) {
        const auto parts = version_split_prerelease(text);
        EXPECT_EQ(parts.core, core) << text;
        EXPECT_EQ(parts.prerelease, prerelease) << text;
    }
}

TEST(CompareVersions, NumericOrderWithPreReleases)
{
    struct Case {
        std::string candidate;
        std::string reference;
        bool newer;
    };
    const std::vector<Case> cases = {
        {"0.9.0", "0.8.1", true},      {"0.10.0", "0.9.9", true},      {"0.9.9", "0.10.0", false},
        {"0.8.1.1", "0.8.1", true},    {"0.8.1", "0.8.1.0", false},    {"0.8.1.0", "0.8.1", false},
        {"0.8.1", "0.8.1", false},     {"0.8.2-rc.1", "0.8.1", true},  {"0.8.1-beta", "0.8.1", false},
        {"0.8.1", "0.8.1-beta", true}, {"1.0-rc.2", "1.0-rc.1", true}, {"1.0-rc.1", "1.0-rc.1.0", false},
        {"release-2", "0.8.1", false}, {"1.0-a", "1.0-b", false},      {"", "0.0.0", false},
        {"0.8.0", "0.8.1", false},
    };
    for (const auto& [candidate, reference, newer] : cases) {
        EXPECT_EQ(compare_versions(candidate, reference), newer) << candidate << " vs " << reference;
    }
}

TEST(WithoutLeadingV, RemovesEveryLowerCaseV)
{
    // Only the run at the front is removed: the v inside "1.v2" stays, and so does a capital V.
    EXPECT_EQ(without_leading_v("vv1.2"), "1.2");
    EXPECT_EQ(without_leading_v("V1.2"), "V1.2");
    EXPECT_EQ(without_leading_v("v"), "");
    EXPECT_EQ(without_leading_v("1.v2"), "1.v2");
}

TEST(ReleasePageUrl, OnlyHttpsIsOpened)
{
    // The second address shows that the scheme is compared without regard to case.
    for (const std::string good : {"https://github.com/corvel/corvel-app/releases/tag/v0.8.2", "HTTPS://x.y/z"}) {
        EXPECT_TRUE(is_openable_release_url(good)) << good;
    }
    // Apart from other schemes, this covers https without a host and addresses with a space, a
    // quote, a control character or a byte outside ASCII. The explicit length of 13 keeps the zero
    // byte as the last character of its string; without it the text would end before the zero.
    for (const std::string& bad :
         std::vector<std::string>{"http://x.y/release", "file:///C:/Windows/System32/calc.exe", "javascript:alert(1)",
                                  "https://", "", "ms-settings:", "https://x.y/a b", "https://x.y/\"&calc",
                                  std::string("https://x.y/\0z", 13), "https://x.y/\x7f", "https://x.y/\xc3\xa9"}) {
        EXPECT_FALSE(is_openable_release_url(bad)) << bad;
    }
}

// The release check against a loopback code host answering with one canned body per case.
class ReleaseCheck : public ::testing::Test {
protected:
    // Has to stay above `endpoints`: members are initialised in the order of declaration, and the
    // lambda below already asks the server for its URL.
    corvel_core::testing::LoopbackServer server;
    WebEndpoints endpoints = [this] {
        WebEndpoints e;
        e.code_host_api_url = server.url();
        e.code_host_url = server.url();
        return e;
    }();
};

TEST_F(ReleaseCheck, PicksTheNewestPublishedRelease)
{
    struct Case {
        std::string name;
        std::string body;
        // No value stands for a check that worked and found nothing newer, which is not an error.
        std::optional<ReleaseInfo> expected;
    };
    // Tags lose their leading v's before they are compared with 0.8.1. In the draft case 0.10.0
    // would win but is skipped, so 0.9.1 beats 0.9.0. Of two equal versions the earlier entry is
    // kept, and a null body becomes empty notes.
    const std::vector<Case> cases = {
        {"same version", release_json("v0.8.1"), std::nullopt},
        {"one newer", release_json("v0.8.2", R"(, "html_url": "https://x/2", "body": "Notes", "draft": false)"),
         ReleaseInfo{"0.8.1", "0.8.2", "https://x/2", "Notes"}},
        {"array skips the draft",
         "[" + release_json("v0.9.0") + "," + release_json("v0.10.0", R"(, "html_url": "u", "draft": true)") + "," +
             release_json("v0.9.1", R"(, "html_url": "https://x/91")") + "]",
         ReleaseInfo{"0.8.1", "0.9.1", "https://x/91", ""}},
        {"first of equal versions wins",
         "[" + release_json("v0.9.1", R"(, "html_url": "first", "body": "one")") + "," +
             release_json("0.9.1", R"(, "html_url": "second", "body": "two")") + "]",
         ReleaseInfo{"0.8.1", "0.9.1", "first", "one"}},
        {"null body and extra keys", release_json("vv1.2", R"(, "html_url": "h", "body": null, "assets": [1, {}])"),
         ReleaseInfo{"0.8.1", "1.2", "h", ""}},
        {"empty array", "[]", std::nullopt},
        {"only drafts", "[" + release_json("v9.0.0", R"(, "html_url": "h", "draft": true)") + "]", std::nullopt},
        {"pre-release tag", release_json("release-2"), std::nullopt},
        {"white space after the object", release_json("v0.8.2") + " \n\t",
         ReleaseInfo{"0.8.1", "0.8.2", "https://x/r", ""}},
    };
    for (const auto& [name, body, expected] : cases) {
        // Sets the reply for the same path anew in each round, so one server does for all the
        // cases.
        server.set_reply(RELEASE_PATH, 200, body);
        auto result = check_for_update(endpoints);
        ASSERT_TRUE(result.has_value()) << name << ": " << result.error();
        // The outer result tells whether the check worked, the inner one whether there is an
        // update. Both have to be settled before the two dereferences below.
        ASSERT_EQ(result->has_value(), expected.has_value()) << name;
        if (expected) {
            const ReleaseInfo& found = **result; // NOLINT(bugprone-unchecked-optional-access): asserted above
            EXPECT_EQ(found.current_version, expected->current_version) << name;
            EXPECT_EQ(found.latest_version, expected->latest_version) << name;
            EXPECT_EQ(found.release_url, expected->release_url) << name;
            EXPECT_EQ(found.notes, expected->notes) << name;
        }
    }
}

TEST_F(ReleaseCheck, UnreadableRepliesFailWithTheParseText)
{
    // The one text for JSON that can be read but has the wrong shape. Text that is not JSON keeps
    // the prefix and goes on with the parser's own words.
    const std::string shape = "Failed to parse release: data did not match any variant of untagged enum ReleasePayload";
    struct Case {
        std::string name;
        std::string body;
        std::string error; // exact, or only the prefix when it ends in ": "
    };
    // One bad element spoils a whole array and is not skipped, and a known key given twice is
    // refused even when both values agree.
    const std::vector<Case> cases = {
        {"no html_url", R"({"tag_name": "v1.0.0"})", shape},
        {"no html_url in one array element", "[" + release_json("v1.0.0") + R"(, {"tag_name": "v2.0.0"}])", shape},
        {"draft of the wrong type", release_json("v1.0.0", R"(, "html_url": "h", "draft": "no")"), shape},
        {"tag of the wrong type", R"({"tag_name": 1, "html_url": "h"})", shape},
        {"body of the wrong type", release_json("v1.0.0", R"(, "html_url": "h", "body": 3)"), shape},
        {"key given twice", release_json("v1.0.0", R"(, "html_url": "h", "html_url": "h")"), shape},
        {"a number", "42", shape},
        {"not JSON", "<html>rate limited</html>", "Failed to parse release: "},
        {"text after the object", release_json("v1.0.0") + " x", "Failed to parse release: "},
        {"empty body", "", "Failed to parse release: "},
        {"nested past the bound", release_json("v1.0.0", R"(, "html_url": "h", "extra": )" + nested_arrays(512)),
         "Failed to parse release: nesting deeper than 512 levels"},
    };
    for (const auto& [name, body, error] : cases) {
        server.set_reply(RELEASE_PATH, 200, body);
        auto result = check_for_update(endpoints);
        ASSERT_FALSE(result.has_value()) << name;
        if (error.ends_with(": ")) {
            EXPECT_TRUE(result.error().starts_with(error)) << name << ": " << result.error();
            // The prefix alone will not do: some detail has to follow it.
            EXPECT_GT(result.error().size(), error.size()) << name;
        }
        else {
            EXPECT_EQ(result.error(), error) << name;
        }
    }
    // The top-level object is the first level.
    server.set_reply(RELEASE_PATH, 200, release_json("v1.0.0", R"(, "html_url": "h", "extra": )" + nested_arrays(511)));
    // The object and 511 arrays make 512 levels, which is just allowed; the 512 arrays in the case
    // above make 513.
    EXPECT_TRUE(check_for_update(endpoints).has_value());
    // Duplicates inside values the check ignores do not matter.
    server.set_reply(RELEASE_PATH, 200, release_json("v1.0.0", R"(, "html_url": "h", "author": {"a": 1, "a": 2})"));
    EXPECT_TRUE(check_for_update(endpoints).has_value());
}

TEST_F(ReleaseCheck, ErrorStatusesFailTheCheck)
{
    for (const int status : {403, 404, 500}) {
        server.set_reply(RELEASE_PATH, status, R"({"message": "Not Found"})");
        auto result = check_for_update(endpoints);
        ASSERT_FALSE(result.has_value()) << status;
        EXPECT_TRUE(result.error().starts_with("Failed to check for updates: ")) << result.error();
        // The status has to appear in the text, since the prefix is the same for all three.
        EXPECT_NE(result.error().find(std::to_string(status)), std::string::npos) << result.error();
    }
}

// The updater's side: a signed installer and its manifest on the same loopback host.
class InstallableUpdate : public ReleaseCheck {
protected:
    // The test framework builds a new fixture for each test, so each one signs with a fresh key
    // pair.
    corvel_core::testing::MinisignKeys keys = corvel_core::testing::make_minisign_keys();
    // The length is passed explicitly: it keeps the zero inside the bytes, at which a plain C
    // string would end, and the - 1 drops only the literal's own terminator.
    const std::string installer = [] {
        constexpr char bytes[] = "MZ installer bytes\0\x01\x02";
        return std::string(bytes, sizeof bytes - 1);
    }();

    // Publishes 0.8.2, one step above the running version, together with its installer.
    // MANIFEST_PATH gets no reply here, so a test that needs a manifest has to set one.
    void SetUp() override
    {
        endpoints.update_public_key = corvel_core::testing::minisign_public_key_setting(keys);
        server.set_reply(RELEASE_PATH, 200, release_json("v0.8.2", R"(, "html_url": "https://x/2", "body": "n")"));
        server.set_reply("/download/CorvelSetup-0.8.2-x86_64.exe", 200, installer, "application/octet-stream");
    }

    // The trusted comment minisign writes, naming the release's installer.
    std::string
    signature_of(const std::string& bytes,
                 const std::string& comment = "timestamp:1\tfile:CorvelSetup-0.8.2-x86_64.exe\thashed") const
    {
        // The signature covers exactly the bytes passed in. To be accepted later, they have to
        // equal what the server hands out.
        return corvel_core::testing::minisign_signature_file(
            keys, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), comment);
    }

    // The signature file goes in as base64, since its line breaks could not stand in a JSON string
    // as they are. The URL names the 0.8.2 installer whatever `version` says, so a test can make
    // the two disagree.
    std::string manifest(const std::string& version, const std::string& signature) const
    {
        return R"({"version": ")" + version + R"(", "notes": "Fixes", "platforms": {")" +
               std::string(updater_target()) + R"(": {"url": ")" + server.url() +
               R"(/download/CorvelSetup-0.8.2-x86_64.exe", "signature": ")" + corvel_core::testing::base64(signature) +
               R"("}}})";
    }
};

TEST_F(InstallableUpdate, OfferedOnlyForExactlyTheReleasedVersion)
{
    struct Case {
        std::string name;
        int status;
        std::string manifest;
        bool installable;
    };
    // A leading v makes no difference, but any other deviation from 0.8.2 does: 0.8.3 is newer
    // still and is not offered either, because the release found was 0.8.2.
    const std::vector<Case> cases = {
        {"same version with a v", 200, manifest("v0.8.2", signature_of(installer)), true},
        {"same version", 200, manifest("0.8.2", signature_of(installer)), true},
        {"another version", 200, manifest("0.8.3", signature_of(installer)), false},
        {"not newer than the running one", 200, manifest("0.8.1", signature_of(installer)), false},
        {"no manifest", 404, "", false},
        {"broken manifest", 200, "{", false},
        {"no installer for this platform", 200, R"({"version": "0.8.2", "platforms": {"plan9-mips": {}}})", false},
        {"signature not base64", 200,
         R"({"version": "0.8.2", "platforms": {")" + std::string(updater_target()) +
             R"(": {"url": "u", "signature": "%%"}}})",
         false},
    };
    for (const auto& [name, status, body, installable] : cases) {
        server.set_reply(MANIFEST_PATH, status, body);
        auto result = find_installable_update(endpoints);
        ASSERT_TRUE(result.has_value()) << name << ": " << result.error();
        // Trouble with the manifest is not an error of this call. The release is still reported,
        // so the user can be sent to its page, and only `installable` stays empty.
        ASSERT_TRUE(result->has_value()) << name;
        const UpdateInfo& found = **result; // NOLINT(bugprone-unchecked-optional-access): asserted above
        EXPECT_EQ(found.release.latest_version, "0.8.2") << name;
        EXPECT_EQ(found.release.release_url, "https://x/2") << name;
        EXPECT_EQ(found.installable.has_value(), installable) << name;
    }
}

// The updater's manifest is held to the bounds of every JSON text read, in members it does not read too.
TEST_F(InstallableUpdate, AManifestNestedPastTheBoundIsRefused)
{
    std::string nested = manifest("0.8.2", signature_of(installer));
    // Position 1 is just behind the opening brace, so the new member comes first and ends in a
    // comma. With the object around them, the 512 arrays reach level 513.
    nested.insert(1, "\"extra\": " + nested_arrays(512) + ",");
    server.set_reply(MANIFEST_PATH, 200, nested);
    // check_updater() gives the reason as an error, where find_installable_update() would just
    // leave `installable` empty.
    EXPECT_EQ(check_updater(endpoints).error(), "Invalid update manifest: nesting deeper than 512 levels");
}

TEST_F(InstallableUpdate, NeedsAUsablePublicKey)
{
    server.set_reply(MANIFEST_PATH, 200, manifest("0.8.2", signature_of(installer)));
    // The manifest is in order, so the key setting alone decides the outcome in both rounds.
    for (const std::string key : {"", "bm90IGEga2V5"}) {
        endpoints.update_public_key = key;
        auto result = find_installable_update(endpoints);
        ASSERT_TRUE(result.has_value() && result->has_value());
        EXPECT_FALSE((*result)->installable.has_value()) << key;
        EXPECT_EQ(check_updater(endpoints).error(), "Invalid update public key");
    }
}

TEST_F(InstallableUpdate, NoNewerReleaseAsksNoUpdaterAndCheckErrorsPassThrough)
{
    // The release equals the running version while the manifest promises 0.8.2: the release has
    // the say, and the manifest must not even be requested.
    server.set_reply(RELEASE_PATH, 200, release_json("v0.8.1"));
    server.set_reply(MANIFEST_PATH, 200, manifest("0.8.2", signature_of(installer)));
    auto none = find_installable_update(endpoints);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    for (const auto& seen : server.requests()) {
        EXPECT_NE(seen.path, MANIFEST_PATH);
    }

    // A failed release check, unlike a failed manifest, makes the whole call fail.
    server.set_reply(RELEASE_PATH, 404, "");
    auto failed = find_installable_update(endpoints);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().starts_with("Failed to check for updates: ")) << failed.error();
}

TEST_F(InstallableUpdate, StalledManifestEndsAtTheClientTimeLimit)
{
    // These four are declared before `stalled` and so outlive it: its handler uses them by
    // reference and may still run while that server shuts down.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    bool replied = false;
    corvel_core::testing::LoopbackServer stalled;
    // Only the manifest moves to the stalled server. The release check still gets its prompt
    // answer from `server`, so the time limit is met on the manifest alone.
    endpoints.code_host_url = stalled.url();
    stalled.server().Get(MANIFEST_PATH, [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, 10s, [&] { return release; });
        replied = true;
        response.set_content("{}", "application/json");
    });
    const HttpClient client(HttpLimits{.time_limit = 1s});

    auto result = find_installable_update(endpoints, client);
    {
        std::lock_guard lock(mutex);
        // The manifest is held back for 10 s; the check gave up at the client's 1 s limit instead, before the reply.
        EXPECT_FALSE(replied);
        // Set under the same lock as the check above, so the handler cannot go on between the two.
        // It then ends at once instead of holding up the shutdown for the rest of its 10 s.
        release = true;
    }
    released.notify_all();

    // Running into the limit counts as a missing manifest: the release is still reported, without
    // an installer.
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_FALSE((*result)->installable.has_value()); // NOLINT(bugprone-unchecked-optional-access): asserted above
    // A request that timed out is not tried again.
    EXPECT_EQ(stalled.request_count(), 1u);
}

TEST_F(InstallableUpdate, InstallsOnlyAVerifiedInstaller)
{
    server.set_reply(MANIFEST_PATH, 200, manifest("0.8.2", signature_of(installer)));
    auto offered = find_installable_update(endpoints);
    ASSERT_TRUE(offered.has_value() && offered->has_value());
    const auto& installable = (*offered)->installable; // NOLINT(bugprone-unchecked-optional-access): asserted above
    ASSERT_TRUE(installable.has_value());
    // A valid record, from which the altered ones below are copied with one thing changed in each.
    const UpdateRecord record = *installable; // NOLINT(bugprone-unchecked-optional-access): asserted above

    auto tampered_bytes = installer;
    // Turns the i of "installer" into a capital, so the length stays right and only the signature
    // can tell.
    tampered_bytes[3] ^= 0x20;
    UpdateRecord foreign_key = record;
    foreign_key.public_key = *parse_minisign_public_key(
        corvel_core::testing::minisign_public_key_file(corvel_core::testing::make_minisign_keys()));
    UpdateRecord altered_comment = record;
    // The newline in the search text ties the match to the start of a line. Without it the first
    // hit would lie inside "untrusted comment: ". The + 1 then steps over that newline.
    const auto comment_start = record.signature.find("\ntrusted comment: ") + 1;
    // Only the digit changes, and the rest of the comment with the file name stays, so the refusal
    // comes from the global signature and not from the name.
    altered_comment.signature.replace(comment_start, std::string("trusted comment: timestamp:1").size(),
                                      "trusted comment: timestamp:2");

    struct Case {
        std::string name;
        UpdateRecord record;
        std::string served;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"flipped byte", record, tampered_bytes, "Update signature check failed: Signature verification failed"},
        {"wrong key id", foreign_key, installer,
         "Update signature check failed: Signature was made with a different key"},
        {"altered trusted comment", altered_comment, installer,
         "Update signature check failed: Trusted comment verification failed"},
    };
    for (const auto& [name, bad_record, served, error] : cases) {
        corvel_core::testing::TempDir dir;
        server.set_reply("/download/CorvelSetup-0.8.2-x86_64.exe", 200, served, "application/octet-stream");
        bool launched = false;
        // Takes the place of starting the installer: it notes that it was called and reports
        // success.
        auto result = install_update(bad_record, dir.path() / "updates", [&](const std::filesystem::path&) {
            launched = true;
            return Result<void>{};
        });
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_EQ(result.error(), error) << name;
        EXPECT_FALSE(launched) << name;
        // The folder did not exist before the call, and a refused update must not leave even an
        // empty one behind.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "updates")) << name;
    }

    corvel_core::testing::TempDir dir;
    // The same record with the genuine bytes now goes through, which shows that the alterations
    // caused the refusals above.
    server.set_reply("/download/CorvelSetup-0.8.2-x86_64.exe", 200, installer, "application/octet-stream");
    std::filesystem::path started;
    auto installed = install_update(record, dir.path() / "updates", [&](const std::filesystem::path& path) {
        started = path;
        return Result<void>{};
    });
    ASSERT_TRUE(installed.has_value()) << installed.error();
    EXPECT_EQ(started.filename(), "CorvelSetup-0.8.2-x86_64.exe");
    // The installer lies in updates/corvel-update-.../, a folder of its own below the one passed
    // in. remove_update_downloads() later finds these folders by that prefix.
    EXPECT_EQ(started.parent_path().parent_path(), dir.path() / "updates");
    EXPECT_TRUE(started.parent_path().filename().string().starts_with("corvel-update-"));
    EXPECT_EQ(corvel_core::testing::read_text(started), installer);
#ifndef _WIN32
    // Only the user may change the folder; the installer can be started, by the user alone.
    namespace fs = std::filesystem;
    // symlink_status does not follow links, so the permissions are those of the entry itself.
    EXPECT_EQ(fs::symlink_status(started.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::symlink_status(started).permissions(), fs::perms::owner_all);
#endif
}

// The manifest is not signed: only the signature's trusted comment says which release the signed bytes are.
TEST_F(InstallableUpdate, StartsOnlyAnInstallerSignedAsTheOfferedNewerRelease)
{
    // A manifest that labels an older release's genuinely signed installer as the newest version.
    server.set_reply(MANIFEST_PATH, 200,
                     manifest("0.8.2", signature_of(installer, "timestamp:1\tfile:CorvelSetup-0.8.0-x86_64.exe")));
    auto offered = find_installable_update(endpoints);
    ASSERT_TRUE(offered.has_value() && offered->has_value());
    const auto& installable = (*offered)->installable; // NOLINT(bugprone-unchecked-optional-access): asserted above
    // The offer is still made: at this stage the trusted comment is not compared with the version.
    // install_update() does that, so it must not be skipped on the grounds that the offer was
    // checked.
    ASSERT_TRUE(installable.has_value());
    const UpdateRecord rollback = *installable; // NOLINT(bugprone-unchecked-optional-access): asserted above

    // Signs the genuine installer with the right key, so that in each case only the version
    // offered and the comment can lead to a refusal.
    const auto signed_as = [&](const std::string& version, const std::string& comment) {
        UpdateRecord record = rollback;
        record.version = version;
        record.signature = signature_of(installer, comment);
        return record;
    };
    const std::string names_0_8_2 = "Signature names neither CorvelSetup-0.8.2-x86_64.exe nor version 0.8.2";
    struct Case {
        std::string name;
        UpdateRecord record;
        std::string error; // empty: installed
    };
    // Either the file name or the version is enough, but it has to fill a whole field: "0.8.20"
    // and "...exe.old" contain the wanted text and are refused. Spaces separate fields as tabs do,
    // and the v of "v0.8.2" is ignored. The last two cases are signed correctly for their versions
    // and fail because these are not above 0.8.1.
    const std::vector<Case> cases = {
        {"an older installer offered as newer", rollback, "Update signature check failed: " + names_0_8_2},
        {"the file minisign names", signed_as("v0.8.2", "timestamp:1\tfile:CorvelSetup-0.8.2-x86_64.exe\thashed"), ""},
        {"the version named", signed_as("0.8.2", "release version:0.8.2"), ""},
        {"signed as 0.8.2, offered as 0.8.3", signed_as("0.8.3", "file:CorvelSetup-0.8.2-x86_64.exe"),
         "Update signature check failed: Signature names neither CorvelSetup-0.8.3-x86_64.exe nor version 0.8.3"},
        {"a longer version", signed_as("0.8.2", "file:CorvelSetup-0.8.20-x86_64.exe\tversion:0.8.20"),
         "Update signature check failed: " + names_0_8_2},
        {"the name inside a longer field", signed_as("0.8.2", "file:CorvelSetup-0.8.2-x86_64.exe.old"),
         "Update signature check failed: " + names_0_8_2},
        {"a comment that names nothing", signed_as("0.8.2", "timestamp:1"),
         "Update signature check failed: " + names_0_8_2},
        {"the running version, signed as such", signed_as("0.8.1", "file:CorvelSetup-0.8.1-x86_64.exe"),
         "Update 0.8.1 is not newer than the running 0.8.1"},
        {"an older version, signed as such", signed_as("0.8.0", "version:0.8.0"),
         "Update 0.8.0 is not newer than the running 0.8.1"},
    };
    for (const auto& [name, record, error] : cases) {
        corvel_core::testing::TempDir dir;
        bool launched = false;
        auto result = install_update(record, dir.path() / "updates", [&](const std::filesystem::path&) {
            launched = true;
            return Result<void>{};
        });
        // An installed update is turned into an empty text, so one comparison serves both kinds of
        // case.
        EXPECT_EQ(result.has_value() ? "" : result.error(), error) << name;
        EXPECT_EQ(launched, error.empty()) << name;
        // The folder may exist exactly when the installer was started; a refusal on the comment
        // leaves no more behind than one on the bytes.
        EXPECT_EQ(std::filesystem::exists(dir.path() / "updates"), error.empty()) << name;
    }
}

// Another local user may make the folder the installer used to be saved in, open to everyone, with a link in it
// named like the installer: the install must neither write through the link nor start anything placed there.
TEST_F(InstallableUpdate, AFolderAndLinkMadeBeforehandByAnotherUserAreNotUsed)
{
    namespace fs = std::filesystem;
    corvel_core::testing::TempDir dir;
    // The link's target. Its content is read again at the end, since a write through the link
    // would replace it.
    const auto players_file = dir.write("player/core_user_1.dat", "the player's settings");
    const auto hostile = dir.path() / "corvel-update";
    fs::create_directories(hostile);
    fs::permissions(hostile, fs::perms::all);
    std::error_code linked;
    fs::create_symlink(players_file, hostile / "CorvelSetup-0.8.2-x86_64.exe", linked);
    // Making links may need rights that the user lacks, on Windows for example, and without the
    // link there is nothing to test.
    if (linked)
        GTEST_SKIP() << "this system cannot make the link";
    // Built by hand, without a manifest, as only the installing step matters here.
    UpdateRecord record{"0.8.2", "", server.url() + "/download/CorvelSetup-0.8.2-x86_64.exe", signature_of(installer),
                        *parse_minisign_public_key(corvel_core::testing::minisign_public_key_file(keys))};
    server.set_reply("/download/CorvelSetup-0.8.2-x86_64.exe", 200, installer, "application/octet-stream");

    std::filesystem::path started;
    // Passes the very folder that holds the prepared one, so the two could meet.
    auto installed = install_update(record, dir.path(), [&](const std::filesystem::path& path) {
        started = path;
        return Result<void>{};
    });

    ASSERT_TRUE(installed.has_value()) << installed.error();
    // The installer has to lie in a newly made folder and be a real file. The prepared link is
    // neither followed nor cleared away.
    EXPECT_NE(started.parent_path(), hostile);
    EXPECT_FALSE(fs::is_symlink(started));
    EXPECT_EQ(corvel_core::testing::read_text(players_file), "the player's settings");
    EXPECT_TRUE(fs::is_symlink(hostile / "CorvelSetup-0.8.2-x86_64.exe"));
}

// Counts the writes of every file, and keeps the largest.
class WriteWatch final : public corvel_core::platform::FileSystemWrapper {
public:
    Result<void> write(std::FILE* file, std::span<const std::uint8_t> bytes) override
    {
        {
            // Held only for the two figures. The write itself runs outside the lock, so writes
            // from several threads are not forced into a row.
            std::lock_guard lock(mutex_);
            ++count_;
            largest_ = std::max(largest_, bytes.size());
        }
        return FileSystemWrapper::write(file, bytes);
    }
    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return count_;
    }
    std::size_t largest() const
    {
        std::lock_guard lock(mutex_);
        return largest_;
    }

private:
    // mutable, so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::size_t count_ = 0;
    std::size_t largest_ = 0;
};

// The installer reaches its file as it arrives, so no more than a part of it is ever held, whatever the body; one
// that never ends stops at the limit and leaves nothing behind.
TEST_F(InstallableUpdate, WritesTheInstallerAsItArrivesAndStopsAnEndlessBodyAtTheLimit)
{
    constexpr std::size_t megabyte = std::size_t{1} << 20;
    std::string large = installer;
    // Fills up to exactly 8 MiB with values that repeat only every 251 bytes, so pieces that are
    // lost or land in the wrong place show up in the comparison below.
    for (std::size_t i = 0; large.size() < 8 * megabyte; ++i)
        large += static_cast<char>(i * 131 % 251);
    server.set_reply("/download/CorvelSetup-0.8.2-x86_64.exe", 200, large, "application/octet-stream");
    UpdateRecord record{"0.8.2", "", server.url() + "/download/CorvelSetup-0.8.2-x86_64.exe", signature_of(large),
                        *parse_minisign_public_key(corvel_core::testing::minisign_public_key_file(keys))};
    corvel_core::testing::TempDir dir;
    std::filesystem::path started;
    {
        WriteWatch watch;
        // Declared after `watch` and so gone before it. The inner scope also ends the watching
        // before the saved file is read back.
        const corvel_core::platform::ScopedFileSystem watched(watch);
        auto installed = install_update(record, dir.path() / "updates", [&](const std::filesystem::path& path) {
            started = path;
            return Result<void>{};
        });
        ASSERT_TRUE(installed.has_value()) << installed.error();
        // At no more than 1 MiB a write, 8 MiB need at least 8 of them. An installer gathered in
        // memory and written in one go would miss both bounds.
        EXPECT_GE(watch.count(), 8U);
        EXPECT_LE(watch.largest(), megabyte);
    }
    EXPECT_EQ(corvel_core::testing::read_text(started), large);

    corvel_core::testing::LoopbackServer endless;
    endless.server().Get("/endless.exe", [](const httplib::Request&, httplib::Response& response) {
        // done() is never called, so the body has no end of its own and only the client can stop
        // it.
        response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
            // static, so the 64 KiB are built once and not for each call.
            static const std::string part(64 * 1024, 'z');
            return sink.write(part.data(), part.size()); // false once the client has gone
        });
    });
    record.download_url = endless.url() + "/endless.exe";
    // The minute is ample, so the size has to end the download: 16 parts of 64 KiB fill the limit
    // exactly, and the next one goes past it.
    const HttpLimits limits{std::chrono::minutes(1), megabyte};
    auto refused = install_update(
        record, dir.path() / "endless", [](const std::filesystem::path&) { return Result<void>{}; }, http_agent(),
        limits);
    EXPECT_EQ(refused, std::unexpected("Failed to download update: reply body is larger than the limit of " +
                                       std::to_string(megabyte) + " bytes"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "endless"));
}

TEST(UpdateDownloads, OnlyTheUpdatersOwnFoldersAreRemoved)
{
    namespace fs = std::filesystem;
    corvel_core::testing::TempDir dir;
    dir.write("corvel-update-1/CorvelSetup-0.8.2-x86_64.exe", "installer");
    dir.make_dir("corvel-update-2"); // cut off before the installer was saved
    dir.write("corvel-update-3/nested/file", "not what an install leaves");
    dir.write("corvel-update-4/a", "two files");
    dir.write("corvel-update-4/b", "two files");
    dir.write("corvel-update-file", "a file of that name");
    dir.write("corvel-updater/keep", "another name");
    const auto players_file = dir.write("player/core_user_1.dat", "the player's settings");
    std::error_code linked;
    fs::create_directory_symlink(dir.path() / "player", dir.path() / "corvel-update-link", linked);

    // Removed are real folders named corvel-update-... that hold at most one file, here 1 and 2.
    // The others stay: 3 has a subfolder, 4 has two files, and the rest are a plain file, a
    // different name and a link.
    EXPECT_EQ(remove_update_downloads(dir.path()), 2u);
    EXPECT_FALSE(fs::exists(dir.path() / "corvel-update-1"));
    EXPECT_FALSE(fs::exists(dir.path() / "corvel-update-2"));
    EXPECT_TRUE(fs::exists(dir.path() / "corvel-update-3/nested/file"));
    EXPECT_TRUE(fs::exists(dir.path() / "corvel-update-4/a"));
    EXPECT_TRUE(fs::exists(dir.path() / "corvel-update-file"));
    EXPECT_TRUE(fs::exists(dir.path() / "corvel-updater/keep"));
    // Had the link been followed, this file would have looked like the single file of a finished
    // download.
    EXPECT_EQ(corvel_core::testing::read_text(players_file), "the player's settings");
    if (!linked) {
        EXPECT_TRUE(fs::is_symlink(dir.path() / "corvel-update-link"));
    }
    // A folder that does not exist counts as nothing to remove, not as a failure.
    EXPECT_EQ(remove_update_downloads(dir.path() / "missing"), 0u);
}

TEST_F(InstallableUpdate, InstallerNameFromTheUrlNeverLeavesTheFolder)
{
    server.set_reply("/dl/..", 200, installer, "application/octet-stream");
    server.set_reply("/dl/setup.exe", 200, installer, "application/octet-stream");
    // The signed comment names CorvelSetup-0.8.2-x86_64.exe while the URLs below end differently.
    // That is accepted: the comment is held against the version, and the name on disk comes from
    // the URL.
    UpdateRecord record{"0.8.2", "", "", signature_of(installer),
                        *parse_minisign_public_key(corvel_core::testing::minisign_public_key_file(keys))};
    struct Case {
        std::string url;
        std::string file_name;
    };
    int downloaded = 0;
    // The query is cut off before the name is taken. A last segment of "..", plain or
    // percent-encoded, would lead out of the folder as a file name, so a fixed name replaces it.
    for (const auto& [url, file_name] : {Case{server.url() + "/dl/setup.exe?token=1", "setup.exe"},
                                         Case{server.url() + "/dl/%2e%2e", "corvel-update-installer"},
                                         Case{server.url() + "/dl/..", "corvel-update-installer"}}) {
        corvel_core::testing::TempDir dir;
        record.download_url = url;
        std::filesystem::path started;
        auto result = install_update(record, dir.path(), [&](const std::filesystem::path& path) {
            started = path;
            return Result<void>{};
        });
        if (!result) {
            continue; // the client may normalise ".." away and meet a 404; what matters is where a download lands
        }
        ++downloaded;
        EXPECT_EQ(started.filename(), file_name) << url;
        // Exactly one folder lies between the file and the one passed in, whatever the URL looked
        // like.
        EXPECT_EQ(started.parent_path().parent_path(), dir.path()) << url;
    }
    // Keeps the `continue` above from emptying the test: at most one of the three downloads may
    // fail.
    EXPECT_GE(downloaded, 2);

    corvel_core::testing::TempDir dir;
    record.download_url = server.url() + "/dl/setup.exe";
    auto refused = install_update(record, dir.path(), [](const std::filesystem::path&) -> Result<void> {
        return std::unexpected("Failed to start the installer");
    });
    // A failure of the callback comes back word for word, without a prefix of the installing step.
    EXPECT_EQ(refused.error(), "Failed to start the installer");
}

} // namespace
