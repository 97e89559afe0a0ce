#pragma once

#include <loopback_server.hpp>

#include <corvel_core/web/endpoints.hpp>

namespace corvel::testing {

// Every web service of the program on one loopback server, which answers 404 to whatever the test did not set:
// nothing a test starts leaves the machine.
class LoopbackWeb {
public:
    corvel_core::testing::LoopbackServer& server() { return server_; }

    corvel_core::WebEndpoints endpoints() const
    {
        corvel_core::WebEndpoints endpoints;
        endpoints.esi_base_url = server_.url() + "/latest";
        endpoints.image_service_url = server_.url();
        endpoints.code_host_api_url = server_.url();
        endpoints.code_host_url = server_.url();
        endpoints.raw_file_service_url = server_.url();
        return endpoints;
    }

private:
    corvel_core::testing::LoopbackServer server_;
};

} // namespace corvel::testing
