#pragma once

// The steps every section writer shares: the file checks, the backup, decoding, encoding and the write, and the
// lookups of sections and members inside a settings tree.

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_version.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <functional>
#include <string_view>

namespace corvel_core {

using TreeChange = std::function<Result<void>(Json& root)>;

// Rewrites a settings file in place: fails with "Settings file does not exist" when its metadata cannot be read,
// decodes the file, makes a backup under `reason` when `auto_backup` is on, lets `change` edit the root, encodes the
// tree with the checksum flag the file had and writes it over the file. Each step's error is returned unchanged and
// ends the call; nothing is written before the last step.
Result<void> rewrite_settings_file(const std::filesystem::path& path, bool auto_backup, std::string_view reason,
                                   const TreeChange& change);

// rewrite_settings_file, only while the file holds the version `over`: when it holds other bytes, nothing is
// backed up or written, and the result tells the version found.
Result<WriteOver> rewrite_settings_file_over(const std::filesystem::path& path, const FileVersion& over,
                                             bool auto_backup, std::string_view reason, const TreeChange& change);

// The dict under `key` in the root, appended as an empty object when missing. Errors: "Settings file has an
// unexpected structure" when the root is not a dict, `section_error` when the member is not one (a tuple or another
// one-member shape of the JSON form is an object, but no dict).
Result<Json*> section_object(Json& root, std::string_view key, std::string_view section_error);

// The file's ui section (the first top-level key whose key text is "ui"), or null when there is none or it is not
// a dict.
const Json* find_ui_section(const Json& root);

// The file's ui section, appended as an empty object under new_ui_section_key when missing. Errors as section_object's,
// with "Settings 'ui' section has an unexpected structure".
Result<Json*> ui_section_object(Json& root);

// The member `key` of `object`, or null when `object` is not an object or has no such member.
const Json* find_member(const Json& object, std::string_view key);

// The dict under `key` of `object`, or null when there is none or it is not a dict.
const Json* find_object(const Json& object, std::string_view key);

} // namespace corvel_core
