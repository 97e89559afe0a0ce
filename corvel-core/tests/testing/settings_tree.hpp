#pragma once

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/settings/paths.hpp>

#include <keelcodec/value.hpp>
#include <keelcodec/writer.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core::testing {

// A small account settings tree: {"bytes:ui": {"bytes:x": (timestamp, 1)}}, as the game writes it.
corvel_core::Json sample_settings();

// The bytes of a settings file holding `root` (encoded as the library encodes it); throws when it cannot be encoded.
std::vector<std::uint8_t> settings_bytes(const corvel_core::Json& root, bool checksum = true);

// The bytes, as text, of a settings file whose one setting holds `filler` (printable ASCII): a file that decodes, as
// an archive import requires of a settings file it writes.
std::string settings_text(std::string_view filler);

// A settings root under a temporary folder, filled by tests with install folders, profiles, settings files
// (value trees encoded into core_*.dat), prefs.ini files and backups. Removed on destruction.
class SettingsTree {
public:
    SettingsTree();

    // The settings root.
    std::filesystem::path root() const { return temp_.path() / "root"; }
    // The application data folder beside the root (not inside it).
    std::filesystem::path data_dir() const { return temp_.path() / "data"; }
    // data_dir() and root() as the operations take them.
    corvel_core::AppPaths app_paths() const;

    // root / install / ("settings_" + profile), created.
    std::filesystem::path profile(std::string_view install, std::string_view profile) const;

    // Encodes `settings` into root / install / settings_<profile> / core_<kind>_<id>.dat and returns its path.
    std::filesystem::path add_file(std::string_view install, std::string_view profile, corvel_core::SettingsKind kind,
                                   std::string_view id, const corvel_core::Json& settings = sample_settings(),
                                   bool checksum = true) const;

    // Encodes the value tree `value` with `options` (any header, with or without check block) into
    // root / install / settings_<profile> / core_<kind>_<id>.dat and returns its path.
    std::filesystem::path add_value_file(std::string_view install, std::string_view profile,
                                         corvel_core::SettingsKind kind, std::string_view id,
                                         const keelcodec::MarshalValue& value, keelcodec::EncodeOptions options) const;

    // Writes `content` at root / relative (folders created) and returns its path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view content) const;

private:
    std::filesystem::path settings_file_path(std::string_view install, std::string_view profile,
                                             corvel_core::SettingsKind kind, std::string_view id) const;
    std::filesystem::path write_bytes(const std::filesystem::path& file, std::string_view bytes) const;

    TempDir temp_;
};

} // namespace corvel_core::testing
