#include <corvel_core/support/app_version.hpp>
#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/web/release_version.hpp>
#include <corvel_core/web/updater.hpp>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <system_error>
#include <vector>

namespace corvel_core {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view MANIFEST_PATH = "/corvel/corvel-app/releases/latest/download/latest.json";
constexpr std::string_view FALLBACK_INSTALLER_NAME = "corvel-update-installer";

std::optional<std::string> text_member(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

Result<std::optional<UpdateRecord>> record_from_manifest(const Json& manifest, const MinisignPublicKey& key)
{
    if (!manifest.is_object()) {
        return std::unexpected("Invalid update manifest: not a JSON object");
    }
    const auto version = text_member(manifest, "version");
    if (!version) {
        return std::unexpected("Invalid update manifest: missing version");
    }
    if (!compare_versions(without_leading_v(*version), APP_VERSION)) {
        return std::nullopt;
    }
    const auto platforms = manifest.find("platforms");
    const auto target = std::string(updater_target());
    if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(target)) {
        return std::unexpected("Update manifest has no installer for " + target);
    }
    const auto& package = platforms->at(target);
    const auto url = package.is_object() ? text_member(package, "url") : std::nullopt;
    const auto signature_base64 = package.is_object() ? text_member(package, "signature") : std::nullopt;
    const auto signature = signature_base64 ? decode_base64_text(*signature_base64) : std::nullopt;
    if (!url || !signature) {
        return std::unexpected("Invalid update manifest: the " + target + " installer lacks its url or signature");
    }
    return UpdateRecord{*version, text_member(manifest, "notes").value_or(""), *url, *signature, key};
}

// The installer's file name from the last path segment of its URL, kept only when it is plainly a file name.
std::string installer_file_name(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    const auto name = url.substr(url.rfind('/') + 1);
    const bool plain = !name.empty() && !name.starts_with('.') &&
                       name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                           std::string_view::npos;
    return std::string(plain ? name : FALLBACK_INSTALLER_NAME);
}

// Writes the verified bytes into a new file, executable by this user alone, and pushes them to the disk.
Result<void> save_installer(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    platform::FileHandle file = platform::create_new_file(path, 0700);
    if (!file) {
        return std::unexpected(platform::last_file_error_text());
    }
    return platform::write_durably(std::move(file), {bytes});
}

} // namespace

std::string_view updater_target()
{
#if defined(_WIN32)
    constexpr std::string_view os = "windows";
#elif defined(__APPLE__)
    constexpr std::string_view os = "darwin";
#else
    constexpr std::string_view os = "linux";
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
    static const std::string target = std::string(os) + "-aarch64";
#else
    static const std::string target = std::string(os) + "-x86_64";
#endif
    return target;
}

Result<std::optional<UpdateRecord>> check_updater(const WebEndpoints& endpoints, const HttpClient& client)
{
    const auto key = decode_minisign_public_key(endpoints.update_public_key);
    if (!key) {
        return std::unexpected("Invalid update public key");
    }
    auto reply = client.get(endpoints.code_host_url + std::string(MANIFEST_PATH));
    if (!reply) {
        return std::unexpected("Failed to fetch update manifest: " + reply.error().message);
    }
    try {
        return record_from_manifest(Json::parse(reply->begin(), reply->end()), *key);
    }
    catch (const Json::exception& error) {
        return std::unexpected("Invalid update manifest: " + std::string(error.what()));
    }
}

Result<void> install_update(const UpdateRecord& record, const std::filesystem::path& folder,
                            const InstallerLauncher& launch, const HttpClient& client, const HttpLimits& limits)
{
    auto installer = client.get(record.download_url, limits);
    if (!installer) {
        return std::unexpected("Failed to download update: " + installer.error().message);
    }
    if (auto verified = verify_minisign(record.public_key, record.signature, *installer); !verified) {
        return std::unexpected("Update signature check failed: " + verified.error());
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected("Failed to save update: " + platform::error_text(error));
    }
    // A fresh folder only this user can change, and a new file that follows no link: nobody else can put their
    // program, or a link to one of the player's files, under the name that is started.
    auto private_folder = platform::create_private_folder(folder, "corvel-update");
    if (!private_folder) {
        return std::unexpected("Failed to save update: " + private_folder.error());
    }
    const auto path = *private_folder / installer_file_name(record.download_url);
    if (auto saved = save_installer(path, *installer); !saved) {
        std::filesystem::remove_all(*private_folder, error);
        return std::unexpected("Failed to save update: " + saved.error());
    }
    return launch(path);
}

} // namespace corvel_core
