#pragma once

#include <corvel_core/web/endpoints.hpp>

#include <memory>

namespace corvel_core::testing {
class LoopbackServer;
}

namespace corvel::testing {

// Every web service of the program on one loopback server, which answers 404 to whatever the test did not set:
// nothing a test starts leaves the machine. A test that sets replies or reads requests through server() includes
// <loopback_server.hpp> itself: the HTTP server library is heavy to compile, and most fixtures holding this never
// touch it.
class LoopbackWeb {
public:
    LoopbackWeb();
    ~LoopbackWeb();
    LoopbackWeb(const LoopbackWeb&) = delete;
    LoopbackWeb& operator=(const LoopbackWeb&) = delete;

    corvel_core::testing::LoopbackServer& server() { return *server_; }
    corvel_core::WebEndpoints endpoints() const;

private:
    std::unique_ptr<corvel_core::testing::LoopbackServer> server_;
};

} // namespace corvel::testing
