// libcurl behind a single worker thread that drives up to kMaxParallel transfers
// on one multi handle, so a slow answer holds up no other and shutdown (or a new
// request) can wake a blocked poll at once. Answers wait in done_ until the main
// thread collects them in dispatchResponses (the director's frame hook).
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {
namespace net {
namespace {

// Where onWrite puts the body of one transfer. body points into the response of the same Active,
// and tooBig lets finish tell the size abort from other write errors.
struct Transfer {
    std::string* body;
    size_t cap;
    bool tooBig = false;
};

// libcurl calls this for each piece of the body, from inside curl_multi_perform on the worker
// thread. The two comparisons avoid a sum that could overflow: with cap 100 and 90 bytes stored, a
// piece of 10 fits (90 > 90 is false) and one of 11 aborts (90 > 89). Testing len against cap
// first keeps cap - len from wrapping.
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

bool startsWithNoCase(const std::string& s, const char* p) {
    size_t n = strlen(p);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != p[i]) return false;
    return true;
}

bool allowedScheme(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// Builds an answer for a request that got no transfer, keeping url and tag so the callback can
// tell which request it belongs to.
HttpResponse failure(const HttpRequest& req, const std::string& why) {
    HttpResponse r;
    r.url = req.url;
    r.tag = req.tag;
    r.errorBuffer = why;
    return r;
}

// Restricts a handle to http and https for the first request, and redirects to
// what redirectProtocolsFor allows.
bool restrictProtocols(CURL* h, const std::string& url) {
    const char* redir = HttpClient::redirectProtocolsFor(url);
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the string forms
    return curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, redir) == CURLE_OK;
#else
    long p = CURLPROTO_HTTP | CURLPROTO_HTTPS;
    // Older libcurl takes a bit mask, so the string from redirectProtocolsFor is mapped onto it
    // here; a new return value there needs a case here too.
    long r = std::strcmp(redir, "https") == 0 ? CURLPROTO_HTTPS : p;
    return curl_easy_setopt(h, CURLOPT_PROTOCOLS, p) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, r) == CURLE_OK;
#endif
}

}  // namespace

// State of one running transfer. libcurl keeps raw pointers to sink, errbuf and the object itself,
// so it must stay at one address until its handle is cleaned up; the worker therefore holds it
// through a unique_ptr, and moving that pointer between vectors leaves the object in place.
struct HttpClient::Active {
    HttpRequest req;
    HttpLimits lim;
    HttpResponse resp;
    Transfer sink{nullptr, 0};
    char errbuf[CURL_ERROR_SIZE] = {0};
    std::string noProxy;
    CURL* h = nullptr;
    // Once a hop of the redirect chain was https, every later one must be too.
    bool reachedHttps = false;
    bool downgraded = false;
};

// Runs before each request of a redirect chain is sent (its connection is made,
// nothing has gone out): a hop back down to http after an https one is aborted.
int HttpClient::beforeEachRequest(void* active, char*, char*, int, int) {
    // A chain that starts on http may redirect to either scheme, so the protocol option alone
    // cannot stop http, https, http. Here the first hop passes, the second sets reachedHttps and
    // the third is aborted with downgraded set, from which finish picks its message.
    auto* a = static_cast<Active*>(active);
    char* url = nullptr;
    if (curl_easy_getinfo(a->h, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return CURL_PREREQFUNC_ABORT;
    if (startsWithNoCase(url, "https://")) {
        a->reachedHttps = true;
        return CURL_PREREQFUNC_OK;
    }
    if (!a->reachedHttps) return CURL_PREREQFUNC_OK;
    a->downgraded = true;
    return CURL_PREREQFUNC_ABORT;
}

namespace {

// Guards g_caFile, which is set by callers and read by the worker in start. A new path applies to
// transfers started afterwards; an empty one leaves libcurl's default in place.
std::mutex g_caMu;
std::string g_caFile;

}  // namespace

void HttpClient::setTrustedCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_caMu);
    g_caFile = path;
}

const char* HttpClient::redirectProtocolsFor(const std::string& url) {
    return startsWithNoCase(url, "https://") ? "https" : "http,https";
}

std::string HttpClient::noProxyList() {
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    std::string list = env ? env : "";
    if (list == "*") return list;
    if (!list.empty()) list += ',';
    return list + "localhost,127.0.0.1,::1";
}

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The hook makes request callbacks run on the thread that runs the director's frame hooks, not
    // on the worker.
    frameHook_ = Director::getInstance()->addFrameHook([this] { dispatchResponses(); });
}

HttpClient::~HttpClient() {
    // Joins the worker first, so no transfer is using libcurl when the global cleanup runs.
    shutdown();
    // The director was created first (in our constructor), so it is still alive.
    Director::getInstance()->removeFrameHook(frameHook_);
    curl_global_cleanup();
}

