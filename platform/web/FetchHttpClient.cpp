// eng::net::HttpClient in the page: the browser's fetch, on the main thread (the
// page has no threads). The desktop's limits hold as far as a browser lets them:
// time-outs (until the answer's head, and in all) and the slow-drip check by
// AbortController timers, the body cap while the body streams in, http/https only.
// A browser hides why a cross-origin request failed; when a second, opaque request
// to the same address gets an answer, the failure was the server's missing CORS
// permission and is logged as such (not as "not found" or a network error).
// Answers are queued and reach their callbacks in dispatchResponses, as on the desktop.
#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

// clang-format off
EM_JS(void, pl_fetch_start, (int id, const char* urlPtr, double connectMs, double totalMs, double maxBytes,
                             int maxRedirects, double lowBytes, double lowSeconds), {
    var url = UTF8ToString(urlPtr);
    var ctl = new AbortController();
    var why = null;
    var finished = false;
    var abort = function(reason) { if (!why) why = reason; ctl.abort(); };
    var timers = [];
    var done = function(status, body, error) {
        if (finished) return;
        finished = true;
        timers.forEach(function(t) { clearTimeout(t); clearInterval(t); });
        var n = body ? body.length : 0;
        var ptr = n ? _malloc(n) : 0;
        if (n) HEAPU8.set(body, ptr);
        var err = error || "";
        var elen = lengthBytesUTF8(err) + 1;
        var eptr = _malloc(elen);
        stringToUTF8(err, eptr, elen);
        _pl_fetch_done(id, status, ptr, n, eptr);
    };
    var connectTimer = connectMs > 0 ? setTimeout(function() { abort("connection timed out after " + connectMs + " ms"); }, connectMs) : 0;
    timers.push(connectTimer);
    if (totalMs > 0) timers.push(setTimeout(function() { abort("operation timed out after " + totalMs + " ms"); }, totalMs));
    var crossOrigin = false;
    try { crossOrigin = new URL(url, location.href).origin !== location.origin; } catch (e) {}
    fetch(url, {method: "GET", signal: ctl.signal, redirect: maxRedirects > 0 ? "follow" : "error",
                credentials: "omit", cache: "no-store"}).then(function(resp) {
        clearTimeout(connectTimer);
        if (resp.status < 200 || resp.status > 299) {
            ctl.abort();
            done(resp.status, null, "HTTP status " + resp.status);
            return;
        }
        var len = Number(resp.headers.get("Content-Length"));
        if (len > maxBytes) {
            ctl.abort();
            done(resp.status, null, "response larger than " + maxBytes + " bytes");
            return;
        }
        var chunks = [], got = 0, windowGot = 0;
        if (lowBytes > 0 && lowSeconds > 0) {
            timers.push(setInterval(function() {
                if (windowGot < lowBytes * lowSeconds) abort("transfer slower than " + lowBytes + " bytes/s for " + lowSeconds + " s");
                windowGot = 0;
            }, lowSeconds * 1000));
        }
        var reader = resp.body.getReader();
        var pump = function() {
            return reader.read().then(function(r) {
                if (r.done) {
                    var all = new Uint8Array(got), at = 0;
                    chunks.forEach(function(c) { all.set(c, at); at += c.length; });
                    done(resp.status, all, "");
                    return;
                }
                got += r.value.length;
                windowGot += r.value.length;
                if (got > maxBytes) {
                    abort("response larger than " + maxBytes + " bytes");
                    done(resp.status, null, why);
                    return;
                }
                chunks.push(r.value);
                return pump();
            });
        };
        return pump().catch(function(e) { done(resp.status, null, why || ("transfer broken: " + e)); });
    }, function(e) {
        if (why) { done(0, null, why); return; }
        if (!crossOrigin) { done(0, null, "network error: " + e.message); return; }
        // The browser does not say whether the server was there: ask again without
        // reading the answer. An opaque answer means it was, and refused us.
        fetch(url, {mode: "no-cors", credentials: "omit", cache: "no-store", signal: ctl.signal}).then(function() {
            done(0, null, "cross-origin answer refused: " + new URL(url).origin +
                 " does not allow this page to read it (no Access-Control-Allow-Origin)");
        }, function() {
            done(0, null, why || ("network error: " + e.message));
        });
    });
});
// clang-format on

