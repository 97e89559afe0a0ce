/*
 * Finds out whether a newer release than the running one exists and whether the updater can
 * install it. check_for_update fetches and parses the release reply and lets newest_release pick
 * from it; find_installable_update builds on that and adds the updater's own offer when both agree
 * on the version. Only a failure of the release check is reported as an error, since without the
 * updater's offer the release can still be shown. is_openable_release_url stands apart and decides
 * from the text alone whether an address may be opened.
 */
#include <corvel_core/support/app_version.hpp>
#include <corvel_core/web/release_check.hpp>
#include <corvel_core/web/release_payload.hpp>
#include <corvel_core/web/release_version.hpp>
#include <corvel_core/web/updater.hpp>

#include <algorithm>
#include <cctype>

namespace corvel_core {

namespace {

constexpr std::string_view RELEASE_PATH = "/repos/corvel/corvel-app/releases/latest";

std::optional<ReleaseInfo> newest_release(const ReleasePayload& releases)
{
    const Release* best = nullptr;
    // Points into the tag_name of the best release, so it holds only while `releases` lives; the
    // returned ReleaseInfo gets a copy.
    std::string_view best_version;
    for (const auto& release : releases) {
        if (release.draft) {
            continue;
        }
        const auto version = without_leading_v(release.tag_name);
        // Both comparisons are strict, so of two releases with the same version the earlier in the
        // list stays.
        if (compare_versions(version, APP_VERSION) && (best == nullptr || compare_versions(version, best_version))) {
            best = &release;
            best_version = version;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return ReleaseInfo{std::string(APP_VERSION), std::string(best_version), best->html_url, best->body.value_or("")};
}

} // namespace

Result<std::optional<ReleaseInfo>> check_for_update(const WebEndpoints& endpoints, const HttpClient& client)
{
    auto reply = client.get(endpoints.code_host_api_url + std::string(RELEASE_PATH));
    if (!reply) {
        const auto prefix =
            reply.error().stage == HttpFailure::Request ? "Failed to check for updates: " : "Failed to parse release: ";
        return std::unexpected(prefix + reply.error().message);
    }
    auto releases =
        parse_release_payload(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
    if (!releases) {
        return std::unexpected("Failed to parse release: " + releases.error());
    }
    return newest_release(*releases);
}

bool is_openable_release_url(std::string_view url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
            return false;
        }
    }
    // Only printable ASCII outside the characters that can break out of a quoted address handed to the shell.
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code > 0x20 && code < 0x7f && std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
    });
}

Result<std::optional<UpdateInfo>> find_installable_update(const WebEndpoints& endpoints, const HttpClient& client)
{
    auto release = check_for_update(endpoints, client);
    if (!release) {
        return std::unexpected(release.error());
    }
    auto& latest = *release;
    if (!latest) {
        return std::nullopt;
    }
    UpdateInfo info{std::nullopt, std::move(*latest)};
    auto offered = check_updater(endpoints, client);
    if (!offered) {
        return info;
    }
    // The manifest comes from a separate request and may name another version: with release 0.9.0
    // and a manifest at 0.8.9, `installable` stays empty.
    if (auto& update = *offered; update && without_leading_v(update->version) == info.release.latest_version) {
        info.installable = std::move(*update);
    }
    return info;
}

} // namespace corvel_core
