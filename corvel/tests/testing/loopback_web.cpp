/*
 * Runs one local server and gives out its URL as the base of each service address, with "/latest"
 * added for the first.
 */
#include "corvel/tests/testing/loopback_web.hpp"

#include "corvel-core/tests/testing/loopback_server.hpp"

namespace corvel::testing {

LoopbackWeb::LoopbackWeb() : server_(std::make_unique<corvel_core::testing::LoopbackServer>()) {}

// Defined here, where LoopbackServer is a complete type, as unique_ptr needs to delete it.
LoopbackWeb::~LoopbackWeb() = default;

corvel_core::WebEndpoints LoopbackWeb::endpoints() const
{
    corvel_core::WebEndpoints endpoints;
    endpoints.esi_base_url = server_->url() + "/latest";
    endpoints.image_service_url = server_->url();
    endpoints.code_host_api_url = server_->url();
    endpoints.code_host_url = server_->url();
    endpoints.raw_file_service_url = server_->url();
    return endpoints;
}

} // namespace corvel::testing
