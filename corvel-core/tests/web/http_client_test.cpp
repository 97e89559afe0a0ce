/*
 * Runs the HTTP client against real loopback servers, so what is checked is what crosses the
 * socket. A test registers handlers, asks for a URL through the shared http_agent() or an
 * HttpClient with limits of its own, and reads the result: the body bytes, or an error with a
 * stage and a message. The stage tells a call that failed before its body was accepted (Request)
 * from one that failed over the body (Body). Handlers run on the server's threads, so whatever
 * they capture has to outlive the server.
 */
#include <corvel_core/web/http_client.hpp>

#include "corvel-core/tests/testing/loopback_server.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace corvel_core;
using namespace std::chrono_literals;

namespace {

std::string text_of(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Holds a server handler until the test has its answer, so a stalled reply costs no time at shutdown; gives up after
// 10 s, so that a client without a time limit gets its reply in the end.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping as well as on waking, so an open() that came
        // first is not missed and a spurious wake-up lets nobody through.
        opened_.wait_for(lock, 10s, [this] { return open_; });
        // Set whether open() or the 10 s ended the wait. A false passed() therefore means that the
        // handler has not yet gone on to its reply.
        passed_ = true;
    }
    // Whether a handler has gone on past the gate.
    bool passed()
    {
        std::lock_guard lock(mutex_);
        return passed_;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // The inner scope has released the mutex by now, so a woken handler can take it at once.
        opened_.notify_all();
    }

private:
    // Guards both flags, which the test's thread and the server's handler threads share.
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    bool passed_ = false;
};

TEST(HttpClient, SendsExactlyTheUserAgentAndReturnsTheBody)
{
    corvel_core::testing::LoopbackServer server;
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hi there", "text/plain");
    });

    auto reply = http_agent().get(server.url() + "/hello");

    ASSERT_TRUE(reply.has_value()) << reply.error().message;
    EXPECT_EQ(text_of(*reply), "hi there");
    // The requests as the server received them, so the two header checks below hold for what was
    // sent and not for how the client is set up.
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].user_agent, "Corvel/0.8.1");
    EXPECT_FALSE(seen[0].headers.contains("Authorization"));
}

TEST(HttpClient, ErrorStatusesAndNoListenerFailBeforeTheBody)
{
    corvel_core::testing::LoopbackServer server;
    server.server().Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // matches[1] is the first capture of the route's pattern: /status/404 is answered with
        // status 404.
        response.status = std::stoi(request.matches[1]);
        response.set_content("error page", "text/html");
    });
    // The server lives only inside the lambda. Its URL is copied out before it is destroyed, which
    // leaves an address where nothing listens any more.
    const std::string closed_port_url = [] {
        corvel_core::testing::LoopbackServer gone;
        return gone.url() + "/";
    }();

    for (const std::string& url : {server.url() + "/status/400", server.url() + "/status/404",
                                   server.url() + "/status/500", server.url() + "/status/599", closed_port_url}) {
        auto reply = http_agent().get(url);
        ASSERT_FALSE(reply.has_value()) << url;
        EXPECT_EQ(reply.error().stage, HttpFailure::Request) << url;
        EXPECT_FALSE(reply.error().message.empty()) << url;
    }
    auto not_found = http_agent().get(server.url() + "/status/404");
    EXPECT_NE(not_found.error().message.find("404"), std::string::npos) << not_found.error().message;
}

TEST(HttpClient, BodyCapAllowsTheLimitAndRefusesOneByteMore)
{
    // Both routes are asked for 1000 bytes, which must arrive whole, and for 1001, which must
    // fail.
    constexpr std::size_t cap = 1000;
    corvel_core::testing::LoopbackServer server;
    // Sized replies announce their length up front; chunked ones are only caught while they stream in.
    server.server().Get(R"(/sized/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "application/octet-stream");
    });
    server.server().Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const auto size = std::stoul(request.matches[1]);
        // For 1001 bytes the first write has 1001 / 2 = 500 and the second the other 501, so the
        // limit is passed only in the second piece. done() ends the body; without it the provider
        // would be called again.
        response.set_chunked_content_provider("application/octet-stream", [size](std::size_t, httplib::DataSink& sink) {
            const std::string half(size / 2, 'x');
            sink.write(half.data(), half.size());
            const std::string rest(size - half.size(), 'y');
            sink.write(rest.data(), rest.size());
            sink.done();
            return true;
        });
    });
    const HttpClient client(HttpLimits{.time_limit = 5s, .max_body = cap});

    for (const std::string& kind : std::vector<std::string>{"sized", "chunked"}) {
        auto at_cap = client.get(server.url() + "/" + kind + "/" + std::to_string(cap));
        ASSERT_TRUE(at_cap.has_value()) << kind << ": " << at_cap.error().message;
        EXPECT_EQ(at_cap->size(), cap);

        auto over = client.get(server.url() + "/" + kind + "/" + std::to_string(cap + 1));
        ASSERT_FALSE(over.has_value()) << kind;
        // A sized reply that is too long could be refused from its header alone, yet it has to
        // report the same stage and text as a chunked one.
        EXPECT_EQ(over.error().stage, HttpFailure::Body) << kind;
        EXPECT_EQ(over.error().message, "reply body is larger than the limit of 1000 bytes");
    }
}

