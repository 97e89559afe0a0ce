/*
 * Turns the body of a release reply into a list of releases, whether it holds one release object
 * or an array of them. parse_release_payload runs the parser through ReleaseBuilder, which notes
 * repeated keys while the tree is built, and then has release_from check and copy each object. One
 * bad element refuses the whole reply. Text that is no JSON gives the parser's reason, while JSON
 * of the wrong shape gives SHAPE_ERROR.
 */
#include <corvel_core/web/release_payload.hpp>

#include <corvel_core/support/json.hpp>

#include "support/json_parse.hpp"

namespace corvel_core {

namespace {

constexpr std::string_view SHAPE_ERROR = "data did not match any variant of untagged enum ReleasePayload";

std::optional<Release> release_from(const Json& value)
{
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto tag = value.find("tag_name");
    const auto page = value.find("html_url");
    if (tag == value.end() || !tag->is_string() || page == value.end() || !page->is_string()) {
        return std::nullopt;
    }
    Release release{tag->get<std::string>(), page->get<std::string>(), false, std::nullopt};
    // A missing draft counts as false, but a null one is refused; for body below, null is the same
    // as missing.
    if (const auto draft = value.find("draft"); draft != value.end()) {
        if (!draft->is_boolean()) {
            return std::nullopt;
        }
        release.draft = draft->get<bool>();
    }
    if (const auto body = value.find("body"); body != value.end() && !body->is_null()) {
        if (!body->is_string()) {
            return std::nullopt;
        }
        release.body = body->get<std::string>();
    }
    return release;
}

// Tells whether a key occurs twice in a release object (an object at the top or directly in the top-level array);
// the tree itself keeps only the last one.
class ReleaseBuilder final : public keelcodec::JsonDomBuilder {
public:
    explicit ReleaseBuilder(Json& root) : keelcodec::JsonDomBuilder(root, max_json_nesting) {}

    bool start_object(std::size_t size)
    {
        ++open_objects_;
        return keelcodec::JsonDomBuilder::start_object(size);
    }
    bool end_object()
    {
        --open_objects_;
        return keelcodec::JsonDomBuilder::end_object();
    }

    bool duplicate_in_release() const { return duplicate_in_release_; }

private:
    void placing_member(std::size_t, const std::string&, const Json&, bool repeated) override
    {
        // Arrays do not raise the count, so a release within the top-level array is at depth 1
        // just like a lone one. Keys repeated in an object inside a release, at depth 2, are let
        // through.
        duplicate_in_release_ = duplicate_in_release_ || (repeated && open_objects_ == 1);
    }

    std::size_t open_objects_ = 0;
    bool duplicate_in_release_ = false;
};

} // namespace

Result<ReleasePayload> parse_release_payload(std::string_view body)
{
    Json document;
    ReleaseBuilder builder(document);
    if (auto parsed = parse_json_into(body, builder); !parsed) {
        return std::unexpected(std::move(parsed.error().reason));
    }
    if (builder.duplicate_in_release()) {
        return std::unexpected(std::string(SHAPE_ERROR));
    }
    ReleasePayload releases;
    // An empty array is valid and gives an empty list, which newest_release reads as no update.
    if (document.is_array()) {
        for (const auto& element : document) {
            auto release = release_from(element);
            if (!release) {
                return std::unexpected(std::string(SHAPE_ERROR));
            }
            releases.push_back(std::move(*release));
        }
        return releases;
    }
    if (auto release = release_from(document)) {
        releases.push_back(std::move(*release));
        return releases;
    }
    return std::unexpected(std::string(SHAPE_ERROR));
}

} // namespace corvel_core
