#pragma once

#include <corvel_core/support/result.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// One release of the code host's release API.
struct Release {
    std::string tag_name;
    std::string html_url;            // the release's web page
    bool draft = false;              // false when the reply leaves it out
    std::optional<std::string> body; // the release notes; absent when missing or null
};

// The release API's reply: an array of releases or a single release (a list of one), in reply order.
using ReleasePayload = std::vector<Release>;

// Reads a reply body as a ReleasePayload: first as an array whose elements are all readable releases, then as
// one release object. Error: the JSON reader's description of a syntax fault, or
// "data did not match any variant of untagged enum ReleasePayload" for any other shape (a missing tag_name or
// html_url, a value of the wrong type, a key given twice, one unreadable element of an array).
Result<ReleasePayload> parse_release_payload(std::string_view body);

} // namespace corvel_core
