/*
 * Loads one effect scene picked by id, plays its timeline and hooks the last frame, where the node
 * drops that hook and, if asked, leaves its parent.
 */
#include "game/board/ObjEffect.h"

#include <cstdio>

#include "game/ui/uiTools.h"

eng::RefPtr<ObjEffect> ObjEffect::create(int effectId, bool loop, bool removeAtEnd) {
    eng::RefPtr<ObjEffect> fx(new ObjEffect());
    if (!fx->init(effectId, loop, removeAtEnd)) return nullptr;
    return fx;
}

bool ObjEffect::init(int effectId, bool loop, bool removeAtEnd) {
    if (!eng::Node::init()) return false;
    this->effectId = effectId;
    this->removeAtEnd = removeAtEnd;
    char file[64];
    std::snprintf(file, sizeof file, "engine_effect/Node_E_Effect_ID_%d.csb", effectId);
    eng::RefPtr<eng::Node> art = eng::SceneFile::createNode(file);
    addChild(art);
    artNode = art;
    eng::RefPtr<eng::ActionTimeline> tl = uiTools::playTimeLineAni(art, file, loop);
    timeline = tl;
    // The timeline lives in the art, a child of this node: `this` outlives every call.
    tl->setLastFrameCallFunc([this] { EndOfDisAniAndRemoveFromParent(); });
    return true;
}

void ObjEffect::EndOfDisAniAndRemoveFromParent() {
    if (timeline) timeline->clearLastFrameCallFunc();
    // Removal comes last because the parent may hold the final reference, after which no member
    // can be touched.
    if (removeAtEnd) removeFromParentAndCleanup(true);
}