// The worker reads these limits when it takes a request off the queue, so a change also reaches
// queued requests that carry none of their own.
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
    // The worker starts with the first request, and again with the first one after a shutdown,
    // since a joined thread is no longer joinable.
    if (!thread_.joinable()) thread_ = std::thread(&HttpClient::worker, this);
    // The worker may be polling its transfers rather than waiting on cv_.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    cv_.notify_one();
}

void HttpClient::dispatchResponses() {
    std::vector<std::pair<HttpRequest, HttpResponse>> ready;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (done_.empty()) return;
        // Swapping takes the whole batch at once; answers that arrive while the callbacks run wait
        // for the next call.
        ready.swap(done_);
    }
    // Outside the lock: a callback may send the next request.
    for (auto& [req, resp] : ready) {
        if (req.callback) req.callback(resp);
    }
}

// Idle means nothing queued and nothing in flight. Answers may still sit in done_ with their
// callbacks not yet run, so follow up with dispatchResponses to receive them. Returns false when
// the timeout passes first.
bool HttpClient::waitIdle(long timeoutMs) {
    std::unique_lock<std::mutex> lock(mu_);
    return idleCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return queue_.empty() && inFlight_ == 0; });
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    // Unlike waitIdle, this also counts answers that are finished but not collected.
    return queue_.size() + inFlight_ + done_.size();
}

// Cancels everything and waits for the worker to end. Queued requests get a failed answer here,
// running ones get theirs from the worker on its way out, and all of them land in done_ for
// dispatchResponses. Without a worker it returns at once.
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
    // Joined without the lock, because the worker needs mu_ to deliver the cancelled transfers and
    // to clear multi_.
    thread_.join();
    std::lock_guard<std::mutex> lock(mu_);
    // Cleared after the join so that a later send can start a fresh worker.
    stop_ = false;
    aborting_ = false;
    idleCv_.notify_all();
}

// Loop of the worker thread: take requests up to the limit, start them, let libcurl move data,
// deliver what finished, then sleep until something happens. active is touched by this thread
// alone, so transfers run without holding mu_.
void HttpClient::worker() {
    CURLM* m = curl_multi_init();
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Published under the lock so that send and shutdown can wake a poll on it.
        multi_ = m;
    }
    std::vector<std::unique_ptr<Active>> active;
    // Hands one answer over. The count drops and the answer enters done_ under the same lock, so
    // pendingCount does not miss it in between. The log line comes first because the request and
    // response are moved out afterwards.
    auto deliver = [this](Active& a) {
        if (!a.resp.succeed) {
            log("http: GET %s (tag \"%s\") failed: %s; the caller gets a failed answer", a.req.url.c_str(),
                a.req.tag.c_str(), a.resp.errorBuffer.c_str());
        }
        std::lock_guard<std::mutex> lock(mu_);
        --inFlight_;
        done_.emplace_back(std::move(a.req), std::move(a.resp));
        idleCv_.notify_all();
    };
    // Ends the transfer at index i. finish goes first because it still queries the handle, and the
    // handle leaves the multi before it is cleaned up. The erase shifts later entries down, so
    // callers must not go on using their index.
    auto drop = [&](size_t i, int code, bool cancelled) {
        Active& a = *active[i];
        finish(a, code, cancelled);
        curl_multi_remove_handle(m, a.h);
        curl_easy_cleanup(a.h);
        a.h = nullptr;
        deliver(a);
        active.erase(active.begin() + static_cast<long>(i));
    };
    for (;;) {
        std::vector<std::unique_ptr<Active>> starting;
        {
            std::unique_lock<std::mutex> lock(mu_);
            // Sleeps here only with no transfer running; otherwise the loop goes straight on and
            // the wait happens in curl_multi_poll.
            if (active.empty()) cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) break;
            while (!queue_.empty() && active.size() + starting.size() < kMaxParallel) {
                auto a = std::make_unique<Active>();
                a->req = std::move(queue_.front());
                queue_.pop_front();
                // Limits on the request replace the client's as a whole, not field by field.
                a->lim = a->req.limits ? *a->req.limits : limits_;
                // Counted under the lock that took it off the queue, so waitIdle cannot see a
                // request in neither place. deliver takes the count back, also when start fails.
                ++inFlight_;
                starting.push_back(std::move(a));
            }
        }
        for (auto& a : starting) {
            if (start(*a, m))
                active.push_back(std::move(a));
            else
                deliver(*a);
        }
        // With every start refused there is nothing to drive; go back for more of the queue or to
        // sleep.
        if (active.empty()) continue;
        int running = 0;
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            while (!active.empty()) drop(0, CURLE_FAILED_INIT, false);
            continue;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (size_t i = 0; i < active.size(); ++i) {
                if (active[i]->h == msg->easy_handle) {
                    // The result is read before drop removes the handle, since libcurl's message
                    // does not outlive that removal.
                    drop(i, msg->data.result, false);
                    break;
                }
            }
        }
        if (aborting_) break;
        // Returns on socket activity, on a wakeup or after a second. A wakeup sent before the poll
        // begins makes it return at once, so a send in that gap is not missed.
        if (!active.empty()) curl_multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    while (!active.empty()) drop(0, CURLE_OK, true);
    {
        // Cleared under the lock before the multi is freed, so send and shutdown cannot wake a
        // handle that is gone.
        std::lock_guard<std::mutex> lock(mu_);
        multi_ = nullptr;
    }
    if (m) curl_multi_cleanup(m);
}

