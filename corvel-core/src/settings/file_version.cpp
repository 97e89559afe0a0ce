#include <corvel_core/settings/file_version.hpp>

#include <corvel_core/support/sha256.hpp>

namespace corvel_core {

FileVersion file_version(std::span<const std::uint8_t> bytes)
{
    return {sha256_hex(bytes)};
}

Result<Versioned<SettingsDocument>> decode_versioned(const std::filesystem::path& path)
{
    auto file = decode_for_rewrite(path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // A file decoded for a rewrite always holds the bytes it was decoded from.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    return Versioned<SettingsDocument>{std::move(file->document), file_version(*file->previous.bytes)};
}

} // namespace corvel_core
