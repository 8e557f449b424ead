// SDL events through SdlInput into the engine's listeners, on a real offscreen window.
#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/platform/RunLoop.h"
#include "tests/platform/sdl/SdlTestWindow.h"

namespace {

// Builds SDL events by hand and passes them straight to SdlInput::handle, then compares what the
// engine's touch and key listeners recorded. The fixture opens a 1080x1920 frame over a 720x1280
// design and hangs both listeners on one node in the scene. Each test feeds events, checks the
// returned bool where it matters, and calls run(), which draws a frame and hands back the recorded
// strings. Window positions count down from the top, design units count up from the bottom, so
// window (540, 960) is recorded as "360 640".
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, not pixels: (0.25, 0.25) of 1080x1920 is
// pixel (270, 480), which is (180, 960) in design units.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

SDL_Event windowEvent(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

class SdlInputTest : public sdltest::SdlTest {
protected:
    void SetUp() override {
        open(1080, 1920);  // 1.5 frame pixels per design unit
        target = eng::Node::create();
        scene->addChild(target.get());
        auto t = eng::EventListenerTouchOneByOne::create();
        // Makes a callback that records its word and the rounded touch position. The word is kept
        // as a bare pointer, so pass string literals only.
        auto rec = [this](const char* what) {
            return [this, what](eng::Touch* touch, eng::Event*) {
                eng::Vec2 p = touch->getLocation();
                seen.push_back(std::string(what) + " " + std::to_string(std::lround(p.x)) + " " +
                               std::to_string(std::lround(p.y)));
            };
        };
        // Began needs its own lambda because it returns a bool, while the ones rec makes return
        // nothing.
        t->onTouchBegan = [rec](eng::Touch* touch, eng::Event* e) {
            rec("began")(touch, e);
            return true;
        };
        t->onTouchMoved = rec("moved");
        t->onTouchEnded = rec("ended");
        t->onTouchCancelled = rec("cancelled");
        auto k = eng::EventListenerKeyboard::create();
        k->onKeyPressed = [this](eng::KeyCode c, eng::Event*) { seen.push_back("press " + name(c)); };
        k->onKeyReleased = [this](eng::KeyCode c, eng::Event*) { seen.push_back("release " + name(c)); };
        auto* ev = eng::Director::getInstance()->getEventDispatcher();
        ev->addEventListenerWithSceneGraphPriority(t.get(), target.get());
        ev->addEventListenerWithSceneGraphPriority(k.get(), target.get());
        // Draw and present once before the first event, so positions are mapped against a picture
        // that is already on the window.
        frame();
        win->renderer().present();
    }
    // Keys without a name here become "other", so a wrong mapping still shows up in the compared
    // list.
    static std::string name(eng::KeyCode c) {
        return c == eng::KeyCode::KEY_BACK ? "back" : c == eng::KeyCode::KEY_ENTER ? "enter" : "other";
    }
    bool feed(const SDL_Event& e) { return input.handle(e, win->renderer(), *eng::Director::getInstance()); }
    // Draws first, so whatever the frame delivers is included, then empties the list: each call
    // returns only what came since the last one.
    std::vector<std::string> run() {
        frame();
        auto out = seen;
        seen.clear();
        return out;
    }
    using V = std::vector<std::string>;

    // Must stay above input, which is built from it; members are also destroyed in reverse, so
    // input goes first.
    eng::RunLoop loop{eng::RunLoop::Time::Real};
    plsdl::SdlInput input{loop};
    eng::RefPtr<eng::Node> target;
    std::vector<std::string> seen;
};

TEST_F(SdlInputTest, MouseIsTheSingleTouchInDesignUnits) {
    EXPECT_TRUE(feed(mouse(SDL_MOUSEBUTTONDOWN, 540, 960)));
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT))) << "already down";
    EXPECT_TRUE(feed(mouse(SDL_MOUSEMOTION, 150, 1920)));
    // The release of another button must not end the touch that the left button holds.
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONUP, 150, 1920, SDL_BUTTON_RIGHT)));
    EXPECT_TRUE(feed(mouse(SDL_MOUSEBUTTONUP, 150, 1920)));
    EXPECT_EQ(run(), (V{"began 360 640", "moved 100 0", "ended 100 0"}));

    // Other buttons, touch-made mouse events and motion without a button are not touches.
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONDOWN, 540, 960, SDL_BUTTON_RIGHT)));
    // SDL marks the mouse events it makes from touches with this id; accepting them would count
    // one finger twice.
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONDOWN, 540, 960, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(feed(mouse(SDL_MOUSEMOTION, 540, 960)));
    EXPECT_EQ(run(), V{});
}

