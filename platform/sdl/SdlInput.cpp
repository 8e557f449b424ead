/*
 * Turns SDL events into one touch at a time and a few engine keys. handle() filters the events and
 * converts positions to design units, and send() passes each phase on to its receiver. Who gets a
 * touch is settled at its BEGAN and holds until ENDED or CANCELLED: the overlay if it claims it,
 * otherwise the touch sink if one is set, or the run loop. down_, byFinger_ and finger_ tie the
 * later events to the press that started the touch.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/platform/RunLoop.h"
#include "engine/scene/Director.h"
#include "platform/sdl/SdlRenderer.h"

namespace plsdl {
namespace {

// Keys outside this list give KEY_NONE, which handle() leaves unhandled.
eng::KeyCode keyFor(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return eng::KeyCode::KEY_BACK;
        case SDLK_MENU:
            return eng::KeyCode::KEY_MENU;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return eng::KeyCode::KEY_ENTER;
        case SDLK_SPACE:
            return eng::KeyCode::KEY_SPACE;
        default:
            return eng::KeyCode::KEY_NONE;
    }
}

}  // namespace

bool SdlInput::toDesign(float wx, float wy, const SdlRenderer& r, eng::Director& d, eng::Vec2* out) const {
    eng::Vec2 px;
    bool inside = r.windowToFrame(wx, wy, &px);
    *out = d.convertToGL(px);
    // The result says whether the point is on the picture. Only presses are refused for being
    // outside; moves and releases are sent anyway, so a drag that leaves the picture still ends.
    return inside;
}

void SdlInput::send(eng::TouchPhase phase, const eng::Vec2& p) {
    // Only the answer to BEGAN counts. Later phases are shown to the overlay just when it took the
    // touch, and their answers are ignored.
    if (phase == eng::TouchPhase::BEGAN)
        toOverlay_ = intercept_ && intercept_(phase, p);
    else if (toOverlay_ && intercept_)
        intercept_(phase, p);
    if (!toOverlay_) {
        if (touchSink_)
            touchSink_(phase, p);
        else
            loop_.touch(phase, p);
    }
    // Remembered so that cancel(), which has no position of its own, can end the touch where it
    // last was.
    last_ = p;
    // Cleared after delivery, so the last phase still reaches the receiver that got the first.
    if (phase == eng::TouchPhase::ENDED || phase == eng::TouchPhase::CANCELLED) {
        down_ = false;
        toOverlay_ = false;
    }
}

void SdlInput::cancel() {
    if (down_) send(eng::TouchPhase::CANCELLED, last_);
}

bool SdlInput::handle(const SDL_Event& e, const SdlRenderer& r, eng::Director& d) {
    eng::Vec2 p;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events below handle them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || down_)
                return false;
            if (!toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), r, d, &p))
                return false;
            down_ = true;
            byFinger_ = false;
            send(eng::TouchPhase::BEGAN, p);
            return true;
        case SDL_MOUSEMOTION:
            // While a finger holds the touch the mouse cannot move or end it, and a press of
            // either kind is refused while down_ is set.
            if (!down_ || byFinger_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
            toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), r, d, &p);
            send(eng::TouchPhase::MOVED, p);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (!down_ || byFinger_ || e.button.which == SDL_TOUCH_MOUSEID ||
                e.button.button != SDL_BUTTON_LEFT)
                return false;
            toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), r, d, &p);
            send(eng::TouchPhase::ENDED, p);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 across the window.
            int ww = 0, wh = 0;
            if (SDL_Window* win = SDL_RenderGetWindow(r.sdl())) SDL_GetWindowSize(win, &ww, &wh);
            // With a 720-wide window a finger at 0.25 becomes window x 180, the unit toDesign()
            // expects.
            bool inside = toDesign(e.tfinger.x * ww, e.tfinger.y * wh, r, d, &p);
            if (e.type == SDL_FINGERDOWN) {
                if (down_ || !inside) return false;
                down_ = true;
                byFinger_ = true;
                finger_ = e.tfinger.fingerId;
                send(eng::TouchPhase::BEGAN, p);
                return true;
            }
            // Other fingers are ignored until the one that began the touch lifts.
            if (!down_ || !byFinger_ || e.tfinger.fingerId != finger_) return false;
            send(e.type == SDL_FINGERUP ? eng::TouchPhase::ENDED : eng::TouchPhase::MOVED, p);
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_LEAVE:
                    // The mouse pointer leaving the window says nothing about a finger, so a
                    // finger's touch goes on; a mouse touch is cancelled below.
                    if (byFinger_) return false;
                    [[fallthrough]];
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!down_) return false;
                    cancel();
                    return true;
                default:
                    return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat their down event; dropping the repeats gives the game one down and
            // one up for each press.
            if (e.key.repeat) return false;
            eng::KeyCode k = keyFor(e.key.keysym.sym);
            if (k == eng::KeyCode::KEY_NONE) return false;
            if (keyIntercept_ && keyIntercept_()) return true;  // the overlay keeps it
            if (backSink_) {
                // A driven run knows the back key only.
                if (k == eng::KeyCode::KEY_BACK) backSink_(e.type == SDL_KEYDOWN);
                return true;
            }
            loop_.key(k, e.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace plsdl
