#include <corvel_core/support/platform.hpp>

#include "support/steam_libraries.hpp"
#include "support/utf8.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#ifdef _WIN32
// windows.h must come before the shell headers.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on
#endif

namespace corvel_core::platform {
namespace {

#ifdef _WIN32

// Whether the UTF-16 text has no unpaired surrogate, so it converts to UTF-8 without loss.
bool is_valid_utf16(std::wstring_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id)
{
    PWSTR raw = nullptr;
    const HRESULT status = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(status) && raw != nullptr && is_valid_utf16(raw))
        folder = std::filesystem::path(std::wstring(raw));
    CoTaskMemFree(raw);
    return folder;
}

// The system's message for an error code, in UTF-8, without the line break it ends with; absent when it has none.
std::optional<std::string> system_message(DWORD code)
{
    LPWSTR buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::optional<std::string> message;
    if (length != 0 && buffer != nullptr) {
        std::wstring_view text(buffer, length);
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
            text.remove_suffix(1);
        if (!text.empty())
            message = path_text(std::filesystem::path(std::wstring(text)));
    }
    LocalFree(buffer);
    return message;
}

// Windows' known folders belong to the user, not to the process, so a test cannot point them elsewhere; with
// CORVEL_KNOWN_FOLDERS=xdg they follow the XDG variables and HOME as elsewhere (without the search of prefixes).
bool known_folders_from_xdg()
{
    const char* value = std::getenv("CORVEL_KNOWN_FOLDERS");
    return value != nullptr && std::string_view(value) == "xdg";
}

#endif

// An environment variable holding an absolute path; XDG treats relative values as unset.
std::optional<std::filesystem::path> absolute_from_env(const char* name)
{
#ifdef _WIN32
    // The wide environment, so that a folder name outside the ANSI code page stays whole.
    const std::wstring wide_name(name, name + std::strlen(name));
    const wchar_t* value = _wgetenv(wide_name.c_str());
#else
    const char* value = std::getenv(name);
#endif
    if (value == nullptr || *value == 0)
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    // Every path made of it is shown with the system's own separator, whichever the variable was written with.
    return path.make_preferred();
}

// The folder `variable` names, else `below_home` (joined part by part) in HOME.
std::optional<std::filesystem::path> xdg_folder(const char* variable, std::initializer_list<const char*> below_home)
{
    if (auto folder = absolute_from_env(variable))
        return folder;
    auto home = absolute_from_env("HOME");
    if (!home)
        return std::nullopt;
    for (const char* part : below_home)
        *home /= part;
    return home;
}

std::optional<std::filesystem::path> xdg_data_folder()
{
    return xdg_folder("XDG_DATA_HOME", {".local", "share"});
}

#ifndef _WIN32

// The Windows prefixes the game may run in, most specific first: Steam's prefix for the game (app 8500) in every
// library of a native or Flatpak Steam, then the prefix the user selected, then Wine's default.
std::vector<std::filesystem::path> wine_prefixes()
{
    std::vector<std::filesystem::path> prefixes;
    const auto home = absolute_from_env("HOME");
    if (home) {
        const std::filesystem::path steams[] = {
            std::filesystem::path(".steam") / "steam",
            std::filesystem::path(".local") / "share" / "Steam",
            std::filesystem::path(".var") / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
        };
        for (const auto& steam : steams)
            for (const auto& library : steam_libraries_of(*home / steam))
                prefixes.push_back(library / "steamapps" / "compatdata" / "8500" / "pfx");
    }
    if (auto selected = absolute_from_env("WINEPREFIX"))
        prefixes.push_back(*selected);
    if (home)
        prefixes.push_back(*home / ".wine");
    return prefixes;
}

// The prefix user's AppData/Local that holds the game's settings, in user-name order for a stable answer.
std::optional<std::filesystem::path> local_folder_in_prefix(const std::filesystem::path& prefix)
{
    std::error_code error;
    std::vector<std::filesystem::path> users;
    for (std::filesystem::directory_iterator it(prefix / "drive_c" / "users", error), end; !error && it != end;
         it.increment(error))
        users.push_back(it->path());
    std::sort(users.begin(), users.end());
    for (const auto& user : users) {
        const auto local = user / "AppData" / "Local";
        if (std::filesystem::is_directory(local / "CCP" / "EVE", error))
            return local;
    }
    return std::nullopt;
}

#endif

} // namespace

