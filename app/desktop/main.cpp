// The pairlink executable's composition root. It parses the flags, points the file
// utilities at <exe dir>/res and the data directory, picks the backends and the host
// and hands control to the game: headless under the driver (--driver FILE|-),
// otherwise the SDL window.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/desktop/BotRunner.h"
#include "app/desktop/DesktopHost.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/Replay.h"
#include "app/desktop/SimAdSource.h"
#include "engine/assets/DataDirLock.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SafeWrite.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Journal.h"
#include "engine/driver/Options.h"
#include "engine/driver/StopSignals.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/app/GameEntry.h"
#include "game/board/model/BoardMode.h"
#include "game/bot/BotPlayer.h"
#include "game/data/uiRms.h"
#include "game/host/HostService.h"
#include "host/script/ScriptHost.h"
#include "platform/headless/NullRenderer.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlRunner.h"
#include "platform/sdl/SdlWindow.h"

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
        eng::log(
            "pairlink: --backend sdl cannot open a window (%s); drawing with the null renderer "
            "(try SDL_VIDEODRIVER=offscreen)",
            why.c_str());
        return nullptr;
    }
    // Screenshots show the simulated ads too (drawn only: the driver decides the host's answers).
    if (auto* sim = dynamic_cast<SimHost*>(currentHost())) {
        static SimAdSource source(*sim);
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
eng::ManualClock* setUpHeadless(const eng::Options& o, int64_t startMs) {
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
    auto clock = std::make_unique<eng::ManualClock>(startMs);
    eng::ManualClock* c = clock.get();
    eng::Clock::set(std::move(clock));
    return c;
}

// --replay: the run starts from what the recording started from, in a data dir
// that holds the recording's save file. False (said why) when it cannot.
bool prepareReplay(const DesktopOptions& all, Replay* replay, std::string* tempDir) {
    std::string why;
    if (!readReplayFile(all.replayFile, gameVersion(), replay, &why)) {
        fprintf(stderr, "pairlink: --replay refused: %s\n", why.c_str());
        return false;
    }
    std::string dir = all.engine.dataDir;
    if (dir.empty()) {
        // Never the player's own data dir: its save file would be replaced.
        const char* tmp = getenv("TMPDIR");
        std::string t = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/pairlink-replay-XXXXXX";
        std::vector<char> buf(t.begin(), t.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            fprintf(stderr, "pairlink: --replay cannot make a data dir in %s (%s)\n", t.c_str(),
                    strerror(errno));
            return false;
        }
        dir = *tempDir = buf.data();
    }
    eng::FileUtils::getInstance().setWritablePath(dir);
    const std::string save = RecordStore::pathFor(uiRms::RMS_NAME);
    // Anything at the save's name (a file, a link even to nothing, a FIFO) may be the
    // player's: never read, never replaced.
    struct stat st;
    if (lstat(save.c_str(), &st) == 0) {
        fprintf(stderr,
                "pairlink: --replay refused: %s already holds a save file; give an empty --data-dir\n",
                dir.c_str());
        return false;
    }
    if (replay->hasSave && !eng::writeFileSafely(save, replay->save, "pairlink: --replay")) {
        fprintf(stderr, "pairlink: --replay cannot write the save file %s\n", save.c_str());
        return false;
    }
    eng::Director::getInstance()->setFrameSize(static_cast<float>(replay->screenW),
                                               static_cast<float>(replay->screenH));
    // Unseeded, the generator runs as if seeded with 1.
    eng::Random::shared().seed(replay->hasSeed ? replay->seed : 1);
    return true;
}

// What a driver run and a recorded or replayed window share: the replay it starts
// from, the recording it writes, virtual time, and the driver that runs the game.
class DrivenRun {
public:
    ~DrivenRun() {
        driver_.setObserver(nullptr);
        if (!replayDir_.empty()) std::filesystem::remove_all(replayDir_);
    }

    // Before the game exists. Returns 0, or the exit status to stop with.
    int prepare(const DesktopOptions& all, const eng::Options& o) {
        game_ = all.game;
        startMs_ = o.hasNow ? o.nowSeconds * 1000 : eng::SystemClock().nowMillis();
        screenW_ = o.screenW;
        screenH_ = o.screenH;
        replaying_ = !all.replayFile.empty();
        if (replaying_) {
            if (!prepareReplay(all, &replay_, &replayDir_)) return 2;
            game_ = replay_.game;
            startMs_ = replay_.startMs;
            screenW_ = replay_.screenW;
            screenH_ = replay_.screenH;
        }
        if (!all.recordFile.empty()) {
            Replay head;
            head.version = gameVersion();
            head.screenW = o.screenW;
            head.screenH = o.screenH;
            head.hasSeed = o.hasSeed;
            head.seed = o.seed;
            head.startMs = startMs_;
            head.game = game_;
            std::string why;
            // Never one of the data directory's own files: the save would be cut
            // short and then read back as a recording, or the other way round.
            if (!recordingPathAllowed(all.recordFile, eng::FileUtils::getInstance().getWritablePath(),
                                      &why)) {
                fprintf(stderr, "pairlink: --record refused: %s\n", why.c_str());
                return 2;
            }
            // The save file as the game is about to read it, through the game's own reader;
            // one it cannot read is played as none, and recorded so.
            bool exists = false;
            std::string unreadable;
            head.hasSave = uiRms::readSaveBytes(&head.save, &exists, &unreadable);
            if (exists && !head.hasSave)
                eng::log(
                    "pairlink: --record: the save file cannot be read (%s); recorded as none, as the game "
                    "plays it",
                    unreadable.c_str());
            recorder_ = std::make_unique<ReplayRecorder>();
            if (!recorder_->open(all.recordFile, head, &why)) {
                fprintf(stderr, "pairlink: --record: %s\n", why.c_str());
                return 2;
            }
            recordFile_ = all.recordFile;
        }
        return 0;
    }

    // The game with virtual time on the main thread; the caller launches it.
    eng::Application* createApp(eng::ManualClock* clock) {
        // "host …" commands go to the script host (they fail politely under another host).
        setGameHostCommandHandler([](const std::vector<std::string>& args, eng::DriverReply& reply) {
            std::string error;
            if (!handleHostCommand(args, &error)) reply.fail(error);
        });
        driver_.setClock(clock);
        driver_.setSecondTick(gameSecondTick);
        setGameClockThreadEnabled(false);
        // The delegate lives as long as the process (no orderly shutdown of the game).
        static eng::Application* app = createGameApplication(game_);
        driver_.setApplication(app);
        registerGameDriverCommands(driver_);
        if (recorder_) {
            ReplayRecorder* rec = recorder_.get();
            // Failed commands change nothing, so only the ones that took effect are kept
            // (a background whose save failed is in the background all the same).
            // The end is written at "quit", before its reply: whoever reads the reply
            // and stops the process finds the recording complete.
            driver_.setObserver([rec](const std::string& line, bool tookEffect, unsigned long frame) {
                if (tookEffect && replayableCommand(line)) rec->step(frame, line);
                if (tookEffect && line.find_first_not_of(" \t") != std::string::npos &&
                    line.substr(line.find_first_not_of(" \t"), 4) == "quit")
                    rec->finish(frame);
            });
        }
        return app;
    }

    // Runs the next replayed step (a "frames N" step one frame at a time when
    // `oneFrame`); false once the replay is over.
    bool replayStep(bool oneFrame) {
        if (!replaying_) return false;
        if (framesLeft_ > 0) {
            driver_.runFrames(1);
            --framesLeft_;
            return true;
        }
        if (next_ >= replay_.steps.size()) {
            finishReplay();
            return false;
        }
        const Replay::Step& st = replay_.steps[next_++];
        if (!diverged_ && driver_.framesRun() != st.frame) {
            eng::log(
                "replay: step %zu was recorded at frame %lu but comes at frame %lu; the run no longer "
                "follows the recording",
                next_, st.frame, driver_.framesRun());
            diverged_ = true;
        }
        long long n = 0;
        if (oneFrame && st.command.rfind("frames ", 0) == 0 &&
            eng::parseWholeNumber(st.command.c_str() + 7, 0, 1000000, &n)) {
            framesLeft_ = static_cast<long>(n);
            if (framesLeft_ > 0) {
                driver_.runFrames(1);
                --framesLeft_;
            }
            return true;
        }
        bool tookEffect = false;
        driver_.execute(st.command, &tookEffect);
        if (!diverged_ && !tookEffect) {
            eng::log(
                "replay: step %zu ('%s') failed where it had worked; the run no longer follows the recording",
                next_, st.command.c_str());
            diverged_ = true;
        }
        return true;
    }

    // Writes the recording's end; false (said why) when it could not.
    bool finishRecording() {
        driver_.setObserver(nullptr);
        if (!recorder_) return true;
        bool ok = recorder_->finish(driver_.framesRun());
        recorder_.reset();
        if (!ok)
            fprintf(stderr, "pairlink: --record: writing %s failed; the recording is incomplete\n",
                    recordFile_.c_str());
        return ok;
    }

    eng::Driver& driver() { return driver_; }
    int64_t startMs() const { return startMs_; }
    int screenW() const { return screenW_; }
    int screenH() const { return screenH_; }
    bool replaying() const { return replaying_ && !replayDone_; }

private:
    void finishReplay() {
        if (replayDone_) return;
        replayDone_ = true;
        if (!diverged_ && driver_.framesRun() != replay_.endFrame)
            eng::log("replay: ended at frame %lu, the recording at %lu", driver_.framesRun(),
                     replay_.endFrame);
        eng::log("replay: %zu steps played, frame %lu", replay_.steps.size(), driver_.framesRun());
    }

    eng::Driver driver_;
    GameSettings game_;
    int64_t startMs_ = 0;
    int screenW_ = 0, screenH_ = 0;
    Replay replay_;
    std::string replayDir_, recordFile_;
    bool replaying_ = false, replayDone_ = false, diverged_ = false;
    size_t next_ = 0;
    long framesLeft_ = 0;
    std::unique_ptr<ReplayRecorder> recorder_;
};

int runDriver(const DesktopOptions& all) {
    const eng::Options& o = all.engine;
    // Before any thread exists, so every one of them sees the handlers.
    eng::installStopSignals();
    std::ifstream file;
    static eng::StopAwareInput stdinBuf(0);
    static std::istream stdinStream(&stdinBuf);
    std::istream* in = &stdinStream;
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
    static DrivenRun run;
    if (int rc = run.prepare(all, o)) return rc;
    eng::ManualClock* clock = setUpHeadless(o, run.startMs());
    eng::Application* app = run.createApp(clock);
    app->applicationDidFinishLaunching();
    while (!eng::stopSignalCaught() && run.replayStep(false)) {
    }
    eng::Driver& d = run.driver();
    d.setStopWhen([] { return eng::stopSignalCaught() != 0; });
    int rc = d.run(*in, std::cout);
    if (int sig = eng::stopSignalCaught(); sig && !d.quitRequested()) {
        // As the window ends: a last "background" (the save; a recording holds it too).
        eng::log("pairlink: %s: the driver ends through the background save", strsignal(sig));
        if (!d.inBackground()) d.execute("background");
    }
    if (!run.finishRecording()) rc = rc ? rc : 1;
    return rc;
}

// One bot game, in a worker process that has run no game code yet: the driver's
// set-up (null renderer, virtual time, the script host) in a data dir of its own.
BotGameResult playBotGameHere(const DesktopOptions& all, int mode, uint64_t seed, const std::string& dir) {
    eng::Options o = all.engine;
    o.backend = eng::Options::Backend::NUL;
    // A fixed calendar day unless told otherwise, so the same seed plays the same games.
    if (!o.hasNow && !eng::parseLocalDateTime("2026-01-01T12:00:00", &o.nowSeconds))
        eng::log("pairlink: bot start time not understood; using the real time");
    o.hasNow = true;
    eng::FileUtils::getInstance().setWritablePath(dir);
    eng::Director::getInstance()->setFrameSize(static_cast<float>(o.screenW), static_cast<float>(o.screenH));
    setCurrentHost(std::make_unique<ScriptHost>());
    eng::ManualClock* clock = setUpHeadless(o, o.nowSeconds * 1000);
    eng::Random::shared().seed(seed);
    static eng::Driver driver;
    // Nobody drains the journal here.
    eng::Journal::get().setEnabled(false);
    driver.setClock(clock);
    driver.setSecondTick(gameSecondTick);
    setGameClockThreadEnabled(false);
    GameSettings game = all.game;
    game.hasMode = true;
    game.mode = mode;
    static eng::Application* app = createGameApplication(game);
    driver.setApplication(app);
    registerGameDriverCommands(driver);
    app->applicationDidFinishLaunching();
    return playBotGame(driver, all.bot.policy, seed ^ 0x6a09e667f3bcc909ULL);
}

int runBotGames(const DesktopOptions& all) {
    BotRunOptions b;
    b.games = all.bot.games;
    if (all.bot.allModes)
        for (int m = 0; m < board::kModeCount; ++m) b.modes.push_back(m);
    else
        b.modes.push_back(all.game.mode);
    b.policy = all.bot.policy;
    b.seed = all.engine.hasSeed ? all.engine.seed : 1;
    b.report = all.bot.report;
    b.dataDir = all.engine.dataDir;
    b.font = all.engine.font;
    b.workers = all.bot.jobs;
    if (!all.bot.screen) return runBotModel(b);
    return runBot(b, [&all](int mode, uint64_t seed, const std::string& dir) {
        return playBotGameHere(all, mode, seed, dir);
    });
}

// The desktop window: real time, SDL drawing, sound and input.
// The window on virtual time, driven through the driver: a recording writes down
// what the player does, a replay plays the recording first (the player's input
// waits until it is over), then the game goes on under the player's hands.
int runDrivenWindow(const DesktopOptions& all) {
    const eng::Options& o = all.engine;
    static DrivenRun run;
    if (int rc = run.prepare(all, o)) return rc;
    auto clock = std::make_unique<eng::ManualClock>(run.startMs());
    eng::ManualClock* c = clock.get();
    eng::Clock::set(std::move(clock));
    eng::Application* app = run.createApp(c);
    eng::Driver& d = run.driver();
    char buf[96];
    plsdl::RunConfig::Drive drive;
    drive.frame = [&] {
        if (!run.replayStep(true)) d.execute("frames 1");
    };
    drive.touch = [&](eng::TouchPhase phase, const eng::Vec2& p) {
        if (run.replaying()) return;
        static const char* const kPhase[] = {"down", "move", "up", "cancel"};
        int i = static_cast<int>(phase);
        if (i < 0 || i > 3) return;
        snprintf(buf, sizeof buf, "%s %.2f %.2f", kPhase[i], static_cast<double>(p.x),
                 static_cast<double>(p.y));
        d.execute(buf);
    };
    drive.back = [&](bool down) {
        if (!down && !run.replaying()) d.execute("key back");
    };
    drive.lifecycle = [&](bool toBackground) {
        if (!run.replaying()) d.execute(toBackground ? "background" : "foreground");
    };
    plsdl::RunConfig cfg;
    cfg.window.frameW = run.screenW();
    cfg.window.frameH = run.screenH();
    cfg.window.font = o.font;
    cfg.screenshotAfter = o.screenshotAfter;
    cfg.screenshotFile = o.screenshotFile;
    cfg.quitAfter = o.quitAfter;
    cfg.drive = &drive;
    int rc = plsdl::runWindow(cfg, *app);
    if (!run.finishRecording()) rc = rc ? rc : 1;
    return rc;
}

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
    // Unseeded, every start would deal the same boards; --seed still pins them.
    if (!o.hasSeed) eng::Random::shared().seed(static_cast<unsigned>(eng::SystemClock().nowMillis()));
    // The delegate lives as long as the process (no orderly shutdown of the game).
    static eng::Application* app = createGameApplication(game);
    // Simulated ads show above the game; the window decides when a video ends.
    std::unique_ptr<SimAdSource> source;
    std::unique_ptr<plsdl::AdOverlay> overlay;
    if (auto* sim = dynamic_cast<SimHost*>(currentHost())) {
        sim->setRewardDelay(std::chrono::milliseconds(-1));
        source = std::make_unique<SimAdSource>(*sim);
        overlay = std::make_unique<plsdl::AdOverlay>(*source);
    }
    return plsdl::runWindow(cfg, *app, overlay.get());
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) is a failed write like a full disk (EFBIG, the old
    // save kept), not the end of the game.
    signal(SIGXFSZ, SIG_IGN);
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
    // The window shows a common current phone's screen (20:9) unless told otherwise.
    if (!opt.driver && !opt.hasScreen && all.bot.games == 0) {
        opt.screenW = 1080;
        opt.screenH = 2400;
    }
    eng::FileUtils& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(executableDir());
    // Without its assets the game would run on empty screens: say so once and stop.
    struct stat res;
    const std::string resDir = fu.getResourceRoot() + "res";
    if (stat(resDir.c_str(), &res) != 0 || !S_ISDIR(res.st_mode)) {
        fprintf(stderr,
                "pairlink: the game's assets are missing: no folder %s beside the executable "
                "(they are generated by the build: cmake --build --target assets)\n",
                resDir.c_str());
        return 2;
    }
    // Before the data dir: the bot never opens the player's.
    if (all.bot.games > 0) return runBotGames(all);
    if (opt.hasSeed) eng::Random::shared().seed(opt.seed);

    // One game per data directory, or the last one to save would undo the other's progress.
    // (Where nothing can be saved, setWritablePath has said so and there is nothing to guard.)
    // A replay without --data-dir plays in a fresh directory of its own.
    const bool replayOwnDir = !all.replayFile.empty() && opt.dataDir.empty();
    std::string lockWhy;
    if (!replayOwnDir && fu.setWritablePath(dataDir(opt)) &&
        !eng::lockDataDir(fu.getWritablePath(), &lockWhy)) {
        fprintf(stderr, "pairlink: %s\n", lockWhy.c_str());
        return 2;
    }
    // Writes cut short by a kill leave their temporary files; only the lock's holder may sweep them.
    eng::removeStaleTempFiles(isGameDataFile);
    eng::Director::getInstance()->setFrameSize(static_cast<float>(opt.screenW),
                                               static_cast<float>(opt.screenH));
    // A recorded or replayed window answers like the driver's host: the simulated
    // one decides on timers of its own, which no recording could hold.
    if (!opt.driver && (!all.recordFile.empty() || !all.replayFile.empty()))
        all.host = DesktopOptions::Host::SCRIPT;
    setCurrentHost(makeDesktopHost(all));

    if (opt.driver) return runDriver(all);
    if (!all.recordFile.empty() || !all.replayFile.empty()) return runDrivenWindow(all);
    return runWindowed(opt, all.game);
}
