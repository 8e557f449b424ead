/*
 * Runs scale effects and scene-file timelines on nodes. The two public scale effects share one
 * helper and differ in the easing curve; both playTimeLineAni overloads start the timeline through
 * runTimeline and then pick the frame. A missing node is logged and the effect or timeline does
 * not run.
 */
#include "game/ui/uiTools.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"

void uiTools::scaleEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                          float fromScaleY, bool bounce) {
    if (!node) {
        eng::log("uiTools: scale effect on no node; skipped");
        return;
    }
    // The start scale is set at once; the action then brings both axes to 1, whatever they began
    // at.
    node->setScale(fromScaleX, fromScaleY);
    eng::RefPtr<eng::Action> scale = eng::ScaleTo::create(duration, 1.0f);
    eng::RefPtr<eng::Action> eased;
    if (bounce)
        eased = eng::EaseBounceOut::create(scale);
    else
        eased = eng::EaseSineOut::create(scale);
    // Without a callback the eased action runs alone, as calling an empty std::function would
    // throw.
    if (onDone)
        node->runAction(eng::Sequence::create(
            eased, eng::CallFunc::create([cb = std::move(onDone)](eng::Node* n) { cb(n); })));
    else
        node->runAction(eased);
}

void uiTools::uiOpenEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                           float fromScaleY) {
    scaleEffect(node, std::move(onDone), duration, fromScaleX, fromScaleY, false);
}

void uiTools::uiButtonPressedEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                                    float fromScaleY) {
    scaleEffect(node, std::move(onDone), duration, fromScaleX, fromScaleY, true);
}

eng::RefPtr<eng::ActionTimeline> uiTools::runTimeline(eng::Node* node, const std::string& file) {
    eng::RefPtr<eng::ActionTimeline> tl = eng::SceneFile::createTimeline(file);
    // An empty timeline replaces one that could not be loaded, so callers can use the result
    // without a null check.
    if (!tl) tl = eng::ActionTimeline::create();
    if (!node) {
        eng::log("uiTools: timeline of %s has no node to run on", file.c_str());
        return tl;
    }
    node->runAction(tl);
    return tl;
}

eng::RefPtr<eng::ActionTimeline> uiTools::playTimeLineAni(eng::Node* node, const std::string& file,
                                                          bool loop) {
    eng::RefPtr<eng::ActionTimeline> tl = runTimeline(node, file);
    tl->gotoFrameAndPlay(0, loop);
    return tl;
}

eng::RefPtr<eng::ActionTimeline> uiTools::playTimeLineAni(eng::Node* node, const std::string& file,
                                                          int pose) {
    eng::RefPtr<eng::ActionTimeline> tl = runTimeline(node, file);
    // Poses lie five frames apart: pose 3 stops at frame 15. An int argument selects this
    // overload, a bool the looping one.
    tl->gotoFrameAndPause(5 * pose);
    return tl;
}
