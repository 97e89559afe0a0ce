#include "archive/manifest_json.hpp"

#include <corvel_core/support/json.hpp>

#include <set>
#include <vector>

namespace corvel_core {
namespace {

Result<std::string> text_member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::unexpected(std::string("missing field \"") + key + "\"");
    if (!found->is_string())
        return std::unexpected(std::string("invalid type for \"") + key + "\": expected a string");
    return found->get<std::string>();
}

Result<ManifestFileEntry> file_entry(const Json& element)
{
    if (!element.is_object())
        return std::unexpected(std::string("invalid type for a files element: expected an object"));
    auto relative_path = text_member(element, "relative_path");
    if (!relative_path)
        return std::unexpected(relative_path.error());
    auto sha256 = text_member(element, "sha256");
    if (!sha256)
        return std::unexpected(sha256.error());
    return ManifestFileEntry{std::move(*relative_path), std::move(*sha256)};
}

Result<ExportManifest> manifest_from(const Json& top)
{
    if (!top.is_object())
        return std::unexpected(std::string("invalid type: expected an object"));
    ExportManifest manifest;
    auto version = text_member(top, "app_version");
    if (!version)
        return std::unexpected(version.error());
    manifest.app_version = std::move(*version);

    const auto timestamp = top.find("timestamp");
    if (timestamp == top.end())
        return std::unexpected(std::string("missing field \"timestamp\""));
    // The reader gives every non-negative integer within 64 bits as unsigned; anything else is refused.
    if (!timestamp->is_number_unsigned())
        return std::unexpected(std::string("invalid type for \"timestamp\": expected a non-negative integer"));
    manifest.timestamp = timestamp->get<std::uint64_t>();

    const auto files = top.find("files");
    if (files == top.end())
        return std::unexpected(std::string("missing field \"files\""));
    if (!files->is_array())
        return std::unexpected(std::string("invalid type for \"files\": expected an array"));
    for (const Json& element : *files) {
        auto entry = file_entry(element);
        if (!entry)
            return std::unexpected(entry.error());
        manifest.files.push_back(std::move(*entry));
    }
    return manifest;
}

// Finds the first key given twice in one object; reads nothing else.
struct KeyWatcher final : nlohmann::json_sax<Json> {
    std::vector<std::set<std::string>> open_objects;
    std::string duplicate;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        open_objects.emplace_back();
        return true;
    }
    bool key(string_t& name) override
    {
        if (!open_objects.back().insert(name).second && duplicate.empty())
            duplicate = name;
        return true;
    }
    bool end_object() override
    {
        open_objects.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The reader's own message comes from the parse that follows.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

} // namespace

Result<std::string> manifest_json(const ExportManifest& manifest)
{
    Json files = Json::array();
    for (const ManifestFileEntry& entry : manifest.files)
        files.push_back(Json{{"relative_path", entry.relative_path}, {"sha256", entry.sha256}});
    const Json document{{"app_version", manifest.app_version}, {"timestamp", manifest.timestamp}, {"files", files}};
    try {
        return document.dump(2);
    }
    catch (const Json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

Result<ExportManifest> parse_manifest(std::string_view text)
{
    // The reader keeps the last of two equal keys silently; a manifest that names a key twice is ambiguous. Found by
    // a pass of its own: the reader's filtering callback walks the whole enclosing array at the end of every object,
    // which takes minutes for a manifest of a few hundred thousand files.
    KeyWatcher watcher;
    if (Json::sax_parse(text, &watcher) && !watcher.duplicate.empty())
        return std::unexpected("duplicate field \"" + watcher.duplicate + "\"");
    Json top;
    try {
        top = Json::parse(text);
    }
    catch (const Json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    return manifest_from(top);
}

} // namespace corvel_core
