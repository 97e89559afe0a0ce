#pragma once

// What an editor holds of the file it shows: which bytes it was read from. An editor's save goes only over those
// bytes, so that a change made on disk while the editor was open (the game saves a character's file as it logs out)
// is never written over unseen.

#include <corvel_core/settings/document.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace corvel_core {

// The bytes a settings file held, told by their SHA-256. The file's stamp is not part of it: the game may rewrite a
// file with the bytes it held, and writing over those loses nothing.
struct FileVersion {
    std::string sha256; // lower-case hexadecimal
    bool operator==(const FileVersion&) const = default;
};

FileVersion file_version(std::span<const std::uint8_t> bytes);

// What was read from a file, with the version of the bytes it came from.
template <class Content> struct Versioned {
    Content content;
    FileVersion version;
};

// Reads and decodes a settings file once, with the version of the bytes decoded. Errors as decode_settings_file's.
// Writes nothing.
Result<Versioned<SettingsDocument>> decode_versioned(const std::filesystem::path& path);

// How a write over a version ended when nothing failed: written, or refused, untouched, because the file no longer
// held that version.
struct WriteOver {
    bool written = false;
    FileVersion version; // what the file holds now: the bytes written, or those found in place of the expected ones
    bool operator==(const WriteOver&) const = default;
};

} // namespace corvel_core
