// Tagged HTTP GET. Requests run on a worker thread (libcurl); every answer,
// success or failure, reaches its callback on the main thread inside mainLoop.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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

struct HttpRequest {
    std::string url;
    std::string tag;
    std::function<void(const HttpResponse&)> callback;
};

struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = 8u * 1024 * 1024;
    long maxRedirects = 5;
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

private:
    HttpClient();
    void worker();
    HttpResponse perform(const HttpRequest& req, const HttpLimits& lim);

    mutable std::mutex mu_;
    std::condition_variable cv_, idleCv_;
    std::deque<HttpRequest> queue_;
    std::vector<std::pair<HttpRequest, HttpResponse>> done_;
    HttpLimits limits_;
    size_t inFlight_ = 0;
    bool stop_ = false;
    std::thread thread_;
    // Set by shutdown; the transfer in flight polls it.
    std::atomic<bool> aborting_{false};
    // CURLM* of the worker, woken by shutdown.
    void* multi_ = nullptr;
    int frameHook_ = 0;
};

}  // namespace net
}  // namespace eng
