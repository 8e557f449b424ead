#include "game/app/AppDelegate.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/app/LayerLogo.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/data/uiRms.h"

using eng::Director;

namespace {
std::atomic<bool> g_clockThreadEnabled{true};
// The clock is never stopped, so a second launch in the same process must not
// start another one: every second would then be counted twice.
std::atomic<bool> g_clockThreadStarted{false};

// Screen sizes come from the platform; keep them in a range where the integer
// arithmetic below is defined.
int truncatedPixels(float v, const char* what) {
    constexpr float kMax = 100000.0f;
    if (!(v >= 0.0f)) {
        eng::log("AppDelegate: screen %s %f is not a size; using 0", what, static_cast<double>(v));
        return 0;
    }
    if (v > kMax) {
        eng::log("AppDelegate: screen %s %f is out of range; using %.0f", what, static_cast<double>(v),
                 static_cast<double>(kMax));
        v = kMax;
    }
    return static_cast<int>(v);
}
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::setClockThreadEnabled(bool enabled) { g_clockThreadEnabled.store(enabled); }
bool AppDelegate::isClockThreadEnabled() { return g_clockThreadEnabled.load(); }

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    eng::Application::setGLContextAttrs(attrs);
}

void AppDelegate::readScreenSize() {
    // Before any design resolution the visible size is the screen in pixels; on a
    // second launch in one process the frame size is that same measure.
    Director* director = Director::getInstance();
    eng::Size visible =
        director->hasDesignResolution() ? director->getFrameSize() : director->getVisibleSize();
    uiData::mobile_Screen_Width = truncatedPixels(visible.width, "width");
    uiData::mobile_Screen_Height = truncatedPixels(visible.height, "height");
    uiData::mobile_NeedUpUI = false;
    uiData::mobileOffY = 0;
}

void AppDelegate::applyDesignResolution() {
    Director* director = Director::getInstance();
    const int width = uiData::mobile_Screen_Width;
    const int height = uiData::mobile_Screen_Height;
    const int ratio = width != 0 ? (height * 100) / width : 0;
    if (ratio >= 222) {
        director->setDesignResolutionSize(720, 1600, eng::ResolutionPolicy::FIXED_WIDTH);
        uiData::mobile_NeedUpUI = true;
    } else if (ratio >= 178) {
        director->setDesignResolutionSize(720, 1520, eng::ResolutionPolicy::FIXED_WIDTH);
        uiData::mobile_NeedUpUI = true;
    } else {
        director->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::EXACT_FIT);
    }

    if (uiData::mobile_NeedUpUI) {
        // The visible design height minus 1280, in the float arithmetic the layouts were made with.
        float s = static_cast<float>(static_cast<double>(width) / 720.0);
        float off = (static_cast<float>(height) + s * -1280.0f) / s;
        if (off < 0.0f) off = 0.0f;
        uiData::mobileOffY = static_cast<int>(off);
    }
    // Everything a player needs sits at or above the raised canvas bottom; the banner
    // must cover none of it.
    const int raise = uiData::mobile_NeedUpUI ? uiData::mobileOffY / 2 : 0;
    director->setBottomBand(kBannerBand, static_cast<float>(std::max(0, kBannerBand - raise)));
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    readScreenSize();
    if (!eng::Application::hasView()) {
        // Only where the game must make its own window; the phone's host has one already.
        eng::log("AppDelegate: creating the view \"Engine_Cdemo\"");
        eng::Application::setHasView(true);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    applyDesignResolution();
    CreateTimeThread();
    eng::FileUtils::getInstance().addSearchPath("res");
    HttpGetAdsData::getInstance();
    director->runWithScene(LayerLogo::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    uiData::setTimeBackGround(0);
    // A phone may kill a backgrounded app (its usual way to end one): keep the
    // player data as it stands, with the game in progress resumable.
    if (uiData::isCreated())
        if (LayerPairlink* board = LayerPairlink::getRunningBoard()) {
            // No frame runs in the background: a coin still in the air is paid before
            // the save, or a kill there would lose it.
            board->payCoinsInFlight();
            board->keepForResume();
            // The clock of a timed mode waits for the next touch of the board, as after a dialog.
            board->timeRunning = false;
        }
    uiRms::saveOnBackground();
    Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    if (uiData::getTimeBackGround() > kForegroundAdSeconds) {
        uiData::setTimeBackGround(0);
        ADsControl::enterForegroundCanShowAd();
    }
    Director::getInstance()->startAnimation();
}

bool AppDelegate::CreateTimeThread() {
    if (!isClockThreadEnabled()) return false;
    if (g_clockThreadStarted.exchange(true)) {
        eng::log("AppDelegate: the clock thread runs already; no second one started");
        return false;
    }
    std::thread(&AppDelegate::TimeThread, this).detach();
    return true;
}

void AppDelegate::TimeThread() {
    // Never stopped: runs until the process ends. Uses no member, so a delegate
    // replaced by a second start hook leaves it harmless.
    for (;;) {
        usleep(1000000);
        secondTick();
    }
}

void AppDelegate::secondTick() {
    uiDataTime::updataTimeSecond();
    uiData::tickTimeVideoDelayS();
    uiData::tickTimeBackGround();
}
