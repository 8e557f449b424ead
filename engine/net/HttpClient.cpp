// libcurl behind a single worker thread. Each transfer runs on the worker's
// multi handle so that shutdown can wake a blocked poll at once instead of
// waiting for a time-out. Answers wait in done_ until the main thread collects
// them in dispatchResponses (the director's frame hook).
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {
namespace net {
namespace {

struct Transfer {
    std::string* body;
    size_t cap;
    bool tooBig = false;
};

size_t onWrite(char* ptr, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    // The size option only works with a Content-Length; this catches every body.
    if (len > t->cap || t->body->size() > t->cap - len) {
        t->tooBig = true;
        return 0;  // anything but len aborts the transfer
    }
    t->body->append(ptr, len);
    return len;
}

bool allowedScheme(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t n = strlen(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

HttpResponse failure(const HttpRequest& req, const std::string& why) {
    HttpResponse r;
    r.url = req.url;
    r.tag = req.tag;
    r.errorBuffer = why;
    return r;
}

// Restricts a handle to http and https, for the first request and for redirects.
bool restrictProtocols(CURL* h) {
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the string forms
    return curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
    long p = CURLPROTO_HTTP | CURLPROTO_HTTPS;
    return curl_easy_setopt(h, CURLOPT_PROTOCOLS, p) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, p) == CURLE_OK;
#endif
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    frameHook_ = Director::getInstance()->addFrameHook([this] { dispatchResponses(); });
}

HttpClient::~HttpClient() {
    shutdown();
    // The director was created first (in our constructor), so it is still alive.
    Director::getInstance()->removeFrameHook(frameHook_);
    curl_global_cleanup();
}

void HttpClient::setLimits(const HttpLimits& l) {
    std::lock_guard<std::mutex> lock(mu_);
    limits_ = l;
}

HttpLimits HttpClient::getLimits() const {
    std::lock_guard<std::mutex> lock(mu_);
    return limits_;
}

void HttpClient::send(HttpRequest req) {
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(std::move(req));
    if (!thread_.joinable()) thread_ = std::thread(&HttpClient::worker, this);
    cv_.notify_one();
}

void HttpClient::dispatchResponses() {
    std::vector<std::pair<HttpRequest, HttpResponse>> ready;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (done_.empty()) return;
        ready.swap(done_);
    }
    // Outside the lock: a callback may send the next request.
    for (auto& [req, resp] : ready) {
        if (req.callback) req.callback(resp);
    }
}

bool HttpClient::waitIdle(long timeoutMs) {
    std::unique_lock<std::mutex> lock(mu_);
    return idleCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return queue_.empty() && inFlight_ == 0; });
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return queue_.size() + inFlight_ + done_.size();
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!thread_.joinable()) return;
        stop_ = true;
        aborting_ = true;
        for (auto& req : queue_) {
            HttpResponse r = failure(req, "request cancelled: the HTTP client shut down");
            done_.emplace_back(std::move(req), std::move(r));
        }
        queue_.clear();
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
        cv_.notify_all();
    }
    thread_.join();
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = false;
    aborting_ = false;
    idleCv_.notify_all();
}

void HttpClient::worker() {
    CURLM* m = curl_multi_init();
    {
        std::lock_guard<std::mutex> lock(mu_);
        multi_ = m;
    }
    for (;;) {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        HttpRequest req = std::move(queue_.front());
        queue_.pop_front();
        ++inFlight_;
        HttpLimits lim = limits_;
        lock.unlock();

        HttpResponse resp = perform(req, lim);
        if (!resp.succeed) {
            log("http: GET %s (tag \"%s\") failed: %s; the caller gets a failed answer", req.url.c_str(),
                req.tag.c_str(), resp.errorBuffer.c_str());
        }
        lock.lock();
        --inFlight_;
        done_.emplace_back(std::move(req), std::move(resp));
        idleCv_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        multi_ = nullptr;
    }
    if (m) curl_multi_cleanup(m);
}

HttpResponse HttpClient::perform(const HttpRequest& req, const HttpLimits& lim) {
    if (!allowedScheme(req.url)) return failure(req, "only http:// and https:// addresses are allowed");
    auto* m = static_cast<CURLM*>(multi_);
    if (!m) return failure(req, "could not create a curl multi handle");
    CURL* h = curl_easy_init();
    if (!h) return failure(req, "could not create a curl handle");

    HttpResponse resp;
    resp.url = req.url;
    resp.tag = req.tag;
    Transfer t{&resp.data, lim.maxBodyBytes};
    char errbuf[CURL_ERROR_SIZE] = {0};

    bool ok = restrictProtocols(h);
    curl_easy_setopt(h, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, lim.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, lim.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, lim.maxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "pairlink/1.0");
    if (!ok) {
        curl_easy_cleanup(h);
        return failure(req, "this libcurl cannot restrict protocols to http and https");
    }

    CURLcode rc = CURLE_OK;
    bool cancelled = false, finished = false;
    if (curl_multi_add_handle(m, h) != CURLM_OK) {
        curl_easy_cleanup(h);
        return failure(req, "could not start the transfer");
    }
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                rc = msg->data.result;
                finished = true;
            }
        }
        if (finished) break;
        if (aborting_) {
            cancelled = true;
            break;
        }
        curl_multi_poll(m, nullptr, 0, 1000, nullptr);
        if (aborting_) {
            cancelled = true;
            break;
        }
    }
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    curl_multi_remove_handle(m, h);
    curl_easy_cleanup(h);

    resp.responseCode = code;
    if (cancelled) {
        resp.errorBuffer = "request cancelled: the HTTP client shut down";
    } else if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
        resp.errorBuffer = "response larger than " + std::to_string(lim.maxBodyBytes) + " bytes";
    } else if (rc != CURLE_OK) {
        resp.errorBuffer = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    } else if (code < 200 || code > 299) {
        resp.errorBuffer = "HTTP status " + std::to_string(code);
    } else {
        resp.succeed = true;
    }
    if (!resp.succeed) resp.data.clear();
    return resp;
}

}  // namespace net
}  // namespace eng