// Sets up one transfer and adds it to the multi. On false the response already holds the reason
// and the handle is freed, so the worker only has to deliver it.
bool HttpClient::start(Active& a, void* multi) {
    const HttpRequest& req = a.req;
    const HttpLimits& lim = a.lim;
    auto fail = [&](const std::string& why) {
        a.resp = failure(req, why);
        if (a.h) curl_easy_cleanup(a.h);
        a.h = nullptr;
        return false;
    };
    if (!allowedScheme(req.url)) return fail("only http:// and https:// addresses are allowed");
    auto* m = static_cast<CURLM*>(multi);
    if (!m) return fail("could not create a curl multi handle");
    a.h = curl_easy_init();
    if (!a.h) return fail("could not create a curl handle");
    CURL* h = a.h;

    a.resp.url = req.url;
    a.resp.tag = req.tag;
    a.sink = Transfer{&a.resp.data, lim.maxBodyBytes};
    a.noProxy = noProxyList();

    // ok gathers just the options that restrict schemes. If one of them is refused, the request
    // fails before it is added to the multi rather than running without the restriction.
    bool ok = restrictProtocols(h, req.url);
    curl_easy_setopt(h, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which does not suit a worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, lim.totalTimeoutMs);
    if (lim.lowSpeedBytesPerSec > 0 && lim.lowSpeedSeconds > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, lim.lowSpeedBytesPerSec);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, lim.lowSpeedSeconds);
    }
    // With zero redirects allowed, a 301 is not followed and finish reports it as "HTTP status
    // 301".
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, lim.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, lim.maxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    {
        std::lock_guard<std::mutex> lock(g_caMu);
        if (!g_caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, g_caFile.c_str());
    }
#if LIBCURL_VERSION_NUM >= 0x075000  // 7.80: a look at every hop before its request
    ok = ok && curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, beforeEachRequest) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_PREREQDATA, &a) == CURLE_OK;
#else
    // No look at each hop: a chain keeps the scheme it started with.
    ok = ok && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS,
                                startsWithNoCase(req.url, "https://") ? CURLPROTO_HTTPS : CURLPROTO_HTTP) ==
                   CURLE_OK;
#endif
    curl_easy_setopt(h, CURLOPT_NOPROXY, a.noProxy.c_str());
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &a.sink);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, a.errbuf);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "pairlink/1.0");
    if (!ok) return fail("this libcurl cannot restrict protocols to http and https, or redirects to https");
    if (curl_multi_add_handle(m, h) != CURLM_OK) return fail("could not start the transfer");
    return true;
}

// Turns the outcome into the response, most specific cause first. A cancelled transfer arrives
// with CURLE_OK, and the size and downgrade aborts arrive as general curl errors, so those are
// tested before rc. A transfer that went through still fails unless its status is 200 to 299.
void HttpClient::finish(Active& a, int curlCode, bool cancelled) {
    auto rc = static_cast<CURLcode>(curlCode);
    long code = 0;
    curl_easy_getinfo(a.h, CURLINFO_RESPONSE_CODE, &code);
    HttpResponse& resp = a.resp;
    resp.responseCode = code;
    if (cancelled) {
        resp.errorBuffer = "request cancelled: the HTTP client shut down";
    } else if (a.downgraded) {
        resp.errorBuffer = "a redirect from https down to http was refused";
    } else if (a.sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
        resp.errorBuffer = "response larger than " + std::to_string(a.lim.maxBodyBytes) + " bytes";
    } else if (rc != CURLE_OK) {
        resp.errorBuffer = a.errbuf[0] ? a.errbuf : curl_easy_strerror(rc);
    } else if (code < 200 || code > 299) {
        resp.errorBuffer = "HTTP status " + std::to_string(code);
    } else {
        resp.succeed = true;
    }
    // A failed answer carries no partial body or error page, just the status and the message.
    if (!resp.succeed) resp.data.clear();
}

}  // namespace net
}  // namespace eng