TEST(HttpClient, DefaultLimitsAreFifteenSecondsAndTenMebibytes)
{
    EXPECT_EQ(http_agent().limits().time_limit, 15s);
    EXPECT_EQ(http_agent().limits().max_body, 10u * 1024 * 1024);
}

TEST(HttpClient, SlowReplyFailsAtTheTimeLimit)
{
    // The gates are declared before the server and so destroyed after it: its handlers hold
    // references to them and may still be running while it shuts down.
    Gate headers_gate;
    Gate body_gate;
    corvel_core::testing::LoopbackServer server;
    server.server().Get("/slow-headers", [&](const httplib::Request&, httplib::Response& response) {
        headers_gate.wait();
        response.set_content("late", "text/plain");
    });
    server.server().Get("/slow-body", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&](std::size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes sent so far. The first call comes with 0 and sends the
            // 10 bytes of "first part"; the next comes with 10 and stalls, so the client has
            // headers and some body before the silence.
            if (offset > 0) {
                body_gate.wait();
                sink.done();
                return true;
            }
            sink.write("first part", 10);
            return true;
        });
    });
    // One second is far below the gate's 10 s, so which of the two runs out first is not in doubt.
    const HttpClient client(HttpLimits{.time_limit = 1s});

    struct Case {
        std::string path;
        Gate* gate;
        HttpFailure stage;
    };
    for (const auto& [path, gate, stage] : {Case{"/slow-headers", &headers_gate, HttpFailure::Request},
                                            Case{"/slow-body", &body_gate, HttpFailure::Body}}) {
        auto reply = client.get(server.url() + path);
        // Given up while the server still held its reply: the limit, not the reply, ended the call.
        EXPECT_FALSE(gate->passed()) << path;
        // Opened before the ASSERT below, which returns from the test when it fails: a handler
        // still held would then delay the server's shutdown until its 10 s were over.
        gate->open();

        ASSERT_FALSE(reply.has_value()) << path;
        EXPECT_EQ(reply.error().stage, stage) << path;
    }
}

TEST(HttpClient, FollowsRedirects)
{
    corvel_core::testing::LoopbackServer server;
    // Two hops with different status codes and targets without a host, so the client has to
    // resolve each target against the current URL and follow more than once.
    server.server().Get(
        "/old", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/middle", 301); });
    server.server().Get(
        "/middle", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/new", 302); });
    server.server().Get("/new", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("arrived", "text/plain");
    });

    auto reply = http_agent().get(server.url() + "/old");

    ASSERT_TRUE(reply.has_value()) << reply.error().message;
    EXPECT_EQ(text_of(*reply), "arrived");
}

TEST(HttpClient, RefusesASelfSignedHttpsServer)
{
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    GTEST_SKIP() << "the loopback server speaks HTTPS only when built with OpenSSL";
#else
    corvel_core::testing::TempDir dir;
    const auto cert = dir.path() / "cert.pem";
    const auto key = dir.path() / "key.pem";
    // The subjectAltName carries the loopback address, so that the missing trust in the issuer,
    // not a wrong name, is the ground for refusal. -nodes leaves the key unencrypted, as the
    // server is given no passphrase.
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";
    corvel_core::testing::LoopbackServer server(
        std::make_unique<httplib::SSLServer>(cert.string().c_str(), key.string().c_str()));
    server.server().Get("/secret", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("should not be read", "text/plain");
    });

    auto reply = http_agent().get(server.url("https") + "/secret");

    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().stage, HttpFailure::Request);
    // Refusing the reply would be too late: the handshake has to fail before any request is sent.
    EXPECT_EQ(server.request_count(), 0u);
#endif
}

TEST(HttpClient, ServesManyThreadsAtOnce)
{
    corvel_core::testing::LoopbackServer server;
    server.server().Get(R"(/echo/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.matches[1].str(), "text/plain");
    });

    std::vector<std::thread> threads;
    threads.reserve(8);
    // One counter per thread: no two threads write the same element and the vector keeps its size,
    // so no lock is needed. The counts are read after the joins.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop changes it while the threads run. The rest is captured by
        // reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                // Unique for each request, as i stays below 10: thread 3 with i = 4 asks for 304.
                // A reply that reached the wrong caller shows up as a mismatch.
                const std::string id = std::to_string(t * 100 + i);
                auto reply = http_agent().get(server.url() + "/echo/" + id);
                if (!reply || text_of(*reply) != id) {
                    ++wrong[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

} // namespace
