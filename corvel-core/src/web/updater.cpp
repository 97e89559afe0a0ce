#include <corvel_core/support/app_version.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/web/release_version.hpp>
#include <corvel_core/web/updater.hpp>

#include <corvel_core/support/json.hpp>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

namespace corvel_core {

namespace {

constexpr std::string_view MANIFEST_PATH = "/corvel/corvel-app/releases/latest/download/latest.json";
constexpr std::string_view FALLBACK_INSTALLER_NAME = "corvel-update-installer";
constexpr std::string_view DOWNLOAD_FOLDER_PREFIX = "corvel-update";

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

// The file name the release gives its installer (corvel/windows/installer.cmake), which carries the version.
std::string release_installer_name(std::string_view version)
{
    return "CorvelSetup-" + std::string(version) + "-x86_64.exe";
}

// Whether a field of the trusted comment (separated by tabs or spaces) names exactly this release.
bool trusted_comment_names_release(std::string_view comment, std::string_view version)
{
    const auto file_field = "file:" + release_installer_name(version);
    const auto version_field = "version:" + std::string(version);
    while (!comment.empty()) {
        const auto end = std::min(comment.find_first_of("\t "), comment.size());
        const auto field = comment.substr(0, end);
        if (field == file_field || field == version_field) {
            return true;
        }
        comment.remove_prefix(std::min(end + 1, comment.size()));
    }
    return false;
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
    static const std::string target =
        std::string(platform::system_name()) + "-" + std::string(platform::processor_name());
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
    const auto version = without_leading_v(record.version);
    if (!compare_versions(version, APP_VERSION)) {
        return std::unexpected("Update " + std::string(version) + " is not newer than the running " +
                               std::string(APP_VERSION));
    }
    auto installer = client.get(record.download_url, limits);
    if (!installer) {
        return std::unexpected("Failed to download update: " + installer.error().message);
    }
    const auto trusted_comment = verify_minisign(record.public_key, record.signature, *installer);
    if (!trusted_comment) {
        return std::unexpected("Update signature check failed: " + trusted_comment.error());
    }
    if (!trusted_comment_names_release(*trusted_comment, version)) {
        return std::unexpected("Update signature check failed: Signature names neither " +
                               release_installer_name(version) + " nor version " + std::string(version));
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected("Failed to save update: " + platform::error_text(error));
    }
    // A fresh folder only this user can change, and a new file that follows no link: nobody else can put their
    // program, or a link to one of the player's files, under the name that is started.
    auto private_folder = platform::create_private_folder(folder, DOWNLOAD_FOLDER_PREFIX);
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

std::size_t remove_update_downloads(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const auto prefix = fs::path(std::string(DOWNLOAD_FOLDER_PREFIX) + "-").u8string();
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code unreadable;
        if (!entry->path().filename().u8string().starts_with(prefix) ||
            entry->symlink_status(unreadable).type() != fs::file_type::directory) {
            continue;
        }
        // What an install leaves is its one installer: a folder holding anything else is not removed, and nothing
        // is removed recursively, so a folder of that name that leads elsewhere loses no more than one file.
        std::vector<fs::path> files;
        bool only_files = true;
        for (fs::directory_iterator inner(entry->path(), unreadable), inner_end; !unreadable && inner != inner_end;
             inner.increment(unreadable)) {
            only_files = only_files && inner->symlink_status(unreadable).type() == fs::file_type::regular;
            files.push_back(inner->path());
        }
        if (unreadable || !only_files || files.size() > 1) {
            continue;
        }
        std::error_code not_removed;
        for (const auto& file : files) {
            fs::remove(file, not_removed);
        }
        if (!not_removed && fs::remove(entry->path(), not_removed)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace corvel_core
