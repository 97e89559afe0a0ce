#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace corvel_core {

// What one GET may take: the whole call (name resolution, connection, reply body) and the reply body's size.
struct HttpLimits {
    std::chrono::milliseconds time_limit{15'000};
    std::size_t max_body = std::size_t{10} * 1024 * 1024;
};

// Where a GET failed: before the reply body began (no connection, time limit, error status 400 to 599, TLS
// refused), or while the body was read (larger than the limit, connection broken, time limit).
enum class HttpFailure : std::uint8_t { Request, Body };

struct HttpError {
    HttpFailure stage = HttpFailure::Request;
    std::string message; // the client's own description of the failure
};

template <class T> using HttpResult = std::expected<T, HttpError>;

// An HTTP(S) client with connection reuse. Every request sends the User-Agent "Corvel/<version>" and no other
// header of ours, follows redirects, and always verifies the TLS peer and host name. Safe to use from any number
// of threads at once.
class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The limits every call of get(url) obeys.
    const HttpLimits& limits() const { return limits_; }

    // GETs the URL within this client's limits; the whole reply body, or where and why it failed.
    HttpResult<std::vector<std::uint8_t>> get(const std::string& url) const;

    // GETs the URL within the given limits instead (downloads larger than a reply of the web services).
    HttpResult<std::vector<std::uint8_t>> get(const std::string& url, const HttpLimits& limits) const;

    // What takes a streamed reply body, part by part as it arrives; false stops the transfer, which then fails
    // with HttpFailure::Body and the text "the body's receiver stopped" (the receiver keeps its own reason).
    using BodySink = std::function<bool(std::span<const std::uint8_t> part)>;

    // GETs the URL within the given limits, handing the body to `sink` as it arrives: nothing of it is held here
    // beyond one part, whatever its size. A body past max_body is refused as soon as its declared length, or the
    // parts received, pass the limit (what reached the sink by then stays with it).
    HttpResult<void> get_streamed(const std::string& url, const HttpLimits& limits, const BodySink& sink) const;

private:
    struct Connections;
    std::unique_ptr<Connections> connections_;
    HttpLimits limits_;
};

// The process-wide client with the default limits (15 s, 10 MiB); built on the first call, safely when several
// threads call at once, and kept until the process ends.
const HttpClient& http_agent();

} // namespace corvel_core
