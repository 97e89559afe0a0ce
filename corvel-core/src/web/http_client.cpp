#include <corvel_core/support/app_version.hpp>
#include <corvel_core/web/http_client.hpp>

#include <curl/curl.h>
#include <pthread.h>

#include <array>
#include <mutex>
#include <string_view>

namespace corvel_core {

namespace {

const std::string& user_agent()
{
    static const std::string text = std::string("Corvel/").append(APP_VERSION);
    return text;
}

void initialise_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const HttpClient::BodySink* sink = nullptr;
    std::size_t received = 0;
    std::size_t max_body = 0;
    bool body_started = false;
    bool too_large = false;
    bool stopped = false;
};

std::size_t on_body_data(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    transfer.body_started = true;
    // Anything short of length aborts the transfer.
    if (length > transfer.max_body - transfer.received) {
        transfer.too_large = true;
        return 0;
    }
    transfer.received += length;
    if (!(*transfer.sink)(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), length))) {
        transfer.stopped = true;
        return 0;
    }
    return length;
}

std::string too_large_text(std::size_t max_body)
{
    return "reply body is larger than the limit of " + std::to_string(max_body) + " bytes";
}

// Each thread's request handle sits behind a thread-specific key rather than in a thread_local object: with
// MinGW's emulated thread-local storage, a thread_local's destructor can run after its storage was freed at thread
// exit, and the handle's cleanup then crashed every thread that had made a request.
pthread_key_t request_handle_key()
{
    static const pthread_key_t key = [] {
        pthread_key_t created{};
        pthread_key_create(&created, [](void* handle) { curl_easy_cleanup(static_cast<CURL*>(handle)); });
        return created;
    }();
    return key;
}

// This thread's request handle, its options back at their defaults. It lives as long as the thread and keeps the
// thread's open connections for reuse: libcurl cannot share one connection cache between concurrent threads.
CURL* thread_request_handle()
{
    const pthread_key_t key = request_handle_key();
    if (auto* kept = static_cast<CURL*>(pthread_getspecific(key))) {
        curl_easy_reset(kept);
        return kept;
    }
    CURL* handle = curl_easy_init();
    if (handle != nullptr)
        pthread_setspecific(key, handle);
    return handle;
}

// Unhooks what points into one call (its buffers, the client's share) so the kept handle outlives them safely.
void detach_call(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_SHARE, nullptr);
}

} // namespace

// Name lookups and TLS sessions shared by every request of one client.
struct HttpClient::Connections {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Connections()
    {
        initialise_curl_once();
        share = curl_share_init();
        if (share == nullptr) {
            return; // requests then run without sharing
        }
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Connections::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Connections::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Connections()
    {
        if (share != nullptr) {
            curl_share_cleanup(share);
        }
    }
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Connections*>(user)->locks.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<Connections*>(user)->locks.at(static_cast<std::size_t>(data)).unlock();
    }
};

HttpClient::HttpClient(HttpLimits limits) : connections_(std::make_unique<Connections>()), limits_(limits) {}

HttpClient::~HttpClient() = default;

HttpResult<std::vector<std::uint8_t>> HttpClient::get(const std::string& url) const
{
    return get(url, limits_);
}

HttpResult<std::vector<std::uint8_t>> HttpClient::get(const std::string& url, const HttpLimits& limits) const
{
    std::vector<std::uint8_t> body;
    auto got = get_streamed(url, limits, [&](std::span<const std::uint8_t> part) {
        body.insert(body.end(), part.begin(), part.end());
        return true;
    });
    if (!got) {
        return std::unexpected(std::move(got.error()));
    }
    return body;
}

HttpResult<void> HttpClient::get_streamed(const std::string& url, const HttpLimits& limits, const BodySink& sink) const
{
    CURL* curl = thread_request_handle();
    if (curl == nullptr) {
        return std::unexpected(HttpError{HttpFailure::Request, "failed to create an HTTP request"});
    }
    Transfer transfer;
    transfer.sink = &sink;
    transfer.max_body = limits.max_body;
    std::array<char, CURL_ERROR_SIZE> error_text{};

    if (connections_->share != nullptr) {
        curl_easy_setopt(curl, CURLOPT_SHARE, connections_->share);
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals cannot time out name lookups on worker threads; the threaded resolver honours the limit instead.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time_limit.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text.data());

    const CURLcode code = curl_easy_perform(curl);
    const std::string described =
        error_text.front() != '\0' ? std::string(error_text.data()) : curl_easy_strerror(code);
    detach_call(curl);
    if (code == CURLE_OK) {
        return {};
    }
    if (transfer.stopped) {
        return std::unexpected(HttpError{HttpFailure::Body, "the body's receiver stopped"});
    }
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        return std::unexpected(HttpError{HttpFailure::Body, too_large_text(limits.max_body)});
    }
    return std::unexpected(HttpError{transfer.body_started ? HttpFailure::Body : HttpFailure::Request, described});
}

const HttpClient& http_agent()
{
    // Never destroyed: a background job still fetching while the process exits must not meet a dead client.
    static const HttpClient* const client = new HttpClient();
    return *client;
}

} // namespace corvel_core