std::string_view system_name()
{
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "linux";
#endif
}

std::string_view processor_name()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "aarch64";
#else
    return "unknown";
#endif
}

#ifdef _WIN32

std::optional<std::filesystem::path> roaming_app_data_dir()
{
    return known_folders_from_xdg() ? xdg_folder("XDG_CONFIG_HOME", {".config"})
                                    : known_folder(FOLDERID_RoamingAppData);
}
std::optional<std::filesystem::path> local_app_data_dir()
{
    return known_folders_from_xdg() ? xdg_data_folder() : known_folder(FOLDERID_LocalAppData);
}
std::optional<std::filesystem::path> downloads_dir()
{
    return known_folders_from_xdg() ? xdg_folder("XDG_DOWNLOAD_DIR", {"Downloads"}) : known_folder(FOLDERID_Downloads);
}
std::optional<std::filesystem::path> user_profile_dir()
{
    return known_folders_from_xdg() ? absolute_from_env("HOME") : known_folder(FOLDERID_Profile);
}

#else

std::optional<std::filesystem::path> roaming_app_data_dir()
{
    return xdg_folder("XDG_CONFIG_HOME", {".config"});
}
std::optional<std::filesystem::path> local_app_data_dir()
{
    // The game runs here only inside a Windows prefix, so its settings never sit in the XDG data folder.
    for (const auto& prefix : wine_prefixes()) {
        if (auto local = local_folder_in_prefix(prefix))
            return local;
    }
    return xdg_data_folder();
}
std::optional<std::filesystem::path> downloads_dir()
{
    return xdg_folder("XDG_DOWNLOAD_DIR", {"Downloads"});
}
std::optional<std::filesystem::path> user_profile_dir()
{
    return absolute_from_env("HOME");
}

#endif

std::filesystem::path temp_dir()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error || folder.empty()) {
#ifdef _WIN32
        return std::filesystem::path(".");
#else
        return std::filesystem::path("/tmp");
#endif
    }
#ifdef _WIN32
    // Windows gives the folder with a separator at its end.
    if (folder.has_relative_path() && !folder.has_filename())
        folder = folder.parent_path();
#endif
    return folder;
}

std::string path_text(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring& wide = path.native();
    std::string text;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t code = wide[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            text += static_cast<char>(code);
        else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
#else
    return utf8_lossy(path.native());
#endif
}

std::optional<std::string> file_name_text(const std::filesystem::path& path)
{
    const std::filesystem::path name = path.filename();
    if (name.empty())
        return std::nullopt;
#ifdef _WIN32
    if (!is_valid_utf16(name.native()))
        return std::nullopt;
    return path_text(name);
#else
    if (!is_valid_utf8(name.native()))
        return std::nullopt;
    return name.native();
#endif
}

std::filesystem::path path_from_text(std::string_view text)
{
#ifdef _WIN32
    // The conversion throws on ill-formed UTF-8; the lossy text never is.
    const std::string valid = is_valid_utf8(text) ? std::string(text) : utf8_lossy(text);
    return std::filesystem::path(std::u8string(valid.begin(), valid.end()));
#else
    return std::filesystem::path(std::string(text));
#endif
}

Result<std::filesystem::path> exact_path_from_text(std::string_view text)
{
#ifdef _WIN32
    if (!is_valid_utf8(text))
        return std::unexpected(error_text(std::error_code(ERROR_INVALID_NAME, std::system_category())));
#endif
    return path_from_text(text);
}

std::string error_text(const std::error_code& error)
{
#ifdef _WIN32
    // The C++ library's text of a system error is not the system's own message, nor always UTF-8.
    if (error.category() == std::system_category()) {
        if (auto message = system_message(static_cast<DWORD>(error.value())))
            return *message;
    }
#endif
    return error.message();
}

} // namespace corvel_core::platform
