/*
 * Builds settings folders and files below a temporary root. A file's path comes from
 * settings_file_path, which relies on profile to make the folder; the content is encoded from a
 * tree or a value and stored by write_bytes. Encoding and writing failures in these steps throw,
 * so a test stops at its setup instead of checking a file that was not written.
 */
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <corvel_core/support/file_io.hpp>

#include <stdexcept>

namespace corvel_core::testing {

using corvel_core::Json;

Json sample_settings()
{
    return Json{{"bytes:ui", Json{{"bytes:x", Json{{"tuple", Json::array({"long:133485408000000000", 1})}}}}}};
}

std::vector<std::uint8_t> settings_bytes(const Json& root, bool checksum)
{
    auto bytes = corvel_core::encode_settings_file(root, checksum);
    if (!bytes)
        throw std::runtime_error("cannot encode test settings: " + bytes.error());
    return *bytes;
}

// The string merely carries the encoded bytes, so go by its size and not by a terminator. The
// filler "abc" is stored as the value "bytes:abc".
std::string settings_text(std::string_view filler)
{
    const auto bytes = settings_bytes(Json{{"bytes:ui", Json{{"bytes:x", "bytes:" + std::string(filler)}}}});
    return std::string(bytes.begin(), bytes.end());
}

SettingsTree::SettingsTree()
{
    // Made at once, so the root exists even in a test that adds no profile.
    temp_.make_dir("root");
}

corvel_core::AppPaths SettingsTree::app_paths() const
{
    return {data_dir(), root()};
}

std::filesystem::path SettingsTree::profile(std::string_view install, std::string_view profile) const
{
    // Creates the folder as well as naming it: install "tq" and profile "Default" give
    // root/tq/settings_Default.
    return temp_.make_dir(std::filesystem::path("root") / install / ("settings_" + std::string(profile)));
}

std::filesystem::path SettingsTree::settings_file_path(std::string_view install, std::string_view profile_name,
                                                       corvel_core::SettingsKind kind, std::string_view id) const
{
    // The id is used as it stands, so "951" ends the name in _951.dat. Asking for a path already
    // creates the profile folder, even if no file follows.
    return profile(install, profile_name) /
           ("core_" + std::string(corvel_core::kind_word(kind)) + "_" + std::string(id) + ".dat");
}

std::filesystem::path SettingsTree::write_bytes(const std::filesystem::path& file, std::string_view bytes) const
{
    if (!corvel_core::write_file(file, bytes))
        throw std::runtime_error("cannot write test settings file " + file.string());
    return file;
}

std::filesystem::path SettingsTree::add_file(std::string_view install, std::string_view profile_name,
                                             corvel_core::SettingsKind kind, std::string_view id, const Json& settings,
                                             bool checksum) const
{
    const auto bytes = settings_bytes(settings, checksum);
    return write_bytes(settings_file_path(install, profile_name, kind, id),
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::filesystem::path SettingsTree::add_value_file(std::string_view install, std::string_view profile_name,
                                                   corvel_core::SettingsKind kind, std::string_view id,
                                                   const keelcodec::MarshalValue& value,
                                                   keelcodec::EncodeOptions options) const
{
    // Goes straight to the codec with the caller's options, without encode_settings_file and its
    // checksum choice.
    const auto stream = keelcodec::encode(value, options);
    if (!stream)
        throw std::runtime_error("cannot encode test value tree: " + stream.error().message());
    return write_bytes(settings_file_path(install, profile_name, kind, id), *stream);
}

std::filesystem::path SettingsTree::write(const std::filesystem::path& relative, std::string_view content) const
{
    // Pass a relative path: joining an absolute one would discard "root".
    return temp_.write(std::filesystem::path("root") / relative, content);
}

} // namespace corvel_core::testing
