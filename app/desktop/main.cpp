// The pairlink executable's composition root. It parses the flags, points the file
// utilities at <exe dir>/res and the data directory, picks the backends and the host
// and hands control to the game: headless under the driver (--driver FILE|-),
// otherwise the SDL window.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/desktop/DesktopHost.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/assets/DataDirLock.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Options.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/app/GameEntry.h"
#include "game/app/HostService.h"
#include "host/script/ScriptHost.h"
#include "platform/headless/NullRenderer.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlRunner.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SimAdSource.h"

namespace {

// ------------------------------------------------------------------ set-up

std::string executableDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        eng::log("pairlink: cannot read /proc/self/exe; resources are looked up from the current directory");
        return "./";
    }
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "./" : p.substr(0, slash + 1);
}

std::string dataDir(const eng::Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    const char* xdg = getenv("XDG_DATA_HOME");
    // XDG base directories: relative values are ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/pairlink";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/pairlink";
    eng::log("pairlink: neither XDG_DATA_HOME nor HOME is set; keeping data in ./pairlink-data");
    return "pairlink-data";
}

// The driver's pixel backend: a hidden SDL window drawing real frames (with
// SDL_VIDEODRIVER=offscreen no display is needed). Null when it cannot open.
eng::Renderer* openSdlBackend(const eng::Options& o) {
    static std::unique_ptr<plsdl::SdlWindow> window;
    plsdl::WindowConfig cfg;
    cfg.frameW = o.screenW;
    cfg.frameH = o.screenH;
    cfg.visible = false;
    cfg.font = o.font;
    std::string why;
    window = plsdl::SdlWindow::open(cfg, &why);
    if (!window) {
        eng::log("pairlink: --backend sdl cannot open a window (%s); drawing with the null renderer "
                 "(try SDL_VIDEODRIVER=offscreen)",
                 why.c_str());
        return nullptr;
    }
    // Screenshots show the simulated ads too (drawn only: the driver decides the host's answers).
    if (auto* sim = dynamic_cast<SimHost*>(currentHost())) {
        static plsdl::SimAdSource source(*sim);
        static plsdl::AdOverlay overlay(source, 5, false);
        eng::Director* d = eng::Director::getInstance();
        window->renderer().setOverlay(
            [d](plsdl::SdlRenderer& r) {
                overlay.draw(r, d->getVisibleSize(), static_cast<float>(d->getAnimationInterval()));
            },
            [] { return overlay.moving(); });
    }
    return &window->renderer();
}

// Headless backends: no pixels (unless --backend sdl), sounds recorded, virtual time.
eng::ManualClock* setUpHeadless(const eng::Options& o) {
    static eng::NullRenderer nullRenderer;
    eng::Renderer* renderer = &nullRenderer;
    if (o.backend == eng::Options::Backend::SDL) {
        if (eng::Renderer* sdl = openSdlBackend(o)) renderer = sdl;
    }
    if (renderer == &nullRenderer) {
        // Nothing is drawn: no walk over the tree, no pixels kept for textures.
        nullRenderer.setCounting(false);
        eng::TextureCache::getInstance().setKeepPixels(false);
    }
    eng::Director::getInstance()->setRenderer(renderer);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudio>());
    int64_t startMs = o.hasNow ? o.nowSeconds * 1000 : eng::SystemClock().nowMillis();
    auto clock = std::make_unique<eng::ManualClock>(startMs);
    eng::ManualClock* c = clock.get();
    eng::Clock::set(std::move(clock));
    return c;
}

