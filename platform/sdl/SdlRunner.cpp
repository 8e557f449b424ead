#include "platform/sdl/SdlRunner.h"

#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/DeferredAudio.h"
#include "engine/base/Log.h"
#include "engine/platform/RunLoop.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"

namespace plsdl {

std::string noDisplayHint(const std::string& why) {
    return "pairlink: no window (" + why +
           "); run headless instead: ./play --driver -  (one command per line, see docs/driver.md), "
           "or SDL_VIDEODRIVER=offscreen for an invisible window";
}

namespace {

using Clock = std::chrono::steady_clock;

// A terminal closed under ./play (SIGHUP), SIGQUIT, SIGTERM and Ctrl-C all end the
// window the way closing it does: through the background save.
volatile sig_atomic_t g_quitSignal = 0;

void onQuitSignal(int) { g_quitSignal = 1; }

void installQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // Installed before SDL starts, so SDL keeps its own handlers out of the way.
    for (int sig : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
}

// Minimised or hidden: the game goes to the background; shown again: it comes back.
class Lifecycle {
public:
    Lifecycle(eng::RunLoop& loop, const RunConfig::Drive* drive) : loop_(loop), drive_(drive) {}
    void onWindowEvent(Uint8 ev) {
        if (ev == SDL_WINDOWEVENT_MINIMIZED || ev == SDL_WINDOWEVENT_HIDDEN) {
            if (background_) return;
            background_ = true;
            if (drive_)
                drive_->lifecycle(true);
            else
                loop_.enterBackground();
        } else if (ev == SDL_WINDOWEVENT_RESTORED || ev == SDL_WINDOWEVENT_SHOWN ||
                   ev == SDL_WINDOWEVENT_MAXIMIZED) {
            if (!background_) return;
            background_ = false;
            if (drive_)
                drive_->lifecycle(false);
            else
                loop_.enterForeground();
        }
    }
    bool background() const { return background_; }

private:
    eng::RunLoop& loop_;
    const RunConfig::Drive* drive_;
    bool background_ = false;
};

}  // namespace

int runWindow(const RunConfig& cfg, eng::Application& app, ScreenOverlay* overlay) {
    auto start = Clock::now();
    installQuitSignals();
    if (!SdlWindow::displayConfigured()) {
        eng::log("%s", noDisplayHint("DISPLAY and WAYLAND_DISPLAY are unset").c_str());
        return 2;
    }
    std::string err;
    auto win = SdlWindow::open(cfg.window, &err);
    if (!win) {
        eng::log("%s", noDisplayHint(err).c_str());
        return 2;
    }
    eng::Director* d = eng::Director::getInstance();
    SdlRenderer& r = win->renderer();
    d->setFrameSize(static_cast<float>(cfg.window.frameW), static_cast<float>(cfg.window.frameH));
    d->setRenderer(&r);
    // Frames are drawn at the window's pixels; a screenshot draws one at the frame's.
    r.setFitToWindow(true, [d] { d->renderNow(); });
    eng::Application::setHasView(true);
    // The sound device opens after the first frame: probing for a sound server that
    // is not there must not keep the window blank.
    eng::DeferredAudio* audio = nullptr;
    if (cfg.audio) {
        auto deferred = std::make_unique<eng::DeferredAudio>([] { return std::make_unique<SdlAudio>(); });
        audio = deferred.get();
        eng::AudioEngine::getInstance()->setBackend(std::move(deferred));
    }

    // The window's side of the platform contract: real time, input queued for the next frame.
    eng::RunLoop loop(eng::RunLoop::Time::Real, &app);
    SdlInput input(loop);
    if (overlay) {
        r.setOverlay(
            [&](SdlRenderer& rr) {
                overlay->draw(rr, d->getVisibleSize(), static_cast<float>(d->getAnimationInterval()));
            },
            [&] { return overlay->moving(); });
        input.setIntercept([&](eng::TouchPhase ph, const eng::Vec2& p) {
            eng::Vec2 o = d->getVisibleOrigin();
            return overlay->touch(ph, eng::Vec2(p.x - o.x, p.y - o.y));
        });
        input.setKeyIntercept([&] { return overlay->coversGame(); });
    }
    if (cfg.drive) input.setSinks(cfg.drive->touch, cfg.drive->back);
    Lifecycle life(loop, cfg.drive);
    loop.launch();

    // Drivers without input (offscreen, dummy) have no blocking wait: SDL would poll.
    const char* video = SDL_GetCurrentVideoDriver();
    bool canWait = !video || (std::strcmp(video, "offscreen") != 0 && std::strcmp(video, "dummy") != 0);
    bool scripted = cfg.quitAfter > 0 || cfg.screenshotAfter > 0;
    long frames = 0;
    bool quit = false, closed = false;
    bool showAgain = false;  // the window lost its picture (exposed): present the last one again
    auto last = Clock::now(), next = last;
    while (!quit) {
        if (g_quitSignal) {
            quit = closed = true;
            break;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = closed = true;
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == win->windowId()) {
                input.handle(e, r, *d);  // cancels a touch in progress first
                Uint8 we = e.window.event;
                if (we == SDL_WINDOWEVENT_EXPOSED) showAgain = true;
                if (we == SDL_WINDOWEVENT_SIZE_CHANGED || we == SDL_WINDOWEVENT_RESIZED) {
                    d->setNeedsDraw();
                    r.windowLost();
                }
                // Some video drivers hide and show a new window once while it opens.
                if (frames > 0) life.onWindowEvent(e.window.event);
                continue;
            }
            input.handle(e, r, *d);
        }
        if (quit) break;
        if (!cfg.drive && !loop.frameDue()) {
            // Nothing to draw: wait for the window to come back without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = next = Clock::now();
            continue;
        }
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (cfg.drive)
            cfg.drive->frame();
        else
            loop.frame(dt);
        // A frame that changed nothing is neither drawn nor presented.
        if (loop.drawn() || showAgain) {
            r.present(showAgain);
            showAgain = false;
        }
        ++frames;
        // The game quit (the exit screen): as if the window were closed.
        if (loop.ending()) quit = closed = true;
        if (frames == 1) {
            eng::log("sdl: %dx%d frame drawn at %dx%d in a window, first frame after %.0f ms", r.frameWidth(),
                     r.frameHeight(), r.drawWidth(), r.drawHeight(),
                     std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (audio) audio->open();
        }
        if (cfg.screenshotAfter > 0 && frames == cfg.screenshotAfter) {
            std::string why;
            if (r.screenshot(cfg.screenshotFile, &why))
                eng::log("sdl: frame %ld written to %s", frames, cfg.screenshotFile.c_str());
            else
                eng::log("sdl: screenshot %s failed: %s", cfg.screenshotFile.c_str(), why.c_str());
        }
        if (cfg.quitAfter > 0 && frames >= cfg.quitAfter) quit = closed = true;
        if (quit) break;

        double interval = loop.frameInterval();
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        now = Clock::now();
        if (next < now) next = now;  // behind: start a fresh beat rather than catch up
        // Nothing moves and nothing is due for a while: wait for input (or the next
        // scheduled change, at most kMaxIdleWait so HTTP answers still arrive) instead
        // of running empty frames.
        // Scripted runs (--quit-after, --screenshot-after) count frames at the full rate,
        // and so do driven ones: their virtual time moves with the frames.
        double idle = showAgain || scripted || cfg.drive ? 0 : loop.idleSeconds();
        if (idle > 2 * interval) {
            if (canWait) {
                SDL_WaitEventTimeout(nullptr, static_cast<int>(idle * 1000));
            } else {
                std::this_thread::sleep_for(std::chrono::duration<double>(idle));
            }
            next = Clock::now();
            continue;
        }
        std::this_thread::sleep_until(next);
    }

    input.cancel();
    // A phone never ends an app without sending it to the background first, and the
    // game saves its progress there: no way of ending the window may lose it.
    if (closed && !life.background()) {
        if (cfg.drive)
            cfg.drive->lifecycle(true);
        else
            loop.close();
    }
    r.setOverlay(nullptr);
    r.setFitToWindow(false);
    d->setRenderer(nullptr);
    // The mixer closes before SDL goes away.
    if (cfg.audio) eng::AudioEngine::getInstance()->setBackend(nullptr);
    return 0;
}

}  // namespace plsdl
