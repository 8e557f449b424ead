#include "platform/web/WebRunner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/RunLoop.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "platform/web/WebGlRenderer.h"

// clang-format off
EM_JS(void, pl_page_box, (double* out), {
    HEAPF64[(out >> 3) + 0] = window.innerWidth;
    HEAPF64[(out >> 3) + 1] = window.innerHeight;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
});

// The canvas fills its parent (the game's box), which is placed here; overlays
// of the host sit in that box too and size themselves by --pl-unit.
EM_JS(void, pl_canvas_place, (const char* sel, double x, double y, double w, double h, double unit), {
    var c = document.querySelector(UTF8ToString(sel));
    var box = c ? c.parentElement : null;
    if (!box) return;
    box.style.left = x + "px";
    box.style.top = y + "px";
    box.style.width = w + "px";
    box.style.height = h + "px";
    box.style.setProperty("--pl-unit", unit + "px");
});

EM_JS(void, pl_canvas_rect, (const char* sel, double* out), {
    var c = document.querySelector(UTF8ToString(sel));
    var r = c ? c.getBoundingClientRect() : {left: 0, top: 0, width: 1, height: 1};
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

EM_JS(void, pl_page_hooks, (), {
    window.addEventListener("pagehide", function() { _pl_page_leaving(); });
    window.addEventListener("blur", function() { _pl_page_blur(); });
});

EM_JS(void, pl_page_ended, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

EM_JS(double, pl_since_navigation, (), { return performance.now(); });

EM_JS(void, pl_first_frame, (double ms), { Module.firstFrameMs = ms; });
// clang-format on

namespace plweb {
namespace {

constexpr int kUndrawnBeforeTimer = 30;

struct Page {
    PageConfig cfg;
    // The page's side of the platform contract: real time, input queued for the next frame.
    eng::RunLoop* loop = nullptr;
    WebGlRenderer* renderer = nullptr;
    eng::Director* d = nullptr;
    bool background = false, paused = false, ended = false;
    bool rafTiming = true;  // the frames follow the browser's animation frames (else a timer)
    int undrawn = 0;        // frames in a row that drew nothing
    double busyMs = 0;      // time spent in frames (the benchmarks)
    int wakeGeneration = 0;
    double last = 0;
    long frames = 0;
    int64_t lastTickMs = 0;
    // The touch in progress: -2 none, -1 the mouse, else a finger's identifier.
    long touchId = -2;
};

Page g;

void wake() {
    if (!g.paused || g.ended) return;
    g.paused = false;
    ++g.wakeGeneration;
    g.last = emscripten_get_now();
    emscripten_resume_main_loop();
}

void wakeLater(void* gen) {
    if (reinterpret_cast<intptr_t>(gen) == g.wakeGeneration) wake();
}

void sleepFor(double seconds) {
    g.paused = true;
    int gen = ++g.wakeGeneration;
    emscripten_pause_main_loop();
    emscripten_async_call(wakeLater, reinterpret_cast<void*>(static_cast<intptr_t>(gen)),
                          static_cast<int>(seconds * 1000));
}

// The largest box of the game's aspect inside the window, centred, at device pixels.
void layout() {
    double box[3];
    pl_page_box(box);
    double ww = std::max(box[0], 1.0), wh = std::max(box[1], 1.0), dpr = box[2] > 0 ? box[2] : 1;
    double aspect = static_cast<double>(g.cfg.designW) / g.cfg.designH;
    double w = ww, h = ww / aspect;
    if (h > wh) {
        h = wh;
        w = wh * aspect;
    }
    pl_canvas_place(g.cfg.canvas.c_str(), std::floor((ww - w) / 2), std::floor((wh - h) / 2), w, h,
                    w / g.cfg.designW);
    float fw = static_cast<float>(
        std::clamp(std::lround(w * dpr), 1L, static_cast<long>(WebGlRenderer::kMaxFrameSide)));
    float fh = static_cast<float>(
        std::clamp(std::lround(h * dpr), 1L, static_cast<long>(WebGlRenderer::kMaxFrameSide)));
    eng::Size now = g.d->getFrameSize();
    if (now.width != fw || now.height != fh) {
        g.d->setFrameSize(fw, fh);
        g.d->setNeedsDraw();
    }
}

bool toDesign(double clientX, double clientY, eng::Vec2* out) {
    double r[4];
    pl_canvas_rect(g.cfg.canvas.c_str(), r);
    eng::Size frame = g.d->getFrameSize();
    double x = (clientX - r[0]) * frame.width / std::max(r[2], 1.0);
    double y = (clientY - r[1]) * frame.height / std::max(r[3], 1.0);
    *out = g.d->convertToGL(eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
    return x >= 0 && y >= 0 && x < frame.width && y < frame.height;
}

void sendTouch(eng::TouchPhase phase, const eng::Vec2& p) {
    g.loop->touch(phase, p);
    if (phase == eng::TouchPhase::ENDED || phase == eng::TouchPhase::CANCELLED) g.touchId = -2;
    wake();
}

void cancelTouch() {
    if (g.touchId != -2) sendTouch(eng::TouchPhase::CANCELLED, g.loop->lastTouch());
}

void toBackground() {
    if (g.background) return;
    g.touchId = -2;  // the loop cancels it
    g.background = true;
    g.loop->enterBackground();
    if (g.cfg.afterBackground) g.cfg.afterBackground();
}

void toForeground() {
    if (!g.background || g.ended) return;
    g.background = false;
    g.loop->enterForeground();
    g.d->setNeedsDraw();
    wake();
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (g.background || g.ended) return EM_FALSE;
    eng::Vec2 p;
    bool inside = toDesign(e->clientX, e->clientY, &p);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || g.touchId != -2 || !inside) return EM_FALSE;
            g.touchId = -1;
            sendTouch(eng::TouchPhase::BEGAN, p);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (g.touchId != -1) return EM_FALSE;
            sendTouch(eng::TouchPhase::MOVED, p);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (g.touchId != -1 || e->button != 0) return EM_FALSE;
            sendTouch(eng::TouchPhase::ENDED, p);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (g.background || g.ended) return EM_TRUE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        eng::Vec2 p;
        bool inside = toDesign(t.clientX, t.clientY, &p);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // One finger plays; others are ignored until it lifts.
            if (g.touchId != -2 || !inside) continue;
            g.touchId = t.identifier;
            sendTouch(eng::TouchPhase::BEGAN, p);
        } else if (g.touchId == t.identifier) {
            eng::TouchPhase ph = type == EMSCRIPTEN_EVENT_TOUCHMOVE  ? eng::TouchPhase::MOVED
                                 : type == EMSCRIPTEN_EVENT_TOUCHEND ? eng::TouchPhase::ENDED
                                                                     : eng::TouchPhase::CANCELLED;
            sendTouch(ph, p);
        }
    }
    // No emulated mouse events, no scrolling or zooming of the page.
    return EM_TRUE;
}

eng::KeyCode keyFor(const char* key) {
    if (!std::strcmp(key, "Escape") || !std::strcmp(key, "Backspace") || !std::strcmp(key, "GoBack") ||
        !std::strcmp(key, "BrowserBack"))
        return eng::KeyCode::KEY_BACK;
    if (!std::strcmp(key, "ContextMenu")) return eng::KeyCode::KEY_MENU;
    if (!std::strcmp(key, "Enter")) return eng::KeyCode::KEY_ENTER;
    if (!std::strcmp(key, " ")) return eng::KeyCode::KEY_SPACE;
    return eng::KeyCode::KEY_NONE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    eng::KeyCode k = keyFor(e->key);
    if (k == eng::KeyCode::KEY_NONE) return EM_FALSE;
    // Backspace would otherwise go back in the browser's history.
    if (e->repeat || g.background || g.ended) return EM_TRUE;
    g.loop->key(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    wake();
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        toBackground();
    else
        toForeground();
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    layout();
    wake();
    return EM_FALSE;
}

// Whole wall seconds since the last tick, each ticked (timers of hidden tabs are slowed).
void onSecond(void*) {
    int64_t now = eng::Clock::get().nowMillis();
    int64_t n = (now - g.lastTickMs) / 1000;
    if (n <= 0) return;
    if (n > 86400) n = 86400;
    g.lastTickMs += n * 1000;
    if (now - g.lastTickMs > 1000) g.lastTickMs = now;
    for (int64_t i = 0; i < n; ++i)
        if (g.cfg.secondTick) g.cfg.secondTick();
    wake();
}

void frame() {
    if (g.ended) return;
    if (!g.loop->frameDue()) {
        // Hidden (the browser gives no animation frames then anyway) or not animating.
        sleepFor(eng::RunLoop::kMaxIdleWait);
        return;
    }
    double now = emscripten_get_now();
    float dt = static_cast<float>((now - g.last) / 1000.0);
    g.last = now;
    g.loop->frame(dt);
    ++g.frames;
    g.busyMs += emscripten_get_now() - now;
    if (g.frames == 1) {
        double ms = pl_since_navigation();
        pl_first_frame(ms);
        eng::log("web: %dx%d frame in the page, first frame %.0f ms after navigation",
                 g.renderer->frameWidth(), g.renderer->frameHeight(), ms);
    }
    if (g.loop->ending()) {
        // The game quit (the exit screen): through the background save, as a closed tab.
        g.ended = true;
        g.loop->close();
        if (g.cfg.afterBackground) g.cfg.afterBackground();
        emscripten_cancel_main_loop();
        pl_page_ended();
        return;
    }
    // Nothing moves and nothing is due for a while: no frames until then (or input).
    double idle = g.loop->idleSeconds();
    if (idle > 2 * g.loop->frameInterval()) {
        sleepFor(idle);
        return;
    }
    // Frames that draw nothing keep their beat on a timer: asking the browser for
    // animation frames keeps its whole drawing pipeline (compositor, GPU process)
    // running at 60 Hz, which costs several times what such a frame does.
    // Half a second of frames without a picture first: no switching back and forth
    // while a drag or an animation draws most frames.
    g.undrawn = g.loop->drawn() ? 0 : g.undrawn + 1;
    bool wantRaf = g.undrawn < kUndrawnBeforeTimer;
    if (wantRaf != g.rafTiming) {
        g.rafTiming = wantRaf;
        if (wantRaf)
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        else
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT,
                                            static_cast<int>(std::lround(g.loop->frameInterval() * 1000)));
    }
}

}  // namespace

void runPage(const PageConfig& cfg, eng::Application& app, WebGlRenderer& renderer) {
    g.cfg = cfg;
    static eng::RunLoop loop(eng::RunLoop::Time::Real, &app);
    g.loop = &loop;
    g.renderer = &renderer;
    g.d = eng::Director::getInstance();
    g.d->setRenderer(&renderer);
    eng::Application::setHasView(true);
    layout();
    const char* c = g.cfg.canvas.c_str();
    emscripten_set_mousedown_callback(c, nullptr, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_touchstart_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    pl_page_hooks();
    g.lastTickMs = eng::Clock::get().nowMillis();
    emscripten_set_interval(onSecond, 1000, nullptr);
    loop.launch();
    g.last = emscripten_get_now();
    // 0 fps: the browser's animation frames; no simulated infinite loop (main returns).
    emscripten_set_main_loop(frame, 0, 0);
}

void canvasClientRect(const std::string& canvas, double out[4]) { pl_canvas_rect(canvas.c_str(), out); }

}  // namespace plweb

// Frames run (what 0), drawn (1) since the start, and the ms spent in them (2): the
// benchmarks' frame rate and frame cost.
extern "C" EMSCRIPTEN_KEEPALIVE double pl_page_frames(int what) {
    if (what == 2) return plweb::g.busyMs;
    return what ? static_cast<double>(eng::Director::getInstance()->getDrawnFrames())
                : static_cast<double>(plweb::g.frames);
}

extern "C" EMSCRIPTEN_KEEPALIVE void pl_page_leaving() { plweb::toBackground(); }
extern "C" EMSCRIPTEN_KEEPALIVE void pl_page_blur() { plweb::cancelTouch(); }
