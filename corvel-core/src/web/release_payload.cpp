#include <corvel_core/web/release_payload.hpp>

#include <corvel_core/support/json.hpp>

#include <set>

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

// Parses JSON and tells whether a key occurs twice in a release object (an object at the top or directly in the
// top-level array); the JSON reader itself would silently keep the last one.
struct DuplicateKeyWatch {
    std::vector<std::set<std::string>> open_objects;
    bool duplicate_in_release = false;

    bool operator()(int, Json::parse_event_t event, Json& parsed)
    {
        switch (event) {
        case Json::parse_event_t::object_start:
            open_objects.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            open_objects.pop_back();
            break;
        case Json::parse_event_t::key:
            if (!open_objects.back().insert(parsed.get<std::string>()).second && open_objects.size() == 1) {
                duplicate_in_release = true;
            }
            break;
        default:
            break;
        }
        return true;
    }
};

} // namespace

Result<ReleasePayload> parse_release_payload(std::string_view body)
{
    DuplicateKeyWatch watch;
    Json document;
    try {
        document = Json::parse(body, std::ref(watch));
    }
    catch (const Json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    if (watch.duplicate_in_release) {
        return std::unexpected(std::string(SHAPE_ERROR));
    }
    ReleasePayload releases;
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
