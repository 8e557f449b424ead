/*
 * Plays an effect chosen by theme and value id on its own node, then leaves the parent when the
 * timeline reaches its last frame.
 */
#include "game/ui/ObjNumTouchExp.h"

#include <cstdio>

#include "game/data/uiData.h"
#include "game/ui/uiTools.h"

eng::RefPtr<ObjNumTouchExp> ObjNumTouchExp::create(int numId, int type) {
    eng::RefPtr<ObjNumTouchExp> fx(new ObjNumTouchExp());
    if (!fx->init(numId, type)) return nullptr;
    return fx;
}

bool ObjNumTouchExp::init(int numId, int type) {
    if (!eng::Node::init()) return false;
    this->numId = numId;
    this->type = type;
    if (numId <= 0) return true;
    char file[64];
    std::snprintf(file, sizeof file, "theme_effect_%d/Node_Effect_ID_%d.csb",
                  static_cast<int>(uiData::curThemeID), numId);
    eng::RefPtr<eng::Node> art = eng::SceneFile::createNode(file);
    addChild(art);
    artNode = art;
    // Started as a loop, but the callback below removes the flash the first time the last frame is
    // reached.
    timeline = uiTools::playTimeLineAni(art, file, true);
    timeline->setLastFrameCallFunc([this] { EndOfDisAni(); });
    return true;
}

void ObjNumTouchExp::EndOfDisAni() {
    // Null if init loaded no art.
    if (timeline) timeline->clearLastFrameCallFunc();
    removeFromParentAndCleanup(true);
}
