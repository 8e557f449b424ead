#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/TextCache.h"

namespace plsdl {

bool SdlWindow::displayConfigured() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* s = std::getenv(v);
        if (s && *s) return true;
    }
    return false;
}

void SdlWindow::fitWindow(int frameW, int frameH, int areaW, int areaH, int* w, int* h) {
    double f = 1.0;
    if (areaW > 0 && areaH > 0) f = std::min({1.0, 0.9 * areaW / frameW, 0.9 * areaH / frameH});
    *w = std::max(1, static_cast<int>(frameW * f));
    *h = std::max(1, static_cast<int>(frameH * f));
}

bool SdlWindow::softwareGl(const char* glRenderer) {
    if (!glRenderer) return false;
    for (const char* s : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "GDI Generic"})
        if (std::strstr(glRenderer, s)) return true;
    return false;
}

bool SdlWindow::gpuLikely(const std::string& devDir) {
    const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (sw && *sw && std::strcmp(sw, "0") != 0) return false;
    auto anyEntry = [](const std::string& dir, const char* prefix) {
        DIR* d = opendir(dir.c_str());
        if (!d) return false;
        bool found = false;
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0) found = true;
        closedir(d);
        return found;
    };
    return anyEntry(devDir + "/dri", "card") || anyEntry(devDir + "/dri", "renderD") ||
           anyEntry(devDir, "nvidia");
}

namespace {

// The GL implementation behind an SDL renderer ("" when it is not a GL one).
std::string glRendererOf(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    if (!SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

uint32_t SdlWindow::windowId() const { return SDL_GetWindowID(win_); }

std::string SdlWindow::drawer() const {
    SDL_RendererInfo info;
    return sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && info.name ? info.name : "";
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& cfg, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (cfg.frameW < 1 || cfg.frameH < 1) return fail("bad frame size");
    std::unique_ptr<SdlWindow> w(new SdlWindow);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
    w->videoInit_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);

    // Offscreen frames would otherwise reach the window surface through a GL
    // renderer emulated in software: ten times the cost of a plain copy.
    if (offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    int ww = cfg.frameW, wh = cfg.frameH;
    SDL_Rect usable;
    if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        fitWindow(cfg.frameW, cfg.frameH, usable.w, usable.h, &ww, &wh);
    else if (offscreen)
        fitWindow(cfg.frameW, cfg.frameH, 0, 0, &ww, &wh);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (cfg.visible ? 0 : SDL_WINDOW_HIDDEN);
    w->win_ =
        SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
    if (!w->win_) return fail(std::string("cannot open a window: ") + SDL_GetError());

    // Offscreen frames are for tests and screenshots: the software renderer draws the
    // same pixels on every machine. A real window takes what the GPU offers.
    // Without a GPU device a GL renderer could only be emulated on the CPU: 100 ms to
    // build it, only to throw it away below.
    bool tryGpu = !offscreen && gpuLikely();
    if (!offscreen && !tryGpu) {
        eng::log("sdl: no GPU device found; drawing with the software renderer");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (tryGpu)
        w->sdl_ = SDL_CreateRenderer(w->win_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (w->sdl_) {
        // Without a GPU, Mesa emulates GL on the CPU: several cores for every frame,
        // where SDL's own software renderer needs a fraction of one.
        std::string gl = glRendererOf(w->sdl_);
        if (softwareGl(gl.c_str())) {
            eng::log("sdl: GL is emulated on the CPU (%s); drawing with the software renderer", gl.c_str());
            SDL_DestroyRenderer(w->sdl_);
            w->sdl_ = nullptr;
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!w->sdl_)
        w->sdl_ = SDL_CreateRenderer(w->win_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!w->sdl_) return fail(std::string("cannot draw in the window: ") + SDL_GetError());
    w->renderer_ = std::make_unique<SdlRenderer>(w->sdl_, findFont(cfg.font));
    return w;
}

SdlWindow::~SdlWindow() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (win_) SDL_DestroyWindow(win_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace plsdl
