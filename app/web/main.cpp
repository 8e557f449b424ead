// The page's composition root. The page's address carries the flags (index.html
// turns "?seed=5&screen=720x1280" into --seed 5 --screen 720x1280). It points the
// file utilities at the packed assets (/res) and at the data directory kept in
// IndexedDB (/data), picks the page's backends (WebGL, WebAudio, fetch) and the
// page's host, and hands control to the browser's frame loop.
//
// With --driver (the address's "driver"), the page runs the automation driver
// instead: virtual time, a fresh data directory in memory, the script host, and
// the null renderer (--backend sdl: WebGL pixels). Commands come from JavaScript,
// one line at a time: Module.driver("dump board") returns the reply, the same
// bytes the desktop driver prints for that command.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SafeWrite.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Options.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/app/GameEntry.h"
#include "game/host/GameSettings.h"
#include "game/host/HostService.h"
#include "host/script/ScriptHost.h"
#include "host/web/WebHost.h"
#include "platform/headless/NullRenderer.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebGlRenderer.h"
#include "platform/web/WebRunner.h"
#include "platform/web/WebStorage.h"

// clang-format off
EM_JS(void, pl_page_message, (const char* text), {
    if (Module.showMessage) Module.showMessage(UTF8ToString(text));
});
EM_JS(void, pl_page_ready, (int driver), {
    if (driver) Module.driver = cwrap("pl_driver", "string", ["string"]);
    else Module.inspect = cwrap("pl_inspect", "string", ["string"]);
    var toClient = cwrap("pl_design_to_client", "number", ["number", "number", "number"]);
    Module.designToClient = function(x, y) { return [toClient(x, y, 0), toClient(x, y, 1)]; };
    Module.gameReady = true;
    if (Module.onGameReady) Module.onGameReady();
});
// clang-format on

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";

struct PageOptions {
    eng::Options engine;
    GameSettings game;
    WebHost::AdMode ads = WebHost::AdMode::Ready;
};

// Endpoints from the page's address: a link must not point the game at someone
// else's promotion server, so only this machine's own addresses are taken (tests).
bool isLoopbackAddress(const std::string& u) {
    for (const char* p : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                          "http://[::1]:", "http://[::1]/"}) {
        if (u.rfind(p, 0) == 0) return true;
    }
    return false;
}

bool readPageFlag(PageOptions& o, const std::string& flag, const std::string& val, std::string* why) {
    if (flag == "--ads") {
        if (!WebHost::parseAdMode(val, &o.ads)) {
            *why = "--ads wants ready, none or fail, not '" + val + "'";
            return false;
        }
        return true;
    }
    if (flag == "--mode") {
        long long n = 0;
        if (!eng::parseWholeNumber(val.c_str(), 0, 10, &n)) {
            *why = "--mode wants a number 0..10, not '" + val + "'";
            return false;
        }
        o.game.hasMode = true;
        o.game.mode = static_cast<int>(n);
        return true;
    }
    if (!isLoopbackAddress(val)) {
        *why = flag + " in the page's address takes only http://127.0.0.1, localhost or [::1] addresses";
        return false;
    }
    if (flag == "--config-url") o.game.configUrl = val;
    if (flag == "--config-fallback-url") o.game.configFallbackUrl = val;
    if (flag == "--privacy-url") o.game.privacyUrl = val;
    if (flag == "--terms-url") o.game.termsUrl = val;
    return true;
}

// ------------------------------------------------------------------ the driver

eng::Driver* g_driver = nullptr;

void startDriver(const PageOptions& all) {
    const eng::Options& o = all.engine;
    eng::FileUtils::getInstance().setWritablePath("/driver-data");
    eng::Director::getInstance()->setFrameSize(static_cast<float>(o.screenW), static_cast<float>(o.screenH));
    ScriptHost::setThreadless(true);
    setCurrentHost(std::make_unique<ScriptHost>());
    static eng::NullRenderer nullRenderer;
    eng::Renderer* renderer = &nullRenderer;
    static plweb::WebGlRenderer gl;
    std::string why;
    if (o.backend == eng::Options::Backend::SDL) {
        if (gl.open(kCanvas, &why))
            renderer = &gl;
        else
            eng::log("web: --backend sdl has no WebGL (%s); drawing with the null renderer", why.c_str());
    }
    if (renderer == &nullRenderer) {
        nullRenderer.setCounting(false);
        eng::TextureCache::getInstance().setKeepPixels(false);
    }
    eng::Director::getInstance()->setRenderer(renderer);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudio>());
    const int64_t startMs = o.hasNow ? o.nowSeconds * 1000 : eng::SystemClock().nowMillis();
    auto clock = std::make_unique<eng::ManualClock>(startMs);
    eng::ManualClock* c = clock.get();
    eng::Clock::set(std::move(clock));
    setGameHostCommandHandler([](const std::vector<std::string>& args, eng::DriverReply& reply) {
        std::string error;
        if (!handleHostCommand(args, &error)) reply.fail(error);
    });
    static eng::Driver driver;
    g_driver = &driver;
    driver.setClock(c);
    driver.setSecondTick(gameSecondTick);
    setGameClockThreadEnabled(false);
    static eng::Application* app = createGameApplication(all.game);
    driver.setApplication(app);
    registerGameDriverCommands(driver);
    app->applicationDidFinishLaunching();
    pl_page_ready(1);
}

