#pragma once

// An HTTP(S) server on 127.0.0.1 with an ephemeral port, for the web tests: nothing leaves the machine.
// Header-only because only the test programs link cpp-httplib.

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvel_core::testing {

// One request as the server saw it.
struct SeenRequest {
    std::string path; // with the query, e.g. "/types/5/icon?size=64"
    std::string user_agent;
    httplib::Headers headers;
};

class LoopbackServer {
public:
    // Serves with a plain HTTP server, or with the given one (an httplib::SSLServer for HTTPS).
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server))
    {
        server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::string path = request.path;
            if (!request.params.empty()) {
                std::string query;
                for (const auto& [key, value] : request.params) {
                    query += query.empty() ? '?' : '&';
                    query.append(key).append("=").append(value);
                }
                path += query;
            }
            std::lock_guard lock(mutex_);
            seen_.push_back({std::move(path), request.get_header_value("User-Agent"), request.headers});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // A kept-alive connection would hold a worker, and so the server's shutdown, for seconds.
        server_->set_keep_alive_max_count(1);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() is a no-op until the accept loop runs, so a server destroyed at once would never end.
        while (!server_->is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer()
    {
        server_->stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }
    int port() const { return port_; }
    std::string url(const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

    // Answers GET `path` (without its query) with the status and body from now on, replacing an earlier answer.
    // The first call adds a catch-all route, so routes of the test's own go before it; unknown paths get 404.
    void set_reply(const std::string& path, int status, std::string body, std::string content_type = "application/json")
    {
        std::lock_guard lock(mutex_);
        if (replies_.empty()) {
            server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex_);
                const auto found = replies_.find(request.path);
                if (found == replies_.end()) {
                    response.status = 404;
                    return;
                }
                response.status = found->second.status;
                response.set_content(found->second.body, found->second.content_type);
            });
        }
        replies_[path] = Reply{status, std::move(body), std::move(content_type)};
    }

    std::vector<SeenRequest> requests() const
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::size_t request_count() const { return requests().size(); }
    void forget_requests()
    {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    struct Reply {
        int status = 200;
        std::string body;
        std::string content_type;
    };
    std::map<std::string, Reply> replies_;
};

} // namespace corvel_core::testing
