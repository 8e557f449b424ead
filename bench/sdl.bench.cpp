// The SDL backend in an offscreen window (SDL_VIDEODRIVER=offscreen unless set):
// frame cost of a splash-like scene and of the game's own screens at 1080x1920,
// and start to first presented frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "engine/actions/Action.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"
#include "game/app/LayerLogo.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/host/HostService.h"
#include "game/screens/LayerMainUI.h"
#include "host/script/ScriptHost.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

using namespace eng;

namespace {

void offscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

RefPtr<Texture2D> gradient(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(40 + y * 100 / h);
            p[1] = static_cast<uint8_t>(60 + x * 80 / w);
            p[2] = 150;
            p[3] = (x + y) % 17 == 0 ? 200 : 255;
        }
    auto img = Image::create();
    if (!img->initWithRGBA(w, h, std::move(px))) return nullptr;
    return Texture2D::create(img.get());
}

// Background picture, a spinning and pulsing logo, a title, a loading text and a
// row of tiles: about what the splash screen draws.
RefPtr<Scene> splashScene() {
    auto scene = Scene::create();
    auto bg = Sprite::createWithTexture(gradient(360, 640).get());
    bg->setPosition(360, 640);
    bg->setScale(2);
    scene->addChild(bg.get(), -1);
    auto logo = Sprite::createWithTexture(gradient(256, 256).get());
    logo->setPosition(360, 800);
    logo->runAction(RepeatForever::create(RotateBy::create(2, 360)).get());
    logo->runAction(RepeatForever::create(
                        Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f)).get())
                        .get());
    scene->addChild(logo.get());
    auto title = Label::create("Pairlink", 72);
    title->setPosition(360, 1100);
    scene->addChild(title.get());
    auto loading = Label::create("loading...", 32);
    loading->setPosition(360, 300);
    loading->runAction(
        RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 60), FadeTo::create(0.5f, 255)).get())
            .get());
    scene->addChild(loading.get());
    auto tile = gradient(128, 128);
    for (int i = 0; i < 5; ++i) {
        auto t = Sprite::createWithTexture(tile.get());
        t->setPosition(72 + 144.f * i, 500);
        scene->addChild(t.get());
        auto n = Label::create(std::to_string(2 << i), 48);
        n->setPosition(72 + 144.f * i, 500);
        scene->addChild(n.get());
    }
    return scene;
}

struct Rig {
    std::unique_ptr<plsdl::SdlWindow> win;
    bool open(int w, int h) {
        offscreen();
        Director* d = Director::getInstance();
        d->reset();
        plsdl::WindowConfig cfg;
        cfg.frameW = w;
        cfg.frameH = h;
        cfg.visible = false;
        std::string err;
        win = plsdl::SdlWindow::open(cfg, &err);
        if (!win) return false;
        // Every frame drawn in full: these measure drawing, not what partial redraws save.
        win->renderer().setPartialRedraw(false);
        d->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        d->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
        d->setRenderer(&win->renderer());
        return true;
    }
    ~Rig() {
        Director::getInstance()->reset();
        win.reset();
    }
};

// The game's resources and a fresh save in a temp folder, quiet logs and silent audio.
struct GameData {
    std::string dir;
    GameData() {
        eng::setLogSink([](const std::string&) {});
        auto& files = FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(PAIRLINK_RES_ROOT);
        files.addSearchPath("res");
        char tmpl[] = "/tmp/pairlink-bench-XXXXXX";
        if (char* d = mkdtemp(tmpl)) dir = d;
        files.setWritablePath(dir);
        uiData::resetForTests();
        uiDataTime::resetForTests();
        AppDelegate::setClockThreadEnabled(false);
        AudioEngine::getInstance()->setBackend(std::make_unique<RecordingAudio>());
        setCurrentHost(std::make_unique<ScriptHost>());
        eng::Random::shared().seed(4242);
    }
    ~GameData() {
        FileUtils::getInstance().reset();
        uiData::resetForTests();
        std::string rm = "rm -rf '" + dir + "'";
        if (!dir.empty() && system(rm.c_str()) != 0) dir.clear();
        eng::setLogSink(nullptr);
    }
};

