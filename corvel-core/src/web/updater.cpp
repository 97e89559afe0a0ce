#include <corvel_core/support/app_version.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/web/release_version.hpp>
#include <corvel_core/web/updater.hpp>

#include <corvel_core/support/json.hpp>

#include "support/json_parse.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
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

// A fresh folder "corvel-update-<random>" inside `folder` that only this user can change, made with `folder` when
// that is missing; gone() removes what was made, as a failed install leaves nothing behind.
class DownloadFolder {
public:
    static Result<DownloadFolder> make(const std::filesystem::path& folder)
    {
        std::error_code error;
        const bool made_parent = std::filesystem::create_directories(folder, error);
        if (error) {
            return std::unexpected(platform::error_text(error));
        }
        // A fresh folder and a new file that follows no link: nobody else can put their program, or a link to one
        // of the player's files, under the name that is started.
        auto made = platform::create_private_folder(folder, DOWNLOAD_FOLDER_PREFIX);
        if (!made) {
            if (made_parent) {
                std::filesystem::remove(folder, error);
            }
            return std::unexpected(made.error());
        }
        return DownloadFolder(folder, std::move(*made), made_parent);
    }

    const std::filesystem::path& path() const { return path_; }

    void gone() const
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        // Only while empty: another install may have begun there meanwhile.
        if (made_parent_) {
            std::filesystem::remove(parent_, error);
        }
    }

private:
    DownloadFolder(std::filesystem::path parent, std::filesystem::path path, bool made_parent)
        : parent_(std::move(parent)), path_(std::move(path)), made_parent_(made_parent)
    {
    }

    std::filesystem::path parent_;
    std::filesystem::path path_;
    bool made_parent_;
};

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
    auto manifest = parse_json(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
    if (!manifest) {
        return std::unexpected("Invalid update manifest: " + manifest.error().reason);
    }
    return record_from_manifest(*manifest, *key);
}

Result<void> install_update(const UpdateRecord& record, const std::filesystem::path& folder,
                            const InstallerLauncher& launch, const HttpClient& client, const HttpLimits& limits)
{
    const auto version = without_leading_v(record.version);
    if (!compare_versions(version, APP_VERSION)) {
        return std::unexpected("Update " + std::string(version) + " is not newer than the running " +
                               std::string(APP_VERSION));
    }
    auto check = MinisignCheck::begin(record.public_key, record.signature);
    if (!check) {
        return std::unexpected("Update signature check failed: " + check.error());
    }
    auto download_folder = DownloadFolder::make(folder);
    if (!download_folder) {
        return std::unexpected("Failed to save update: " + download_folder.error());
    }
    const auto path = download_folder->path() / installer_file_name(record.download_url);
    // Executable by this user alone. Written as it arrives, so memory stays flat whatever the body; nothing starts
    // it before its signature has verified.
    platform::FileHandle file = platform::create_new_file(path, 0700);
    const auto fail = [&](std::string text) {
        file.reset(); // Windows removes no open file
        download_folder->gone();
        return std::unexpected(std::move(text));
    };
    if (!file) {
        return fail("Failed to save update: " + platform::last_file_error_text());
    }
    std::optional<std::string> not_saved;
    auto downloaded = client.get_streamed(record.download_url, limits, [&](std::span<const std::uint8_t> part) {
        if (auto written = platform::write_to_file(file.get(), part); !written) {
            not_saved = written.error();
            return false;
        }
        check->add(part);
        return true;
    });
    if (not_saved) {
        return fail("Failed to save update: " + *not_saved);
    }
    if (!downloaded) {
        return fail("Failed to download update: " + downloaded.error().message);
    }
    const auto trusted_comment = check->finish();
    if (!trusted_comment) {
        return fail("Update signature check failed: " + trusted_comment.error());
    }
    if (!trusted_comment_names_release(*trusted_comment, version)) {
        return fail("Update signature check failed: Signature names neither " + release_installer_name(version) +
                    " nor version " + std::string(version));
    }
    if (auto saved = platform::write_durably(std::move(file), {}); !saved) {
        return fail("Failed to save update: " + saved.error());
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
