// The window loop end to end: launch, lifecycle, scripted screenshot and quit, no display.
#include "platform/sdl/SdlRunner.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/platform/sdl/SdlTestWindow.h"

namespace {

// Drives plsdl::runWindow through whole runs, and the expected outcome is mostly an ordered list
// of strings. Small Application subclasses record each callback, while a frame hook or a drive
// callback pushes synthetic SDL events from inside a frame for the loop to pick up from SDL's
// queue. After runWindow returns, a test compares the recorded order, the return code and the
// frame count. The director is a singleton shared by all runs, so it is reset around each test and
// hooks are removed when their app dies.
SDL_Window* onlyWindow() {
    // SDL never gives a window the id 0, so the scan starts at 1. The lowest live id wins, which
    // picks the right window only while one is open.
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

void pushWindowEvent(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    e.window.windowID = SDL_GetWindowID(onlyWindow());
    // SDL copies the event into its queue, so the local may go out of scope; nothing is handled
    // until the loop polls.
    SDL_PushEvent(&e);
}

class TestApp : public eng::Application {
public:
    ~TestApp() override {
        // Zero means no hook was added, as when the launch never happened.
        if (hook) eng::Director::getInstance()->removeFrameHook(hook);
    }
    std::vector<std::string> calls;
    int hook = 0;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        auto* d = eng::Director::getInstance();
        // Recorded during launch, so the expected "frame 1080x2400" also proves the director knows
        // the frame size before the game starts. The casts keep to_string from adding decimals.
        calls.push_back("frame " + std::to_string(static_cast<int>(d->getFrameSize().width)) + "x" +
                        std::to_string(static_cast<int>(d->getFrameSize().height)));
        // The design has the frame's proportions: 1080 / 720 = 2400 / 1600 = 1.5. The rectangle
        // below therefore fills the frame to its last pixel.
        d->setDesignResolutionSize(720, 1600, eng::ResolutionPolicy::FIXED_WIDTH);
        auto scene = eng::Scene::create();
        auto r = eng::ColorRect::create(eng::Color4B(0, 200, 0, 255), eng::Size(720, 1600));
        r->setAnchorPoint(eng::Vec2());
        scene->addChild(r.get());
        d->runWithScene(scene.get());
        // Once the window shows, the window manager minimises and restores it.
        hook = d->addFrameHook([d] {
            // The hook runs on every frame; this check makes the pair of events go out once.
            if (d->getTotalFrames() != 1) return;
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        });
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        eng::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        eng::Director::getInstance()->startAnimation();
    }
};

struct EnvGuard {
    // An empty optional records that the variable was unset, which differs from being set to an
    // empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const char* k, const char* v) {
        const char* old = std::getenv(k);
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        saved.emplace_back(k, old ? std::optional<std::string>(old) : std::nullopt);
        if (v)
            setenv(k, v, 1);
        else
            unsetenv(k);
    }
    ~EnvGuard() {
        // Undone newest first, so a name set twice ends with its oldest value: after x, then y,
        // then z, the saved list is x, y, and x is written last.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
};

class SdlRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a window opens, since SDL reads the driver name when its video starts.
        sdltest::useOffscreen();
        eng::Director::getInstance()->reset();
    }
    void TearDown() override { eng::Director::getInstance()->reset(); }
};