namespace eng {
namespace net {
namespace {

// The client's state lives here, not in the desktop's members: the page keeps no
// worker, no multi handle and no lock.
struct WebState {
    int nextId = 0;
    std::map<int, HttpRequest> inFlight;
    std::vector<std::pair<HttpRequest, HttpResponse>> done;
};

WebState& state() {
    static WebState s;
    return s;
}

bool startsWithNoCase(const std::string& s, const char* p) {
    size_t n = strlen(p);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != p[i]) return false;
    return true;
}

HttpResponse failure(const HttpRequest& req, const std::string& why) {
    HttpResponse r;
    r.url = req.url;
    r.tag = req.tag;
    r.errorBuffer = why;
    return r;
}

void finishWith(HttpRequest req, HttpResponse resp) {
    if (!resp.succeed) {
        log("http: GET %s (tag \"%s\") failed: %s; the caller gets a failed answer", req.url.c_str(),
            req.tag.c_str(), resp.errorBuffer.c_str());
    }
    state().done.emplace_back(std::move(req), std::move(resp));
}

}  // namespace
}  // namespace net
}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void pl_fetch_done(int id, int status, uint8_t* body, int len, char* error) {
    using namespace eng::net;
    auto& st = state();
    auto it = st.inFlight.find(id);
    if (it != st.inFlight.end()) {
        HttpRequest req = std::move(it->second);
        st.inFlight.erase(it);
        HttpResponse resp;
        resp.url = req.url;
        resp.tag = req.tag;
        resp.responseCode = status;
        resp.errorBuffer = error ? error : "";
        resp.succeed = resp.errorBuffer.empty() && status >= 200 && status <= 299;
        if (resp.succeed && body && len > 0)
            resp.data.assign(reinterpret_cast<char*>(body), static_cast<size_t>(len));
        finishWith(std::move(req), std::move(resp));
    }
    std::free(body);
    std::free(error);
}

namespace eng {
namespace net {

const char* HttpClient::redirectProtocolsFor(const std::string& url) {
    return startsWithNoCase(url, "https://") ? "https" : "http,https";
}

std::string HttpClient::noProxyList() {
    return "";  // the browser's own proxy settings apply
}

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    frameHook_ = Director::getInstance()->addFrameHook([this] { dispatchResponses(); });
}

HttpClient::~HttpClient() { Director::getInstance()->removeFrameHook(frameHook_); }

void HttpClient::setLimits(const HttpLimits& l) { limits_ = l; }
HttpLimits HttpClient::getLimits() const { return limits_; }

void HttpClient::send(HttpRequest req) {
    if (!startsWithNoCase(req.url, "http://") && !startsWithNoCase(req.url, "https://")) {
        HttpResponse r = failure(req, "only http:// and https:// addresses are allowed");
        finishWith(std::move(req), std::move(r));
        return;
    }
    const HttpLimits lim = req.limits ? *req.limits : limits_;
    int id = ++state().nextId;
    std::string url = req.url;
    state().inFlight.emplace(id, std::move(req));
    pl_fetch_start(id, url.c_str(), static_cast<double>(lim.connectTimeoutMs),
                   static_cast<double>(lim.totalTimeoutMs), static_cast<double>(lim.maxBodyBytes),
                   static_cast<int>(lim.maxRedirects), static_cast<double>(lim.lowSpeedBytesPerSec),
                   static_cast<double>(lim.lowSpeedSeconds));
}

void HttpClient::dispatchResponses() {
    auto& st = state();
    if (st.done.empty()) return;
    std::vector<std::pair<HttpRequest, HttpResponse>> ready;
    ready.swap(st.done);
    // A callback may send the next request.
    for (auto& [req, resp] : ready)
        if (req.callback) req.callback(resp);
}

// The page cannot block: it says whether every answer is in.
bool HttpClient::waitIdle(long timeoutMs) {
    (void)timeoutMs;
    return state().inFlight.empty();
}

size_t HttpClient::pendingCount() const { return state().inFlight.size() + state().done.size(); }

void HttpClient::shutdown() {
    auto& st = state();
    for (auto& [id, req] : st.inFlight) {
        HttpResponse r = failure(req, "request cancelled: the HTTP client shut down");
        st.done.emplace_back(std::move(req), std::move(r));
    }
    // Late answers of these find no request and are dropped.
    st.inFlight.clear();
}

}  // namespace net
}  // namespace eng
