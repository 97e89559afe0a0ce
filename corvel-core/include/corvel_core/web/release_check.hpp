#pragma once

#include <corvel_core/support/result.hpp>
#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/web/http_client.hpp>
#include <corvel_core/web/updater.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// A newer release than the running version.
struct ReleaseInfo {
    std::string current_version; // APP_VERSION
    std::string latest_version;  // the tag without its leading 'v' characters
    std::string release_url;     // the tag's html_url, as the reply gave it
    std::string notes;           // the body; empty when it had none
};

// Asks the code host's latest-release API (code_host_api_url + "/repos/corvel/corvel-app/releases/latest")
// for a release newer than APP_VERSION. Nothing when there is none (drafts never count); the first of equal
// newest versions wins. Errors: "Failed to check for updates: {}" (request failed), "Failed to parse release: {}"
// (body unreadable or of neither shape).
Result<std::optional<ReleaseInfo>> check_for_update(const WebEndpoints& endpoints,
                                                    const HttpClient& client = http_agent());

// Whether a release page address may be opened in the browser: only https addresses are.
bool is_openable_release_url(std::string_view url);

// A newer release, with the updater's record only when the updater offers exactly that version.
struct UpdateInfo {
    std::optional<UpdateRecord> installable;
    ReleaseInfo release;
};

// The release check, then, for a newer release, the updater's check: `installable` is kept only when the
// updater's version without leading 'v' equals latest_version; every updater failure just leaves it absent.
// Nothing when no release is newer; errors are check_for_update's.
Result<std::optional<UpdateInfo>> find_installable_update(const WebEndpoints& endpoints,
                                                          const HttpClient& client = http_agent());

} // namespace corvel_core
