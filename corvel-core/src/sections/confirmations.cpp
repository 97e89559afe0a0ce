/*
 * Reads which dialogs a settings file suppresses, rewrites that set, and picks a dialog text by
 * language. Reading and writing share the same two tests: whether an entry belongs to a dialog,
 * and whether its answer suppresses it. Writing keeps matching entries as they are and takes the
 * answers for new ones from the confirmation catalog.
 */
#include <corvel_core/sections/confirmations.hpp>

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/document.hpp>

#include "sections/section_writer.hpp"

#include <algorithm>

namespace corvel_core {

namespace {

constexpr std::string_view suppress_key = "bytes:suppress";
constexpr std::string_view dialog_prefix = "suppress.";

// The dialog an entry of the suppress section stands for, or nothing when the entry is not a dialog entry.
std::optional<std::string_view> dialog_key(std::string_view entry_key)
{
    const auto text = key_text(entry_key);
    if (!text.starts_with(dialog_prefix))
        return std::nullopt;
    return text.substr(dialog_prefix.size());
}

// An entry suppresses its dialog unless the answer it holds is None or false.
bool suppresses(const Json& value)
{
    // An answer is normally the value of a tuple with its timestamp, but a bare value is accepted
    // too. A number suppresses whatever it is, so 0 counts as an answer while false does not.
    const Json* answer = tuple_value(value);
    const Json& effective = answer ? *answer : value;
    return !effective.is_null() && !(effective.is_boolean() && !effective.get<bool>());
}

} // namespace

Result<std::set<std::string>> read_confirmations(const std::filesystem::path& path)
{
    const auto document = decode_settings_file(path);
    if (!document)
        return std::unexpected(document.error());
    std::set<std::string> dialogs;
    // A file without the section yields an empty set, not an error.
    if (const Json* section = find_object(document->root, suppress_key))
        for (const auto& [key, value] : section->items())
            if (const auto dialog = dialog_key(key); dialog && suppresses(value))
                dialogs.emplace(*dialog);
    return dialogs;
}

Result<void> write_confirmations(const std::filesystem::path& path, const std::set<std::string>& suppressed,
                                 bool auto_backup)
{
    return rewrite_settings_file(path, auto_backup, backup_reasons::confirmations, [&](Json& root) -> Result<void> {
        const auto catalog = bundled_confirmation_catalog();
        auto section = section_object(root, suppress_key, settings_errors::suppress_structure);
        if (!section)
            return std::unexpected(section.error());

        // Entries that are not about dialogs pass through untouched. A wanted dialog whose entry
        // holds None or false is dropped here, so that the loop below writes it again with a real
        // answer.
        Json kept = Json::object();
        std::set<std::string> present;
        for (auto& [key, value] : (*section)->items()) {
            const auto dialog = dialog_key(key);
            if (dialog && (!suppressed.contains(std::string(*dialog)) || !suppresses(value)))
                continue;
            if (dialog)
                present.emplace(*dialog);
            // The old value can be moved out because the whole section is replaced at the end.
            kept[key] = std::move(value);
        }

        const std::string timestamp = entry_timestamp();
        for (const auto& dialog : suppressed) {
            if (present.contains(dialog))
                continue;
            const auto known =
                std::find_if(catalog->begin(), catalog->end(), [&](const Confirmation& c) { return c.key == dialog; });
            // Just dialogs that need a new entry reach this lookup. One already suppressed in the
            // file stays valid even if the catalog does not know it.
            if (known == catalog->end() || !known->answer)
                return std::unexpected("The answer for dialog " + dialog + " is not known");
            // For a dialog "X" with answer 1 this writes "bytes:suppress.X" holding the tuple of
            // the timestamp and 1.
            kept["bytes:" + std::string(dialog_prefix) + dialog] =
                Json{{"tuple", Json::array({timestamp, static_cast<int>(*known->answer)})}};
        }
        **section = std::move(kept);
        return {};
    });
}

// Falls back to English, and gives nothing when that is absent too, as with an empty map. The view
// points into `texts`, which must outlive it.
std::optional<std::string_view> localized_text(const LanguageMap& texts, std::string_view language)
{
    auto found = texts.find(language);
    if (found == texts.end())
        found = texts.find("en");
    if (found == texts.end())
        return std::nullopt;
    return found->second;
}

} // namespace corvel_core