TEST_F(SdlInputTest, LeavingTheWindowCancelsTheTouch) {
    feed(mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    feed(mouse(SDL_MOUSEMOTION, 1080, 0));
    EXPECT_TRUE(feed(windowEvent(SDL_WINDOWEVENT_LEAVE)));
    // After a cancel the button is still physically down, but motion and release are refused until
    // a new press.
    EXPECT_FALSE(feed(mouse(SDL_MOUSEMOTION, 540, 0)));
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONUP, 540, 0)));
    EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_LEAVE))) << "nothing left to cancel";
    EXPECT_EQ(run(), (V{"began 0 1280", "moved 720 1280", "cancelled 720 1280"}));
    feed(mouse(SDL_MOUSEBUTTONDOWN, 540, 960));
    feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(run(), (V{"began 360 640", "cancelled 360 640"}));
}

TEST_F(SdlInputTest, FirstFingerIsTheTouchOthersAreIgnored) {
    // Finger 7 owns the touch until it lifts; finger 8 is refused both when it lands and when it
    // moves.
    EXPECT_TRUE(feed(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7)));
    EXPECT_FALSE(feed(finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8)));
    EXPECT_FALSE(feed(finger(SDL_FINGERMOTION, 0.1f, 0.1f, 8)));
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONUP, 540, 960))) << "a mouse button does not end a finger";
    EXPECT_TRUE(feed(finger(SDL_FINGERMOTION, 0.25f, 0.5f, 7)));
    EXPECT_TRUE(feed(finger(SDL_FINGERUP, 0.25f, 0.25f, 7)));
    EXPECT_EQ(run(), (V{"began 360 640", "moved 180 640", "ended 180 960"}));
}

TEST_F(SdlInputTest, EscapeAndBackspaceAreTheBackKey) {
    feed(key(SDL_KEYDOWN, SDLK_ESCAPE));
    feed(key(SDL_KEYDOWN, SDLK_ESCAPE, 1));  // auto-repeat
    feed(key(SDL_KEYUP, SDLK_ESCAPE));
    // Backspace maps to the same key, and its release is passed on without a press before it.
    feed(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_FALSE(feed(key(SDL_KEYUP, SDLK_a)));
    EXPECT_EQ(run(), (V{"press back", "release back", "release back"}));
}

TEST_F(SdlInputTest, AnOverlayThatCoversTheGameKeepsItsKeys) {
    bool covers = true;
    // The callback is asked again for each key event, so changing covers takes effect on the next
    // one. A key the overlay keeps still makes handle return true.
    input.setKeyIntercept([&] { return covers; });
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_TRUE(feed(key(SDL_KEYUP, SDLK_ESCAPE)));
    EXPECT_EQ(run(), V{});
    covers = false;
    feed(key(SDL_KEYUP, SDLK_ESCAPE));
    EXPECT_EQ(run(), V{"release back"});
}

TEST_F(SdlInputTest, OverlayTakesWholeTouchesItClaims) {
    std::vector<std::string> overlay;
    bool claim = true;
    // The overlay gets design units too, 540 becoming 360. The numbers 0, 1 and 2 in the expected
    // list are the began, moved and ended phases.
    input.setIntercept([&](eng::TouchPhase ph, const eng::Vec2& p) {
        overlay.push_back(std::to_string(static_cast<int>(ph)) + " " + std::to_string(std::lround(p.x)));
        return claim;
    });
    feed(mouse(SDL_MOUSEBUTTONDOWN, 540, 960));
    feed(mouse(SDL_MOUSEMOTION, 0, 960));
    feed(mouse(SDL_MOUSEBUTTONUP, 0, 960));
    EXPECT_EQ(run(), V{});
    EXPECT_EQ(overlay, (V{"0 360", "1 0", "2 0"}));
    // The answer at the press decides the whole touch: after this refusal the overlay sees the
    // press but not the release.
    claim = false;
    overlay.clear();
    feed(mouse(SDL_MOUSEBUTTONDOWN, 540, 960));
    feed(mouse(SDL_MOUSEBUTTONUP, 540, 960));
    EXPECT_EQ(run(), (V{"began 360 640", "ended 360 640"}));
    EXPECT_EQ(overlay, V{"0 360"}) << "a touch the overlay let pass stays with the game";
}

TEST_F(SdlInputTest, LetterboxedWindowMapsIntoThePicture) {
    // The 1080x1920 frame fits at half size, 540x960, leaving bars of (1200 - 960) / 2 = 120
    // pixels. So y = 50 misses the picture and y = 120 is its top edge, 1280 in design units.
    SDL_SetWindowSize(win->window(), 540, 1200);  // wider aspect than the frame: bars above and below
    SDL_PumpEvents();
    frame();
    win->renderer().present();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(win->renderer().sdl(), &ow, &oh);
    if (ow != 540 || oh != 1200) GTEST_SKIP() << "this video driver keeps the window size";
    EXPECT_FALSE(feed(mouse(SDL_MOUSEBUTTONDOWN, 270, 50))) << "in the bar";
    EXPECT_TRUE(feed(mouse(SDL_MOUSEBUTTONDOWN, 270, 600)));
    feed(mouse(SDL_MOUSEBUTTONUP, 0, 120));
    EXPECT_EQ(run(), (V{"began 360 640", "ended 0 1280"}));
}

}  // namespace
