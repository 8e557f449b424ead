// Tagged HTTP GET. Requests run on a worker thread (libcurl), several at once so
// one slow answer holds up no other; every answer, success or failure, reaches
// its callback on the main thread inside mainLoop.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace net {

struct HttpResponse {
    std::string url;
    std::string tag;
    bool succeed = false;     // transfer completed and status 2xx
    long responseCode = 0;    // 0 when no HTTP answer arrived
    std::string data;         // body (empty on failure)
    std::string errorBuffer;  // why it failed
};

struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = 8u * 1024 * 1024;
    long maxRedirects = 5;
    // A transfer slower than lowSpeedBytesPerSec for lowSpeedSeconds is aborted
    // (a drip that would otherwise hold on until the total time-out). 0: off.
    long lowSpeedBytesPerSec = 64;
    long lowSpeedSeconds = 10;
};

struct HttpRequest {
    std::string url;
    std::string tag;
    std::function<void(const HttpResponse&)> callback;
    // This request's own limits; the client's when empty.
    std::optional<HttpLimits> limits;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    void setLimits(const HttpLimits& l);
    HttpLimits getLimits() const;
    // Queues the request; never blocks the caller.
    void send(HttpRequest req);
    // Delivers finished answers to their callbacks (the director calls this each frame).
    void dispatchResponses();
    // Waits until every sent request has an answer ready (tests, the driver).
    bool waitIdle(long timeoutMs);
    // Requests sent whose callbacks have not run yet.
    size_t pendingCount() const;
    // Stops the worker: aborts the transfer in flight and fails everything not yet
    // answered (delivered by the next dispatchResponses). A later send starts it again.
    void shutdown();

    ~HttpClient();

    // Transfers that run at the same time; more wait in the queue.
    static constexpr size_t kMaxParallel = 8;
    // Protocols a redirect may switch to: never from https down to http. Once any
    // hop of a chain is https (http -> https -> http), the later hops are held to it too.
    static const char* redirectProtocolsFor(const std::string& url);
    // Tests: the certificates a TLS server must chain to, in place of the system's
    // ("" goes back to them). Verification stays on.
    static void setTrustedCaFile(const std::string& path);
    // The hosts no proxy is used for: the environment's no_proxy list plus loopback,
    // so a proxy set for the outside world never sees (or breaks) a local server.
    static std::string noProxyList();

private:
    struct Active;
    // Before each request of a redirect chain: refuses a hop down to http after https.
    static int beforeEachRequest(void* active, char*, char*, int, int);
    HttpClient();
    void worker();
    // Sets up one transfer; false (with resp filled) when it cannot start.
    bool start(Active& a, void* multi);
    void finish(Active& a, int curlCode, bool cancelled);

    mutable std::mutex mu_;
    std::condition_variable cv_, idleCv_;
    std::deque<HttpRequest> queue_;
    std::vector<std::pair<HttpRequest, HttpResponse>> done_;
    HttpLimits limits_;
    size_t inFlight_ = 0;
    bool stop_ = false;
    std::thread thread_;
    // Set by shutdown; the transfers in flight poll it.
    std::atomic<bool> aborting_{false};
    // CURLM* of the worker, woken by send and shutdown.
    void* multi_ = nullptr;
    int frameHook_ = 0;
};

}  // namespace net
}  // namespace eng
