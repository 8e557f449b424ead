/*
 * Draws the simulated ads over a finished scene and takes the touches that land on them. Each
 * draw() reads the ad state afresh from the source, advances the countdowns by the frame time and
 * remembers both the state and the view size. touch() and moving() lean on that memory: hit tests
 * use the size last drawn, and a state that differs from the drawn one asks for another frame. The
 * player's choice, or a video's countdown running out, goes back through the source, which alone
 * changes the state.
 */
#include "platform/sdl/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace plsdl {
namespace {

eng::Affine at(float x, float y) {
    eng::Affine a;
    a.tx = x;
    a.ty = y;
    return a;
}

void fill(eng::Renderer& r, const eng::Rect& box, eng::Color4B c) {
    r.drawRect(at(box.origin.x, box.origin.y), box.size, c);
}

// One line of text centred in a full-width band whose middle is at y.
void line(eng::Renderer& r, const std::string& text, float size, float y, float width, eng::Color3B c) {
    eng::TextStyle s;
    s.fontSize = size;
    s.color = c;
    s.hAlign = 1;
    // The box is two font sizes tall and starts one font size below y, so its middle is y: size 30
    // at y 56 spans 26 to 86.
    r.drawText(text, s, at(0, y - size), eng::Size(width, 2 * size), 255);
}

void button(eng::Renderer& r, const eng::Rect& box, const std::string& text, eng::Color4B c) {
    fill(r, box, c);
    eng::TextStyle s;
    s.fontSize = 40;
    s.color = eng::Color3B(255, 255, 255);
    r.drawText(text, s, at(box.origin.x, box.origin.y), box.size, 255);
}

}  // namespace

eng::Rect AdOverlay::bannerRect(const eng::Size& v) {
    // The band the game keeps free for it, when it set one.
    float h = eng::Director::getInstance()->getBottomBand().size.height;
    return eng::Rect(0, 0, v.width, h > 0 ? h : kBannerHeight);
}
eng::Rect AdOverlay::finishRect(const eng::Size& v) {
    // The two buttons sit evenly about the middle with 60 units between them: on a 720-wide view
    // finish spans 70 to 330 and skip 390 to 650.
    return eng::Rect(v.width / 2 - 290, v.height * 0.22f, 260, 110);
}
eng::Rect AdOverlay::skipRect(const eng::Size& v) {
    return eng::Rect(v.width / 2 + 30, v.height * 0.22f, 260, 110);
}

void AdOverlay::draw(eng::Renderer& r, const eng::Size& v, float dt) {
    visible_ = v;
    AdState st = src_.adState();
    // Kept from before any finishReward() below, so a state that this call changes still differs
    // from drawn_ and moving() asks for a further frame.
    drawn_ = st;
    const eng::Color3B light(235, 235, 240), dim(170, 175, 190);

    if (st.banner && !st.interstitial && !st.reward) {
        eng::Rect b = bannerRect(v);
        fill(r, b, eng::Color4B(238, 238, 232, 255));
        fill(r, eng::Rect(0, b.getMaxY() - 3, v.width, 3), eng::Color4B(180, 180, 170, 255));
        line(r, "Ad banner (simulated)", 30, b.size.height / 2, v.width, eng::Color3B(60, 60, 60));
    }

    // The first frame of an interstitial counts as 0 seconds, later ones add dt, and a frame
    // without one resets the count. It drives only the note below; closing is left to the source.
    interstitialShown_ = st.interstitial && wasInterstitial_ ? interstitialShown_ + dt : 0;
    wasInterstitial_ = st.interstitial;
    if (st.interstitial) {
        fill(r, eng::Rect(0, 0, v.width, v.height), eng::Color4B(24, 26, 38, 255));
        line(r, "Interstitial ad", 60, v.height * 0.6f, v.width, light);
        // Rounded up, so 0.3 s shown leaves 1.7 and reads 2. From 2 s on the result is 0 and the
        // note changes.
        int left = static_cast<int>(std::ceil(std::max(0.f, 2 - interstitialShown_)));
        std::string note = left > 0 ? "simulated - closes in " + std::to_string(left) + " s, or click"
                                    : "simulated - click to close";
        line(r, note, 30, v.height * 0.5f, v.width, dim);
    }

    if (!st.reward) {
        wasReward_ = false;
        rewardDone_ = false;
        rewardShown_ = 0;
        return;
    }
    if (!wasReward_) {
        wasReward_ = true;
        rewardShown_ = 0;
    } else {
        rewardShown_ += dt;
    }
    // rewardDone_ is set before the report and blocks touch() as well, so one video is reported
    // once even if the source keeps it up for more frames.
    if (interactive_ && !rewardDone_ && rewardShown_ >= rewardSeconds_) {
        rewardDone_ = true;
        src_.finishReward(true);
    }
    fill(r, eng::Rect(0, 0, v.width, v.height), eng::Color4B(14, 34, 52, 255));
    line(r, "Rewarded video", 60, v.height * 0.7f, v.width, light);
    line(r, "simulated, reward " + std::to_string(st.rewardId), 30, v.height * 0.7f - 70, v.width, dim);
    int left = static_cast<int>(std::ceil(std::max(0.f, rewardSeconds_ - rewardShown_)));
    line(r, std::to_string(left), 160, v.height * 0.45f, v.width, light);
    button(r, finishRect(v), "finish", eng::Color4B(46, 150, 80, 255));
    button(r, skipRect(v), "skip", eng::Color4B(110, 110, 120, 255));
}

bool AdOverlay::coversGame() {
    AdState st = src_.adState();
    return st.interstitial || st.reward;
}

bool AdOverlay::moving() {
    AdState st = src_.adState();
    // The comparison covers a banner that has just gone: one more draw is needed to take it off
    // the screen.
    return st.interstitial || st.reward || !(st == drawn_);
}

bool AdOverlay::touch(eng::TouchPhase phase, const eng::Vec2& p) {
    AdState st = src_.adState();
    if (st.reward) {
        // Only the release decides, by where it happens. Other phases and misses are still
        // swallowed below.
        if (phase == eng::TouchPhase::ENDED && interactive_ && !rewardDone_) {
            bool finish = finishRect(visible_).containsPoint(p), skip = skipRect(visible_).containsPoint(p);
            if (finish || skip) {
                rewardDone_ = true;
                src_.finishReward(finish);
            }
        }
        return true;  // the video covers the game
    }
    if (st.interstitial) {
        if (phase == eng::TouchPhase::ENDED && interactive_) src_.closeInterstitial();
        return true;
    }
    // A banner sits above the game view: its taps never reach the game.
    if (st.banner && bannerRect(visible_).containsPoint(p)) {
        if (phase == eng::TouchPhase::BEGAN) eng::log("sim host: banner ad tapped (nothing opens)");
        return true;
    }
    return false;
}

}  // namespace plsdl