// ------------------------------------------------------------------ the game

PageOptions g_options;

void startGame(bool persistent) {
    const PageOptions& all = g_options;
    const eng::Options& o = all.engine;
    eng::FileUtils& fu = eng::FileUtils::getInstance();
    fu.setWritablePath(kDataDir);
    if (persistent) {
        // Every save is copied to IndexedDB as soon as it is on the (memory) disk.
        eng::setSafeWriteObserver([](const std::string& path) {
            plweb::mirrorFile(path);
            plweb::persistNow();
        });
    } else {
        pl_page_message(
            "This browser keeps no IndexedDB for this page: progress lasts until the page closes.");
    }
    eng::Random::shared().seed(o.hasSeed ? o.seed : static_cast<unsigned>(eng::SystemClock().nowMillis()));
    eng::Director::getInstance()->setFrameSize(static_cast<float>(o.screenW), static_cast<float>(o.screenH));
    setCurrentHost(std::make_unique<WebHost>(all.ads));
    eng::Application::setUrlOpener([](const std::string& url) { return WebHost::openWebPage(url); });
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<plweb::WebAudio>());
    static plweb::WebGlRenderer renderer;
    std::string why;
    if (!renderer.open(kCanvas, &why)) {
        eng::log("web: %s; the game cannot draw", why.c_str());
        pl_page_message(("This browser cannot draw the game: " + why + ".").c_str());
        return;
    }
    setGameClockThreadEnabled(false);
    static eng::Application* app = createGameApplication(all.game);
    plweb::PageConfig cfg;
    cfg.canvas = kCanvas;
    cfg.designW = o.screenW;
    cfg.designH = o.screenH;
    cfg.secondTick = gameSecondTick;
    cfg.afterBackground = [] { plweb::persistNow(); };
    plweb::runPage(cfg, *app, renderer);
    pl_page_ready(0);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* pl_driver(const char* line) {
    static std::string reply;
    reply = g_driver ? g_driver->execute(line ? line : "")
                     : "{\"ok\":false,\"error\":\"the page runs no driver\"}";
    return reply.c_str();
}

// The playing page answers the driver's "dump" commands (tests look at the game
// while they play it through real input); everything else needs the driver page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pl_inspect(const char* line) {
    static std::string reply;
    static eng::Driver* inspector = nullptr;
    std::string l = line ? line : "";
    if (l.rfind("dump ", 0) != 0) {
        eng::DriverReply r;
        r.fail("the playing page answers dump commands only; open it with ?driver for the whole protocol");
        reply = r.toJson();
        return reply.c_str();
    }
    if (!inspector) {
        inspector = new eng::Driver();
        registerGameDriverCommands(*inspector);
    }
    reply = inspector->execute(l);
    return reply.c_str();
}

// Design units to the page's client pixels (axis 0: x, 1: y), where input events land.
extern "C" EMSCRIPTEN_KEEPALIVE double pl_design_to_client(double x, double y, int axis) {
    eng::Director* d = eng::Director::getInstance();
    eng::Vec2 px = d->convertToUI(eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
    double r[4];
    plweb::canvasClientRect(kCanvas, r);
    eng::Size frame = d->getFrameSize();
    return axis == 0 ? r[0] + px.x * r[2] / std::max(1.0f, frame.width)
                     : r[1] + px.y * r[3] / std::max(1.0f, frame.height);
}

extern "C" EMSCRIPTEN_KEEPALIVE int pl_persists_pending() { return plweb::persistsPending(); }
extern "C" EMSCRIPTEN_KEEPALIVE int pl_persists_done() { return plweb::persistsDone(); }

int main(int argc, char** argv) {
    PageOptions& all = g_options;
    eng::ExtraFlags extra;
    extra.names = {"--ads",         "--mode",     "--config-url", "--config-fallback-url",
                   "--privacy-url", "--terms-url"};
    extra.read = [](const std::string& flag, const std::string& value, std::string* why) {
        return readPageFlag(g_options, flag, value, why);
    };
    std::string err;
    if (!eng::parseOptions(argc, argv, &all.engine, &err, &extra)) {
        std::fprintf(stderr, "pairlink: %s\n", err.c_str());
        pl_page_message(("The page's address asks for something the game does not know: " + err).c_str());
        return 0;
    }
    eng::FileUtils::getInstance().setResourceRoot("/");
    if (all.engine.hasSeed) eng::Random::shared().seed(all.engine.seed);
    if (all.engine.driver) {
        startDriver(all);
        return 0;
    }
    plweb::mountPersistentDir(kDataDir, [](bool ok) { startGame(ok); });
    return 0;
}
