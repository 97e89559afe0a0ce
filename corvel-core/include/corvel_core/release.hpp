#pragma once

#include <corvel_core/endpoints.hpp>
#include <corvel_core/http_client.hpp>
#include <corvel_core/minisign.hpp>
#include <corvel_core/result.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// One release of the code host's release API.
struct Release {
    std::string tag_name;
    std::string html_url;            // the release's web page
    bool draft = false;              // false when the reply leaves it out
    std::optional<std::string> body; // the release notes; absent when missing or null
};

// The release API's reply: an array of releases or a single release (a list of one), in reply order.
using ReleasePayload = std::vector<Release>;

// Reads a reply body as a ReleasePayload: first as an array whose elements are all readable releases, then as
// one release object. Error: the JSON reader's description of a syntax fault, or
// "data did not match any variant of untagged enum ReleasePayload" for any other shape (a missing tag_name or
// html_url, a value of the wrong type, a key given twice, one unreadable element of an array).
Result<ReleasePayload> parse_release_payload(std::string_view body);

// A newer release than the running version.
struct ReleaseInfo {
    std::string current_version; // APP_VERSION
    std::string latest_version;  // the tag without its leading 'v' characters
    std::string release_url;     // the tag's html_url, as the reply gave it
    std::string notes;           // the body; empty when it had none
};

// The numbers of the '.'-separated parts of a version text that are unsigned 32-bit decimals (optional '+',
// digits), in order; other parts are skipped. "1.x.3" gives [1, 3]; "" gives [].
std::vector<std::uint32_t> version_numbers(std::string_view text);

struct VersionParts {
    std::vector<std::uint32_t> core;
    std::optional<std::vector<std::uint32_t>> prerelease; // present whenever the text holds a '-'
};

// Splits at the first '-': the numbers of the core before it and of the pre-release part after it.
VersionParts version_split_prerelease(std::string_view text);

// True when `candidate` is strictly newer than `reference`: cores compared by number (missing positions are 0),
// then a version without a pre-release part beats one with it, then the pre-release numbers decide.
bool compare_versions(std::string_view candidate, std::string_view reference);

// The version text with every leading 'v' removed ("vv1.2" gives "1.2"; 'V' stays).
std::string_view without_leading_v(std::string_view version);

// Asks the code host's latest-release API (code_host_api_url + "/repos/corvel/corvel-app/releases/latest")
// for a release newer than APP_VERSION. Nothing when there is none (drafts never count); the first of equal
// newest versions wins. Errors: "Failed to check for updates: {}" (request failed), "Failed to parse release: {}"
// (body unreadable or of neither shape).
Result<std::optional<ReleaseInfo>> check_for_update(const WebEndpoints& endpoints,
                                                    const HttpClient& client = http_agent());

// Whether a release page address may be opened in the browser: only https addresses are.
bool is_openable_release_url(std::string_view url);

// The updater's record of an installable update, taken from its manifest (latest.json) and handed back unchanged
// to install_update.
struct UpdateRecord {
    std::string version;          // as the manifest offers it, e.g. "v0.8.2"
    std::string notes;            // the manifest's notes; empty when none
    std::string download_url;     // the installer of the running platform
    std::string signature;        // the installer's minisign signature file
    MinisignPublicKey public_key; // the key the installer must be signed with
};

// A newer release, with the updater's record only when the updater offers exactly that version.
struct UpdateInfo {
    std::optional<UpdateRecord> installable;
    ReleaseInfo release;
};

// The updater's name for the running platform in the manifest's "platforms" map, e.g. "windows-x86_64".
std::string_view updater_target();

// Reads the updater manifest at code_host_url + "/corvel/corvel-app/releases/latest/download/latest.json" within
// the client's limits: {"version", "notes", "platforms": {target: {"url", "signature": base64 of the minisign
// signature file}}}. Offers its update when the version is newer than APP_VERSION; nothing otherwise. Errors:
// "Invalid update public key", "Failed to fetch update manifest: {}", "Invalid update manifest: {}",
// "Update manifest has no installer for {target}".
Result<std::optional<UpdateRecord>> check_updater(const WebEndpoints& endpoints,
                                                  const HttpClient& client = http_agent());

// The release check, then, for a newer release, the updater's check: `installable` is kept only when the
// updater's version without leading 'v' equals latest_version; every updater failure just leaves it absent.
// Nothing when no release is newer; errors are check_for_update's.
Result<std::optional<UpdateInfo>> find_installable_update(const WebEndpoints& endpoints,
                                                          const HttpClient& client = http_agent());

// What starts a downloaded installer (the platform's part of installing).
using InstallerLauncher = std::function<Result<void>(const std::filesystem::path& installer)>;

// What a download of an installer may take.
inline constexpr HttpLimits INSTALLER_DOWNLOAD_LIMITS{std::chrono::minutes(10), 512u * 1024 * 1024};

// Downloads the record's installer, verifies its signature against the record's key (nothing is written before
// it passes), saves it under `folder` and starts it with `launch`. Returns once the installer has started; the
// caller then ends the application. Errors: "Failed to download update: {}", "Update signature check failed: {}",
// "Failed to save update: {}", or the launcher's text.
Result<void> install_update(const UpdateRecord& record, const std::filesystem::path& folder,
                            const InstallerLauncher& launch, const HttpClient& client = http_agent(),
                            const HttpLimits& limits = INSTALLER_DOWNLOAD_LIMITS);

} // namespace corvel_core
