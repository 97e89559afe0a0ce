/*
 * Turns an ExportManifest into JSON text and back. Writing builds a JSON tree and dumps it;
 * reading parses the text into a tree, refuses repeated keys, then checks the tree member by
 * member while filling the record. The first problem found ends the reading, and its reason passes
 * up unchanged through the Result of each helper.
 */
#include "archive/manifest_json.hpp"

#include <corvel_core/support/json.hpp>

#include "support/json_parse.hpp"

#include <optional>

namespace corvel_core {
namespace {

// A member that is present but null counts as a wrong type, not as missing.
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

    // 12 is taken; -1, 1.5 and "12" are refused below as the wrong type.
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
    // Elements keep their order, and one bad element refuses the whole manifest; an empty array
    // gives a manifest with no files.
    for (const Json& element : *files) {
        auto entry = file_entry(element);
        if (!entry)
            return std::unexpected(entry.error());
        manifest.files.push_back(std::move(*entry));
    }
    return manifest;
}

// Notes the first member name given twice in one object, at any depth.
class ManifestBuilder final : public keelcodec::JsonDomBuilder {
public:
    explicit ManifestBuilder(Json& root) : keelcodec::JsonDomBuilder(root, max_json_nesting) {}

    const std::optional<std::string>& duplicate() const { return duplicate_; }

private:
    // Notes the name without stopping the parse, so a syntax error further on is what
    // parse_manifest reports instead. With the keys a, a, b, b the result is "a".
    void placing_member(std::size_t, const std::string& name, const Json&, bool repeated) override
    {
        if (repeated && !duplicate_)
            duplicate_ = name;
    }

    std::optional<std::string> duplicate_;
};

} // namespace

Result<std::string> manifest_json(const ExportManifest& manifest)
{
    // An array from the start: a default Json is null, so a manifest without files would be
    // written as "files": null, which manifest_from refuses.
    Json files = Json::array();
    for (const ManifestFileEntry& entry : manifest.files)
        files.push_back(Json{{"relative_path", entry.relative_path}, {"sha256", entry.sha256}});
    const Json document{{"app_version", manifest.app_version}, {"timestamp", manifest.timestamp}, {"files", files}};
    // dump throws on a string that is not valid UTF-8; callers get that as an error in the Result.
    try {
        return document.dump(2);
    }
    catch (const Json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

Result<ExportManifest> parse_manifest(std::string_view text)
{
    // The reader would keep the last of two equal keys silently; a manifest that names a key twice is ambiguous.
    Json top;
    ManifestBuilder builder(top);
    // The builder fills top by reference, so top is looked at only once the parse has succeeded.
    if (auto parsed = parse_json_into(text, builder); !parsed)
        return std::unexpected(std::move(parsed.error().reason));
    if (const auto& duplicate = builder.duplicate())
        return std::unexpected("duplicate field \"" + *duplicate + "\"");
    return manifest_from(top);
}

} // namespace corvel_core
