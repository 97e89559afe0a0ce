/*
 * Points environment variables at a temporary home and puts the old values back at the end.
 * Changes made through set and unset are remembered first, so tests may alter further variables.
 * The environment belongs to the whole process, so other threads should not use it meanwhile.
 */
#include "corvel-core/tests/testing/scoped_environment.hpp"

#include <cstdlib>

namespace corvel_core::testing {
namespace {

void put_variable(const std::string& name, const std::optional<std::string>& value)
{
#ifdef _WIN32
    // An empty value removes the variable here, so setting "" equals unsetting it.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
#endif
}

} // namespace

ScopedEnvironment::ScopedEnvironment() : home_(temp_.make_dir("home"))
{
    temp_.make_dir("tmp");
    set("HOME", home_.string());
    set("XDG_CONFIG_HOME", roaming().string());
    set("XDG_DATA_HOME", local().string());
    set("XDG_DOWNLOAD_DIR", downloads().string());
    set("TMPDIR", temp().string());
#ifdef _WIN32
    // Windows takes its temporary folder from these.
    set("TMP", temp().string());
    set("TEMP", temp().string());
#endif
    // A prefix of the machine running the tests must not answer the local folder.
    unset("WINEPREFIX");
    set("CORVEL_KNOWN_FOLDERS", "xdg");
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Runs before the members are destroyed, while the temporary folder still exists.
    for (const auto& [name, value] : saved_)
        put_variable(name, value);
}

void ScopedEnvironment::remember(const std::string& name)
{
    // The first value wins; a second change would otherwise save the test's own value as the
    // original.
    if (saved_.contains(name))
        return;
    const char* value = std::getenv(name.c_str());
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

void ScopedEnvironment::set(const std::string& name, const std::string& value)
{
    remember(name);
    put_variable(name, value);
}

void ScopedEnvironment::unset(const std::string& name)
{
    remember(name);
    put_variable(name, std::nullopt);
}

} // namespace corvel_core::testing
