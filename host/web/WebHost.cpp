/*
 * Answers the game's ad, analytics, network and store calls inside a browser page. Game calls are
 * written to the host journal first and then turned into small JavaScript functions that draw
 * overlays, print to the console or open tabs. A rewarded video is the one exchange that comes
 * back later: showRewardAd marks it pending, the overlay calls the exported pl_host_reward, and
 * finishReward passes the result on through the g_host pointer. The ad mode set at construction
 * decides what is offered, what is shown and whether a watched video pays.
 */
#include "host/web/WebHost.h"

#include <emscripten.h>

#include <cctype>

#include "engine/base/Log.h"
#include "engine/driver/Journal.h"
#include "game/host/Utf8.h"
#include "host/script/HostJournal.h"

// clang-format off
EM_JS(void, pl_host_overlay, (int kind, const char* textPtr, int seconds), {
    // kind 0: rewarded video, 1: interstitial, 2: banner on, 3: banner off.
    var text = UTF8ToString(textPtr);
    var stage = document.getElementById("game") || document.body;
    // The banner hides while a full-screen ad shows (an ad never sits over another).
    var syncBanner = function() {
        // An overlay already marked as closing does not count, so the banner returns as soon as
        // the ad closes and not when its element is removed half a second later.
        var b = document.getElementById("pl-banner");
        if (b) b.style.visibility = document.querySelector(".pl-ad:not(.pl-ad-closing)") ? "hidden" : "";
    };
    if (kind === 2 || kind === 3) {
        var b = document.getElementById("pl-banner");
        // Hiding a banner that is not there does nothing, and showing one twice keeps the first
        // strip.
        if (kind === 3) { if (b) b.remove(); return; }
        if (b) return;
        b = document.createElement("div");
        b.id = "pl-banner";
        b.className = "pl-banner";
        b.textContent = text;
        // It sits above the game: its taps never reach the game.
        b.addEventListener("mousedown", function(e) { e.stopPropagation(); console.log("web host: banner ad tapped (nothing opens)"); });
        b.addEventListener("touchstart", function(e) { e.stopPropagation(); e.preventDefault(); }, {passive: false});
        stage.appendChild(b);
        syncBanner();
        return;
    }
    var old = document.getElementById("pl-ad");
    if (old) { old.plUnkeys(); old.remove(); }
    var o = document.createElement("div");
    o.id = "pl-ad";
    o.className = "pl-ad";
    o.setAttribute("role", "dialog");
    var label = document.createElement("div");
    label.className = "pl-ad-label";
    o.appendChild(label);
    var buttons = document.createElement("div");
    o.appendChild(buttons);
    var add = function(id, name, fn) {
        var btn = document.createElement("button");
        btn.id = id;
        btn.textContent = name;
        btn.addEventListener("click", function(e) { e.stopPropagation(); fn(); });
        buttons.appendChild(btn);
    };
    // The keys are the ad's while it shows, as on a phone: the back key must not act
    // on the screen under it (the exit screen opening behind a video).
    var keys = function(e) {
        // Registered on window for the capture phase, this runs before listeners on elements
        // further down, so stopping the event there keeps it from them.
        e.stopPropagation();
        if (e.key === "Escape" || e.key === "Backspace") e.preventDefault();
    };
    window.addEventListener("keydown", keys, true);
    window.addEventListener("keyup", keys, true);
    o.plUnkeys = function() {
        // Removal needs the same function and the same capture flag as registration; without the
        // flag the listener would stay and go on swallowing keys after the ad.
        window.removeEventListener("keydown", keys, true);
        window.removeEventListener("keyup", keys, true);
    };
    // A video counts down only while the page is visible, as a real one pauses in a
    // hidden tab: msLeft is what is left to watch, counted in whole seconds shown.
    var msLeft = seconds * 1000, since = 0, timer = 0, closed = false;
    var hidden = function() { return document.visibilityState === "hidden"; };
    var visibility = function() {};
    // Emptied at once, gone a moment later: the second tap of a double tap on its
    // button lands on the overlay, not on the game under it.
    var close = function() {
        // The countdown must die with the overlay: after Skip, a timeout left running would still
        // report the video as watched.
        clearTimeout(timer);
        timer = 0;
        if (closed) return;
        closed = true;
        o.plUnkeys();
        document.removeEventListener("visibilitychange", visibility);
        o.textContent = "";
        o.style.background = "transparent";
        o.classList.add("pl-ad-closing");
        syncBanner();
        setTimeout(function() { o.remove(); }, 500);
    };
    var show = function() {
        // Rounded up, so 5000 ms reads "5 s" and 2700 ms still reads "3 s"; the label reaches zero
        // only when the video is over.
        label.textContent = kind === 0 ? text + " \u2014 " + Math.ceil(msLeft / 1000) + " s" : text;
    };
    if (kind === 0) {
        // The overlay closes before the result is reported, so whatever the game does in answer
        // finds the keys free and the countdown stopped.
        add("pl-ad-finish", "Finish", function() { close(); _pl_host_reward(1); });
        add("pl-ad-skip", "Skip", function() { close(); _pl_host_reward(0); });
        // Up to the next whole second left, then on from there.
        var run = function() {
            // At most one timeout runs at a time; a second one would count the same seconds twice.
            // On a hidden page nothing starts, and the visibility listener calls run again later.
            if (closed || timer || hidden()) return;
            // With 5000 ms left the remainder is 0, so the step is a full 1000. After a pause at
            // 2700 ms the step is 700, which brings the count back to whole seconds.
            var step = msLeft % 1000 || 1000;
            since = performance.now();
            timer = setTimeout(function() {
                timer = 0;
                msLeft -= step;
                if (msLeft <= 0) { close(); _pl_host_reward(1); } else { show(); run(); }
            }, step);
        };
        var pause = function() {
            if (!timer) return;
            clearTimeout(timer);
            timer = 0;
            // Takes off only the part of the step that has passed: 300 ms into a step from 3000
            // leaves 2700. The floor of 1 covers a timeout that is already due: at 0 the next step
            // would come out as a whole extra second.
            msLeft = Math.max(1, msLeft - (performance.now() - since));
        };
        visibility = function() { if (hidden()) pause(); else run(); };
        document.addEventListener("visibilitychange", visibility);
        run();
    } else {
        add("pl-ad-close", "Close", close);
        // For an interstitial the seconds argument holds milliseconds: showFullAd passes
        // kInterstitialMs, 2000, which goes to setTimeout unscaled. This timer also runs on while
        // the page is hidden.
        timer = setTimeout(close, seconds);
    }
    show();
    stage.appendChild(o);
    syncBanner();
});