TEST_F(SdlRunnerTest, ScriptedRunLaunchesGoesToBackgroundAndBackShootsAndQuits) {
    std::string shot = sdltest::tempPath("runner-shot.png");
    // A leftover file of this name would let the read below succeed without a new screenshot.
    std::remove(shot.c_str());
    plsdl::RunConfig cfg;
    cfg.window.frameW = 1080;
    cfg.window.frameH = 2400;
    cfg.window.visible = false;
    // Lower than quitAfter, so the shot is due before the run ends.
    cfg.screenshotAfter = 2;
    cfg.screenshotFile = shot;
    cfg.quitAfter = 3;
    TestApp app;
    EXPECT_EQ(plsdl::runWindow(cfg, app), 0);
    // --quit-after ends the window like closing it: through the background (and its save).
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "frame 1080x2400", "background", "foreground",
                                                   "background"}));
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 3u);
    EXPECT_EQ(eng::Director::getInstance()->getRenderer(), nullptr) << "the window's renderer is gone";

    std::string bytes;
    ASSERT_TRUE(eng::FileUtils::getInstance().getContents(shot, &bytes));
    auto img = eng::Image::create();
    ASSERT_TRUE(img->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(img->getWidth(), 1080);
    EXPECT_EQ(img->getHeight(), 2400);
    EXPECT_EQ(img->getData()[1], 200);  // green over the whole tall canvas
    // Green byte of the bottom right pixel: (2399 * 1080 + 1079) * 4 + 1 = 10367997, in a buffer
    // of 10368000 bytes.
    EXPECT_EQ(img->getData()[(2399u * 1080 + 1079) * 4 + 1], 200);
    std::remove(shot.c_str());
}

// Closes the window on the first frame, minimised first or not, or ends the game
// itself (the exit screen's quit).
class ClosingApp : public eng::Application {
public:
    explicit ClosingApp(bool minimiseFirst, bool gameEnds = false)
        : minimiseFirst_(minimiseFirst), gameEnds_(gameEnds) {}
    ~ClosingApp() override {
        // The hook captures this, and the director outlives the app, so it must not stay
        // registered.
        if (hook) eng::Director::getInstance()->removeFrameHook(hook);
    }
    std::vector<std::string> calls;
    int hook = 0;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        auto* d = eng::Director::getInstance();
        d->runWithScene(eng::Scene::create().get());
        hook = d->addFrameHook([this, d] {
            if (d->getTotalFrames() != 1) return;
            // Takes precedence over minimiseFirst_: no event is pushed when the game ends itself.
            if (gameEnds_) return d->end();
            // Queued ahead of the quit, so the game is already in the background when the close
            // arrives.
            if (minimiseFirst_) pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        });
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        eng::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }

private:
    bool minimiseFirst_, gameEnds_;
};

TEST_F(SdlRunnerTest, ClosingTheWindowSendsTheGameToTheBackgroundOnce) {
    for (bool minimiseFirst : {false, true}) {
        // SetUp runs once per test, but this loop opens two windows in turn, so the second run
        // needs its own reset.
        eng::Director::getInstance()->reset();
        plsdl::RunConfig cfg;
        cfg.window.frameW = 360;
        cfg.window.frameH = 640;
        cfg.window.visible = false;
        cfg.quitAfter = 50;  // a safety net: the close comes on the first frame
        ClosingApp app(minimiseFirst);
        EXPECT_EQ(plsdl::runWindow(cfg, app), 0);
        // Both cases expect the same list: after a minimise, the close must not add a second
        // "background".
        EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background"}))
            << "minimised first: " << minimiseFirst;
        EXPECT_LT(eng::Director::getInstance()->getTotalFrames(), 50u);
    }
}

