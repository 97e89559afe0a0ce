#pragma once

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corvel_core {

// The keys of the dialogs an account file suppresses (its "bytes:suppress" entries "<prefix>:suppress.<key>" whose
// answer is neither None nor false). Errors: those of decode_settings_file. Reads only.
Result<std::set<std::string>> read_confirmations(const std::filesystem::path& path);

// Makes the file suppress exactly the dialogs of `suppressed`: entries of other dialogs, and those answering None or
// false, are removed; entries already suppressing a dialog of the set stay as they are; a newly suppressed dialog
// gets the confirmation catalog's answer. Backs the file up first ("pre-confirmations") when `auto_backup` is on.
// Errors, in this order: "Settings file does not exist", the decode's, the backup's, "Settings file has an
// unexpected structure", "Settings 'suppress' section has an unexpected structure", "The answer for dialog {} is not
// known" (nothing written), the encode's, "Failed to write settings file: {}".
Result<void> write_confirmations(const std::filesystem::path& path, const std::set<std::string>& suppressed,
                                 bool auto_backup);

// The text for `language` (exact code), else the "en" text, else nothing.
std::optional<std::string_view> localized_text(const LanguageMap& texts, std::string_view language);

} // namespace corvel_core