int runDriver(const eng::Options& o, const GameSettings& game) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (o.driverFile != "-") {
        // A directory opens as a stream but reads as nothing: an error like a missing file.
        struct stat st;
        if (stat(o.driverFile.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            fprintf(stderr, "pairlink: cannot read driver commands from '%s': it is a directory\n",
                    o.driverFile.c_str());
            return 2;
        }
        file.open(o.driverFile);
        if (!file) {
            fprintf(stderr, "pairlink: cannot read driver commands from '%s'\n", o.driverFile.c_str());
            return 2;
        }
        in = &file;
    }
    eng::ManualClock* clock = setUpHeadless(o);
    // "host …" commands go to the script host (they fail politely under another host).
    setGameHostCommandHandler([](const std::vector<std::string>& args, eng::DriverReply& reply) {
        std::string error;
        if (!handleHostCommand(args, &error)) reply.fail(error);
    });
    static eng::Driver driver;
    driver.setClock(clock);
    driver.setSecondTick(gameSecondTick);
    setGameClockThreadEnabled(false);
    // The delegate lives as long as the process (no orderly shutdown of the game).
    static eng::Application* app = createGameApplication(game);
    driver.setApplication(app);
    registerGameDriverCommands(driver);
    app->applicationDidFinishLaunching();
    return driver.run(*in, std::cout);
}

// The desktop window: real time, SDL drawing, sound and input.
int runWindowed(const eng::Options& o, const GameSettings& game) {
    if (o.backend == eng::Options::Backend::NUL) {
        fprintf(stderr, "pairlink: --backend null draws nothing; it is for the driver (--driver FILE|-)\n");
        return 2;
    }
    plsdl::RunConfig cfg;
    cfg.window.frameW = o.screenW;
    cfg.window.frameH = o.screenH;
    cfg.window.font = o.font;
    cfg.screenshotAfter = o.screenshotAfter;
    cfg.screenshotFile = o.screenshotFile;
    cfg.quitAfter = o.quitAfter;
    setGameClockThreadEnabled(true);
    // The delegate lives as long as the process (no orderly shutdown of the game).
    static eng::Application* app = createGameApplication(game);
    // Simulated ads show above the game; the window decides when a video ends.
    std::unique_ptr<plsdl::SimAdSource> source;
    std::unique_ptr<plsdl::AdOverlay> overlay;
    if (auto* sim = dynamic_cast<SimHost*>(currentHost())) {
        sim->setRewardDelay(std::chrono::milliseconds(-1));
        source = std::make_unique<plsdl::SimAdSource>(*sim);
        overlay = std::make_unique<plsdl::AdOverlay>(*source);
    }
    return plsdl::runWindow(cfg, *app, overlay.get());
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions all;
    std::string err;
    if (!parseDesktopOptions(argc, argv, &all, &err)) {
        fprintf(stderr, "pairlink: %s\n%s", err.c_str(), desktopUsage().c_str());
        return 2;
    }
    eng::Options& opt = all.engine;
    if (opt.help) {
        fputs(desktopUsage().c_str(), stdout);
        return 0;
    }
    // The window shows a phone-sized screen unless told otherwise.
    if (!opt.driver && !opt.hasScreen) {
        opt.screenW = 1080;
        opt.screenH = 1920;
    }
    if (opt.hasSeed) srand(opt.seed);

    eng::FileUtils& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(executableDir());
    // Without its assets the game would run on empty screens: say so once and stop.
    struct stat res;
    const std::string resDir = fu.getResourceRoot() + "res";
    if (stat(resDir.c_str(), &res) != 0 || !S_ISDIR(res.st_mode)) {
        fprintf(stderr, "pairlink: the game's assets are missing: no folder %s beside the executable "
                        "(they are generated by the build: cmake --build --target assets)\n",
                resDir.c_str());
        return 2;
    }
    // One game per data directory, or the last one to save would undo the other's progress.
    // (Where nothing can be saved, setWritablePath has said so and there is nothing to guard.)
    std::string lockWhy;
    if (fu.setWritablePath(dataDir(opt)) && !eng::lockDataDir(fu.getWritablePath(), &lockWhy)) {
        fprintf(stderr, "pairlink: %s\n", lockWhy.c_str());
        return 2;
    }
    eng::Director::getInstance()->setFrameSize(static_cast<float>(opt.screenW),
                                               static_cast<float>(opt.screenH));
    setCurrentHost(makeDesktopHost(all));

    return opt.driver ? runDriver(opt, all.game) : runWindowed(opt, all.game);
}