// A driven run (recorded or replayed) gets every frame, touch, back key and
// background/foreground handed over, closing the window included; the game sees
// none of them directly, and frames keep coming in the background.
TEST_F(SdlRunnerTest, ADrivenRunGetsFramesInputAndLifecycleHandedOver) {
    std::vector<std::string> got;
    int frames = 0;
    plsdl::RunConfig::Drive drive;
    drive.frame = [&] {
        ++frames;
        eng::Director* d = eng::Director::getInstance();
        // The callback advances the director itself.
        d->mainLoop(1.0f / 60);
        // Frame 1 queues the input and the minimise, frame 2 the restore, frame 3 the quit. Frame
        // 2 must therefore run while minimised, or the restore would never be sent.
        if (frames == 2) pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        if (frames == 3) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (frames != 1) return;
        SDL_Window* w = onlyWindow();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = SDL_GetWindowID(w);
        e.button.x = e.button.y = 100;
        SDL_PushEvent(&e);
        // SDL_Event is a union, so it is cleared before reuse; otherwise bytes of the button event
        // would show through as motion fields.
        e = SDL_Event{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(w);
        e.motion.x = e.motion.y = 120;
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.windowID = SDL_GetWindowID(w);
        e.button.x = e.button.y = 120;
        SDL_PushEvent(&e);
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            e = SDL_Event{};
            e.type = type;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
        // Queued last, so the touches and the back key come before the background change in the
        // expected order.
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    };
    drive.touch = [&](eng::TouchPhase ph, const eng::Vec2&) {
        got.push_back("touch " + std::to_string(int(ph)));
    };
    drive.back = [&](bool down) { got.push_back(down ? "back down" : "back up"); };
    drive.lifecycle = [&](bool bg) { got.push_back(bg ? "background" : "foreground"); };
    plsdl::RunConfig cfg;
    cfg.window.frameW = 360;
    cfg.window.frameH = 640;
    cfg.window.visible = false;
    cfg.quitAfter = 50;  // a safety net: the window closes on the third frame
    // Only a pointer is stored, so drive and the locals its lambdas capture must outlive
    // runWindow.
    cfg.drive = &drive;
    // This run ends by its frame count.
    struct NoClose : eng::Application {
        std::vector<std::string> calls;
        bool applicationDidFinishLaunching() override {
            calls.push_back("launch");
            eng::Director::getInstance()->runWithScene(eng::Scene::create().get());
            return true;
        }
        // Recorded only to catch a leak: a lifecycle change reaching the app directly would add to
        // quiet.calls, which must hold just "launch".
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    } quiet;
    EXPECT_EQ(plsdl::runWindow(cfg, quiet), 0);
    EXPECT_EQ(quiet.calls, std::vector<std::string>{"launch"});
    EXPECT_EQ(frames, 3) << "frames go on in the background";
    // The touch numbers are the phases for press, move and release. The last "background" comes
    // from the quit, after the restore had brought the game forward.
    EXPECT_EQ(got, (std::vector<std::string>{"touch 0", "touch 1", "touch 2", "back down", "back up",
                                             "background", "foreground", "background"}));
}

TEST_F(SdlRunnerTest, GameEndingStopsTheLoopAfterTheBackgroundSave) {
    plsdl::RunConfig cfg;
    cfg.window.frameW = 360;
    cfg.window.frameH = 640;
    cfg.window.visible = false;
    cfg.quitAfter = 50;
    ClosingApp app(false, true);
    EXPECT_EQ(plsdl::runWindow(cfg, app), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background"}));
    // end() is called in frame 1; at most one further frame is tolerated, far from the limit of
    // 50.
    EXPECT_LE(eng::Director::getInstance()->getTotalFrames(), 2u);
}

TEST_F(SdlRunnerTest, NoDisplaySaysHowToRunHeadless) {
    struct Case {
        const char* videoDriver;
        const char* expect;
    };
    for (const Case& c :
         {Case{nullptr, "DISPLAY and WAYLAND_DISPLAY are unset"}, Case{"no-such-driver", "no display"}}) {
        // Declared inside the loop, so the environment is restored before the next case saves it
        // again.
        EnvGuard env;
        env.set("DISPLAY", nullptr);
        env.set("WAYLAND_DISPLAY", nullptr);
        // A null driver unsets the variable, undoing the offscreen choice made in SetUp.
        env.set("SDL_VIDEODRIVER", c.videoDriver);
        std::vector<std::string> lines;
        eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
        TestApp app;
        plsdl::RunConfig cfg;
        int rc = plsdl::runWindow(cfg, app);
        // The sink refers to lines, so it is detached before the assertions, one of which can
        // leave the test early.
        eng::setLogSink(nullptr);
        EXPECT_EQ(rc, 2);
        EXPECT_TRUE(app.calls.empty()) << "not launched without a window";
        // Fatal on a mismatch, because the checks below index lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expect), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("./play --driver -"), std::string::npos) << lines[0];
    }
}

}  // namespace