// Frames of a game screen, past its opening animations, drawn and presented.
// partial: as the window draws, only what changed (the frame is not forced either).
void gameScreenFrames(benchmark::State& state, RefPtr<Scene> (*make)(), bool partial = false) {
    Rig rig;
    if (!rig.open(1080, 1920)) {
        state.SkipWithError("no SDL window");
        return;
    }
    rig.win->renderer().setPartialRedraw(partial);
    GameData data;
    Director* d = Director::getInstance();
    d->runWithScene(make().get());
    for (int i = 0; i < 60; ++i) d->mainLoop(1.0f / 60);
    for (auto _ : state) {
        if (!partial) d->setNeedsDraw();  // the drawing cost, even where the picture holds still
        d->mainLoop(1.0f / 60);
        rig.win->renderer().present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    d->reset();
}

}  // namespace

// One frame of the splash-like scene: update, draw into the 1080x1920 target, present.
static void BM_SdlSplashFrame(benchmark::State& state) {
    Rig rig;
    if (!rig.open(1080, 1920)) {
        state.SkipWithError("no SDL window");
        return;
    }
    Director* d = Director::getInstance();
    d->runWithScene(splashScene().get());
    for (int i = 0; i < 5; ++i) {
        d->mainLoop(1.0f / 60);
        rig.win->renderer().present();
    }
    for (auto _ : state) {
        d->setNeedsDraw();  // the drawing cost, even where the picture holds still
        d->mainLoop(1.0f / 60);
        rig.win->renderer().present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlSplashFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A score label that changes every frame: text is rasterised each time.
static void BM_SdlFrameWithChangingLabel(benchmark::State& state) {
    Rig rig;
    if (!rig.open(1080, 1920)) {
        state.SkipWithError("no SDL window");
        return;
    }
    Director* d = Director::getInstance();
    auto scene = splashScene();
    auto score = Label::create("0", 48);
    score->setPosition(360, 1200);
    scene->addChild(score.get());
    d->runWithScene(scene.get());
    int n = 0;
    for (auto _ : state) {
        score->setString(std::to_string(++n));
        d->mainLoop(1.0f / 60);
        rig.win->renderer().present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlFrameWithChangingLabel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start to first presented frame: video and audio up, window, font, scene, one frame shown.
static void BM_SdlStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        plsdl::SdlAudio audio;
        Rig rig;
        if (!rig.open(1080, 1920)) {
            state.SkipWithError("no SDL window");
            return;
        }
        Director* d = Director::getInstance();
        d->runWithScene(splashScene().get());
        d->mainLoop(1.0f / 60);
        rig.win->renderer().present();
    }
}
BENCHMARK(BM_SdlStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The game's splash (its first second), main menu and board in mode 0.
static void BM_SdlGameSplashFrame(benchmark::State& state) {
    gameScreenFrames(state, [] { return LayerLogo::createScene(); });
}
BENCHMARK(BM_SdlGameSplashFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

static void BM_SdlMainMenuFrame(benchmark::State& state) {
    gameScreenFrames(state, [] { return LayerMainUI::createScene(); });
}
BENCHMARK(BM_SdlMainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SdlBoardFrame(benchmark::State& state) {
    gameScreenFrames(state, [] {
        uiData::curModeID = 0;
        return LayerPairlink::createScene();
    });
}
BENCHMARK(BM_SdlBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same board left alone (tiles breathing), drawn as the window draws it: only
// the rectangles that changed, and nothing where no pixel did.
static void BM_SdlBoardFrameRedrawingWhatChanged(benchmark::State& state) {
    gameScreenFrames(
        state,
        [] {
            uiData::curModeID = 0;
            return LayerPairlink::createScene();
        },
        true);
}
BENCHMARK(BM_SdlBoardFrameRedrawingWhatChanged)->Unit(benchmark::kMillisecond)->UseRealTime();