EM_JS(void, pl_host_console, (const char* name, const char* value), {
    console.log("analytics: " + UTF8ToString(name) + " " + UTF8ToString(value));
});

EM_JS(int, pl_host_online, (), { return navigator.onLine ? 1 : 0; });

// With noopener, window.open returns null even when the tab opens, so its result cannot tell
// success from a blocked popup and 1 is returned either way.
EM_JS(int, pl_host_open, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
});
// clang-format on

namespace {
// The host constructed last, or null. The page's callback is a plain C function with no object of
// its own, so it finds the host here.
WebHost* g_host = nullptr;

const char* modeName(WebHost::AdMode m) {
    switch (m) {
        case WebHost::AdMode::Ready:
            return "ready";
        case WebHost::AdMode::None:
            return "none";
        case WebHost::AdMode::Fail:
            return "fail";
    }
    return "?";
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

// The overlay's script calls this as _pl_host_reward; the keep-alive mark stops the linker from
// dropping a function that no C++ code calls. An answer arriving after the host is gone is
// ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void pl_host_reward(int watched) {
    if (g_host) g_host->finishReward(watched != 0);
}

bool WebHost::parseAdMode(const std::string& text, AdMode* out) {
    // Compares against the names used in the log, so the two cannot drift apart. On no match *out
    // keeps its old value.
    for (AdMode m : {AdMode::Ready, AdMode::None, AdMode::Fail}) {
        if (text == modeName(m)) {
            *out = m;
            return true;
        }
    }
    return false;
}

WebHost::WebHost(AdMode mode) : mode_(mode) { g_host = this; }

WebHost::~WebHost() {
    // A newer host may have registered itself since; its pointer must survive the end of this one.
    if (g_host == this) g_host = nullptr;
}

void WebHost::finishReward(bool watched) {
    if (!pending_) return;
    // Cleared before delivery, so the game can ask for the next video from within its reward
    // handling, and a second answer for the same video is dropped above. In Fail mode even a fully
    // watched video is delivered as unrewarded.
    pending_ = false;
    deliverReward(mode_ == AdMode::Ready && watched, pendingId_);
}

std::string WebHost::pageFor(const std::string& link) {
    if (startsWith(link, "https://") || startsWith(link, "http://")) return link;
    // A phone's store link: its page on the store's web site.
    if (startsWith(link, "market://details?id=")) {
        const std::string id = link.substr(20);
        for (char c : id)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return "";
        if (!id.empty()) return "https://play.google.com/store/apps/details?id=" + id;
    }
    return "";
}

bool WebHost::openInNewTab(const std::string& url, const char* what) {
    if (!(startsWith(url, "https://") || startsWith(url, "http://"))) {
        eng::log("web host: %s %s is no http(s) address; not opened", what, url.c_str());
        return false;
    }
    eng::log("web host: %s %s opened in a new tab", what, url.c_str());
    pl_host_open(url.c_str());
    return true;
}

std::string WebHost::sitePageFor(const std::string& url) {
    // The page cannot serve file addresses: the resources' pages are part of the site too
    // (build/web/site/pages/). Only plain names: nothing that could leave that folder.
    static const std::string kShipped = "file:///res/pages/";
    if (!startsWith(url, kShipped.c_str())) return "";
    const std::string name = url.substr(kShipped.size());
    // Index where a five-character ".html" ending would begin: "terms.html" has 10 characters, so
    // dot is 5. Shorter names get npos, which avoids unsigned wrap-around, and a bare ".html"
    // gives 0 and is refused below.
    const size_t dot = name.size() >= 5 ? name.size() - 5 : std::string::npos;
    if (dot == std::string::npos || dot == 0 || name.compare(dot, 5, ".html") != 0) return "";
    for (size_t i = 0; i < dot; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Dots and slashes before the ending are refused, so neither "../x.html" nor "a/b.html"
        // gets through.
        if (!(std::isalnum(c) || c == '_' || c == '-')) return "";
    }
    return "pages/" + name;
}

bool WebHost::openWebPage(const std::string& url) {
    const std::string page = sitePageFor(url);
    if (page.empty()) return openInNewTab(url, "web page");
    eng::log("web host: web page %s opened in a new tab as the site's %s", url.c_str(), page.c_str());
    // A relative address such as "pages/terms.html", which the browser resolves against the page's
    // own. It has no scheme, so openInNewTab would turn it down.
    pl_host_open(page.c_str());
    return true;
}

void WebHost::showBannerAd(int arg) {
    journalHostCall("showBannerAd", {std::to_string(arg)});
    if (mode_ != AdMode::Ready) {
        eng::log("web host: no banner to show (ads %s)", modeName(mode_));
        return;
    }
    pl_host_overlay(2, "Banner ad (simulated)", 0);
}

void WebHost::closeBannerAd() {
    journalHostCall("closeBannerAd", {});
    pl_host_overlay(3, "", 0);
}

bool WebHost::hasFullAd(int arg) {
    // Fail also answers yes: the game is told there is an ad and then meets the failure in
    // showFullAd.
    const bool r = mode_ != AdMode::None;
    journalHostQuery("hasFullAd", {std::to_string(arg)}, r);
    return r;
}

void WebHost::showFullAd(int arg) {
    journalHostCall("showFullAd", {std::to_string(arg)});
    if (mode_ != AdMode::Ready) {
        eng::log("web host: interstitial not shown (ads %s)", modeName(mode_));
        return;
    }
    pl_host_overlay(1, "Interstitial ad (simulated)", kInterstitialMs);
}

bool WebHost::hasRewardAd() {
    const bool r = mode_ != AdMode::None;
    journalHostQuery("hasRewardAd", {}, r);
    return r;
}

void WebHost::showRewardAd(int rewardId) {
    journalHostCall("showRewardAd", {std::to_string(rewardId)});
    // pending_ stays false here, so a stray finishReward has nothing to deliver. Fail mode goes on
    // and plays the overlay, and the refusal comes in finishReward.
    if (mode_ == AdMode::None) {
        eng::log("web host: no rewarded video to show for reward %d; no answer will come", rewardId);
        return;
    }
    // There is one pending id and one overlay; letting a second request in would overwrite the
    // first id, and that reward would never be answered.
    if (pending_) {
        eng::log("web host: a video for reward %d is still playing; reward %d ignored", pendingId_, rewardId);
        return;
    }
    pending_ = true;
    pendingId_ = rewardId;
    const std::string label = "Rewarded video (simulated) for reward " + std::to_string(rewardId);
    pl_host_overlay(0, label.c_str(), kVideoSeconds);
}

void WebHost::trackEvent(const std::string& name, const std::string& value) {
    journalHostCall("trackEvent", {name, value});
    // The sanitized temporaries live until the end of this statement, long enough for the script
    // to copy the text.
    pl_host_console(utf8::sanitize(name).c_str(), utf8::sanitize(value).c_str());
}

bool WebHost::checkWifiAndGPRS() {
    const bool r = pl_host_online() != 0;
    journalHostQuery("checkWifiAndGPRS", {}, r);
    return r;
}

void WebHost::openMarket(const std::string& link) {
    journalHostCall("openMarket", {link});
    const std::string page = pageFor(link);
    if (page.empty()) {
        eng::log("web host: store link %s has no web page; not opened", link.c_str());
        return;
    }
    openInNewTab(page, "store page");
}

void WebHost::rateUs(const std::string&) {
    journalHostCall("rateUs", {});
    eng::log("web host: rating page asked for");
}
