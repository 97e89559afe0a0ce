#pragma once

#include <string>

namespace corvel_core {

// The update-signing public key the build was configured with (CMake CORVEL_UPDATE_PUBLIC_KEY); empty when it was
// given none, and then no update is offered for installing.
std::string default_update_public_key();

// The code host's REST API and web root the build was configured with (CMake CORVEL_CODE_HOST_API_URL and
// CORVEL_CODE_HOST_URL): the public host unless a test build points them at a loopback release feed.
std::string default_code_host_api_url();
std::string default_code_host_url();

// Where the web services live, and the key that update packages must be signed with. Every value is a setting
// the caller may replace (tests point the hosts at a loopback server); the paths below each host are fixed.
struct WebEndpoints {
    // The game's public REST API, ending in the path segment "latest".
    std::string esi_base_url = "https://esi.evetech.net/latest";
    // The game's image service (portraits and item icons).
    std::string image_service_url = "https://images.evetech.net";
    // The code host's REST API (latest release).
    std::string code_host_api_url = default_code_host_api_url();
    // The code host's web root (the updater manifest and release downloads).
    std::string code_host_url = default_code_host_url();
    // The code host's raw-file service (the published drone catalog).
    std::string raw_file_service_url = "https://raw.githubusercontent.com";
    // Base64 of the two-line minisign public key file that update packages are verified against.
    std::string update_public_key = default_update_public_key();
};

} // namespace corvel_core
