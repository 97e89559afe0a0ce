#pragma once

#include <corvel_core/support/result.hpp>
#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/web/http_client.hpp>
#include <corvel_core/web/minisign.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// The updater's record of an installable update, taken from its manifest (latest.json) and handed back unchanged
// to install_update.
struct UpdateRecord {
    std::string version;          // as the manifest offers it, e.g. "v0.8.2"
    std::string notes;            // the manifest's notes; empty when none
    std::string download_url;     // the installer of the running platform
    std::string signature;        // the installer's minisign signature file
    MinisignPublicKey public_key; // the key the installer must be signed with
};

// The updater's name for the running platform in the manifest's "platforms" map: the system's and the processor's
// names joined by "-", e.g. "windows-x86_64". No manifest lists a processor named "unknown".
std::string_view updater_target();

// Reads the updater manifest at code_host_url + "/corvel/corvel-app/releases/latest/download/latest.json" within
// the client's limits: {"version", "notes", "platforms": {target: {"url", "signature": base64 of the minisign
// signature file}}}. Offers its update when the version is newer than APP_VERSION; nothing otherwise. Errors:
// "Invalid update public key", "Failed to fetch update manifest: {}", "Invalid update manifest: {}",
// "Update manifest has no installer for {target}".
Result<std::optional<UpdateRecord>> check_updater(const WebEndpoints& endpoints,
                                                  const HttpClient& client = http_agent());

// What starts a downloaded installer (the platform's part of installing).
using InstallerLauncher = std::function<Result<void>(const std::filesystem::path& installer)>;

// What a download of an installer may take.
inline constexpr HttpLimits INSTALLER_DOWNLOAD_LIMITS{std::chrono::minutes(10), std::size_t{512} * 1024 * 1024};

// Downloads the record's installer into a new file (executable by the user alone, no link followed) in a fresh
// folder "corvel-update-<random>" inside `folder` that only this user can change, writing the body as it arrives so
// that memory stays flat whatever its size (at most limits.max_body bytes are taken), verifies the signature of
// exactly those bytes against the record's key as they pass (minisign's prehashed algorithm only), and starts the
// file with `launch` once it passed. A failed install removes what it made, `folder` too when it made that. Returns
// once the installer has started; the caller then ends the application.
// The manifest is not signed, so the signature alone says which release the bytes are: the record's version must be
// newer than APP_VERSION, and one field of the signature's trusted comment (minisign writes
// "timestamp:<t>\tfile:<name>[\thashed]") must be "file:" with the release's installer name for that version,
// "CorvelSetup-<version>-x86_64.exe", or "version:<version>". Otherwise an older signed installer could be offered
// as a newer version. Errors: "Update {} is not newer than the running {}", "Failed to download update: {}",
// "Update signature check failed: {}" (also "Signature names neither {} nor version {}"), "Failed to save
// update: {}", or the launcher's text.
Result<void> install_update(const UpdateRecord& record, const std::filesystem::path& folder,
                            const InstallerLauncher& launch, const HttpClient& client = http_agent(),
                            const HttpLimits& limits = INSTALLER_DOWNLOAD_LIMITS);

// Removes the folders "corvel-update-<random>" that earlier installs left in `folder`, each holding at most its one
// installer: an installer cannot remove the file it runs from. One that cannot be removed now (on Windows, that of
// an installer still running) stays for a later call; links and files of that name, and such folders holding more
// or other than one file, are left alone. Returns how many folders were removed.
std::size_t remove_update_downloads(const std::filesystem::path& folder);

} // namespace corvel_core
