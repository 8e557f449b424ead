/*
 * Shows a short notice: the node loads one fixed scene file as its child, plays that file's
 * timeline and, if asked to, takes itself off its parent from the last-frame callback. The effect
 * id is stored and logged but does not choose the art.
 */
#include "game/ui/ObjEffectExp.h"

#include "engine/base/Log.h"
#include "game/ui/uiTools.h"

eng::RefPtr<ObjEffectExp> ObjEffectExp::create(int effectId) { return create(effectId, true, true); }

eng::RefPtr<ObjEffectExp> ObjEffectExp::create(int effectId, bool loop, bool removeAtEnd) {
    eng::RefPtr<ObjEffectExp> fx(new ObjEffectExp());
    if (!fx->init(effectId, loop, removeAtEnd)) return nullptr;
    return fx;
}

bool ObjEffectExp::init(int effectId, bool loop, bool removeAtEnd) {
    if (!eng::Node::init()) return false;
    this->effectId = effectId;
    this->removeAtEnd = removeAtEnd;
    if (effectId != 0)
        eng::log("ObjEffectExp: no art for effect id %d; showing the no-video notice", effectId);
    eng::RefPtr<eng::Node> art = eng::SceneFile::createNode(kAdsLoadFailFile);
    addChild(art);
    artNode = art;
    eng::RefPtr<eng::ActionTimeline> tl = uiTools::playTimeLineAni(art, kAdsLoadFailFile, loop);
    timeline = tl;
    // The callback holds a bare this, so EndOfDisAni clears it before the node leaves its parent
    // and may be destroyed.
    tl->setLastFrameCallFunc([this] { EndOfDisAni(); });
    return true;
}

void ObjEffectExp::EndOfDisAni() {
    if (timeline) timeline->clearLastFrameCallFunc();
    if (removeAtEnd) removeFromParentAndCleanup(true);
}

ObjEffectExp* ObjEffectExp::addShowAdsLoadFail(eng::Node* button) {
    if (!button || !button->getParent()) {
        eng::log("ObjEffectExp: no-video notice for a button %s; not shown",
                 button ? "without a parent" : "that is missing");
        return nullptr;
    }
    eng::RefPtr<ObjEffectExp> fx = create(0);
    if (!fx) return nullptr;
    fx->setPosition(button->getPosition());
    button->getParent()->addChild(fx, 1);
    // fx lets go on return; from here the button's parent keeps the effect alive, so the pointer
    // is good only until the notice removes itself.
    return fx.get();
}
