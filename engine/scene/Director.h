// Runs the scene tree one frame at a time. Nothing here reads the wall clock:
// the platform calls mainLoop(dt) with the frame's delta.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace eng {

class Renderer;
class Scheduler;
class ActionManager;
class EventDispatcher;

enum class ResolutionPolicy { EXACT_FIT, FIXED_WIDTH };

// Whoever wants to see what the app does from outside (the automation driver's
// journal) watches the director instead of being called from inside the scene core.
// Every call is on the main thread; each default does nothing.
class DirectorObserver {
public:
    virtual ~DirectorObserver() = default;
    // `to` began to run (on the frame after replaceScene); `from` is the scene it replaced, or null.
    virtual void sceneChanged(Scene* /*from*/, Scene* /*to*/) {}
    // The platform sent the app to the background, or brought it back.
    virtual void enteredBackground() {}
    virtual void enteredForeground() {}
    // Application::openURL was asked to open a page or store link.
    virtual void openedURL(const std::string& /*url*/) {}
    // The game asked to end (Director::end, once).
    virtual void ended() {}
};

class Director {
public:
    static Director* getInstance();

    // --- scenes
    void runWithScene(Scene* s);
    // The old scene is released once the new one runs (at the start of the next frame).
    void replaceScene(Scene* s);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene a replaceScene asked for that has not run yet, or null.
    Scene* getNextScene() const { return next_.get(); }

    // --- frame loop
    // One frame: HTTP answers, queued input, schedulers and actions, timelines, render.
    void mainLoop(float dt);
    // Background: the platform stops calling mainLoop while not animating.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the platform to stop the main loop and close the app after this frame
    // (the way a game quits). The platform sends the app to the background first.
    void end();
    bool isEnding() const { return ending_; }
    // Pause keeps rendering but freezes schedulers and actions.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }
    unsigned long getTotalFrames() const { return frames_; }
    // A frame is drawn only when its picture can differ from the last drawn one
    // (see Node::changeCount); the logic runs either way. setNeedsDraw forces the
    // next frame (the window was exposed or resized, a backend lost its picture).
    void setNeedsDraw() { forceDraw_ = true; }
    bool needsDraw() const;
    // Whether the last mainLoop drew, and how many frames were drawn in all.
    bool lastFrameDrawn() const { return lastDrawn_; }
    // Seconds the platform may wait before the next frame without missing anything
    // scheduled (0 while something moves; input and exposure wake it earlier).
    float idleSeconds() const;
    unsigned long getDrawnFrames() const { return drawnFrames_; }
    // Draws the running scene now, as it stands, running no logic (a backend that
    // must draw the same frame again at another size, for a screenshot).
    void renderNow() { render(); }

    // --- metrics
    // Pixel size of the drawing surface. Before a design resolution is set, the
    // visible size is the frame size.
    void setFrameSize(float w, float h);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    bool hasDesignResolution() const { return hasDesign_; }
    // The visible area in design units: the design canvas (as the policy maps it),
    // grown by the bottom band's growth (below, and to the sides to keep the shape).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return origin_; }
    // A band of `height` design units along the bottom of the visible area that the
    // host covers (an ad banner). `growBelow` design units are added to the visible
    // area below the canvas (y < 0) so that what lies low on the canvas stays above
    // the band; the whole picture shrinks to make room, keeping its aspect.
    void setBottomBand(float height, float growBelow);
    // The band in design units (y up); zero-sized when none is set.
    Rect getBottomBand() const;
    Size getWinSize() const { return getVisibleSize(); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixels (y down, origin top-left) to design units (y up).
    Vec2 convertToGL(const Vec2& pixel) const;
    Vec2 convertToUI(const Vec2& design) const;

    // --- services
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return events_.get(); }
    void setRenderer(Renderer* r) {
        renderer_ = r;
        forceDraw_ = true;
    }
    Renderer* getRenderer() const { return renderer_; }
    // Called at the start of every frame before input (the HTTP client delivers here).
    using FrameHook = std::function<void()>;
    int addFrameHook(FrameHook h);
    void removeFrameHook(int id);

    // --- deferred release
    // A node removed from the running tree leaves it at once but is released at the
    // end of the frame (or of the next one, when removed between frames), so code
    // that removes its own node, or a parent of it, may go on running until it returns.
    void releaseAfterFrame(Node* n) {
        if (n) released_.emplace_back(n);
    }
    size_t pendingReleases() const { return released_.size(); }
    // Releases them now (the end of every frame; reset).
    void releasePending();

    // Drops every scene, listener, action and schedule (tests start clean).
    // Observers stay: they belong to whoever added them.
    void reset();

    // --- observers (not owned; remove before destroying one)
    void addObserver(DirectorObserver* o);
    void removeObserver(DirectorObserver* o);
    // The platform reports the lifecycle here as it forwards it to the application.
    void notifyBackground();
    void notifyForeground();
    void notifyOpenURL(const std::string& url);

private:
    Director();
    void setNextScene();
    void render();
    void updateScale();
    template <class F>
    void notify(F f);

    RefPtr<Scene> running_, next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    Renderer* renderer_ = nullptr;
    std::vector<std::pair<int, FrameHook>> hooks_;
    std::vector<RefPtr<Node>> released_;
    std::vector<DirectorObserver*> observers_;
    int nextHook_ = 1;
    bool animating_ = true, paused_ = false, stats_ = false, ending_ = false;
    double interval_ = 1.0 / 60;
    unsigned long frames_ = 0;
    unsigned long drawnChanges_ = 0, drawnFrames_ = 0;
    bool forceDraw_ = true, lastDrawn_ = false;
    Size frame_{720, 1280}, design_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    bool hasDesign_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float bandHeight_ = 0, bandGrow_ = 0;
    Vec2 origin_;
    Size visible_{720, 1280};
};

}  // namespace eng
