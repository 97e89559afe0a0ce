#pragma once

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace corvel_core::testing {

// Points the platform's known folders at a fresh temporary home for the life of the object:
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_DOWNLOAD_DIR and TMPDIR (on Windows also TMP and TEMP), with
// WINEPREFIX unset and CORVEL_KNOWN_FOLDERS=xdg, so that Windows' known folders follow them too. Every variable it
// touches is restored after.
class ScopedEnvironment {
public:
    ScopedEnvironment();
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path roaming() const { return home_ / ".config"; }
    std::filesystem::path local() const { return home_ / ".local" / "share"; }
    std::filesystem::path downloads() const { return home_ / "Downloads"; }
    std::filesystem::path temp() const { return temp_.path() / "tmp"; }

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);

    TempDir temp_;
    std::filesystem::path home_;
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace corvel_core::testing
