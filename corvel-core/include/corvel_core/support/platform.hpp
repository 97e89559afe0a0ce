#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <corvel_core/support/result.hpp>

// The only place that knows the operating system. On Windows the shell's known-folder API answers;
// elsewhere the XDG variables and HOME do, so tests point them at temporary folders.
namespace corvel_core::platform {

// The operating system the program was built for, as the log and the update manifest name it: "windows", "macos" or
// "linux".
std::string_view system_name();

// The processor the program was built for, as the log and the update manifest name it: "x86_64", "aarch64", or
// "unknown" for any other.
std::string_view processor_name();

// The stack of every thread that reads, merges or writes settings files: they nest up to 1000 levels and each level
// is a call deeper, which a default thread stack (1 MiB on Windows) does not hold.
inline constexpr std::size_t deep_thread_stack_size = std::size_t{16} * 1024 * 1024;

// Whether the system's file names keep Windows's rules: no ':', no device names ("CON", "LPT1"), no trailing dot or
// space.
#ifdef _WIN32
inline constexpr bool file_names_keep_windows_rules = true;
#else
inline constexpr bool file_names_keep_windows_rules = false;
#endif

// The roaming application-data folder (Windows FOLDERID_RoamingAppData; else $XDG_CONFIG_HOME or $HOME/.config);
// absent when it cannot be resolved.
std::optional<std::filesystem::path> roaming_app_data_dir();

// The local application-data folder (Windows FOLDERID_LocalAppData). Elsewhere the first Windows prefix whose
// drive_c/users/*/AppData/Local holds CCP/EVE answers (Steam's prefix for the game in each library of the Steam
// under ~/.steam/steam, ~/.local/share/Steam or Flatpak's ~/.var/app/com.valvesoftware.Steam/.local/share/Steam,
// the libraries as its steamapps/libraryfolders.vdf lists them; then $WINEPREFIX, then ~/.wine), else
// $XDG_DATA_HOME or $HOME/.local/share; absent when it cannot be resolved.
std::optional<std::filesystem::path> local_app_data_dir();

// The user's Downloads folder (Windows FOLDERID_Downloads; else $XDG_DOWNLOAD_DIR or $HOME/Downloads);
// absent when it cannot be resolved.
std::optional<std::filesystem::path> downloads_dir();

// The user's profile (home) folder (Windows FOLDERID_Profile; else $HOME); absent when it cannot be resolved.
std::optional<std::filesystem::path> user_profile_dir();

// The temporary-files folder; never fails (falls back to "/tmp", or "." on Windows, when the system gives none).
std::filesystem::path temp_dir();

// The path as UTF-8 text; characters that have no text form become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The path's last component as UTF-8 text, or absent when it has none or it is not valid text.
std::optional<std::string> file_name_text(const std::filesystem::path& path);

// The path that UTF-8 text names (on Windows not through the ANSI code page). Never throws: on Windows, where a
// name is UTF-16, each byte sequence that is not UTF-8 becomes U+FFFD; elsewhere the bytes are the name.
std::filesystem::path path_from_text(std::string_view text);

// The path that the text names exactly, for texts from outside the program. Error, on Windows only: a text that is
// not UTF-8 spells no file name there, the system's text of an invalid name.
Result<std::filesystem::path> exact_path_from_text(std::string_view text);

// The platform's text of an I/O error code; on Windows a system error's text is the system's own message.
std::string error_text(const std::error_code& error);

} // namespace corvel_core::platform
