/*
 * Shows a looping scene chosen by tool number and forwards released touches to a stored callback.
 * create returns null when init fails; the owner sets the callback afterwards, and until then a
 * release is only logged.
 */
#include "game/board/LayerGSkillTouch.h"

#include <cstdio>

#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerGSkillTouch> LayerGSkillTouch::create(int toolType) {
    eng::RefPtr<LayerGSkillTouch> layer(new LayerGSkillTouch());
    if (!layer->init(toolType)) return nullptr;
    return layer;
}

bool LayerGSkillTouch::init(int type) {
    if (!LayerBase::init()) return false;
    toolType = type;
    char file[48];
    std::snprintf(file, sizeof file, "Scene_Teach_Skill_%d.csb", type);
    m_rootNode = eng::SceneFile::createNode(file);
    uiTools::playTimeLineAni(m_rootNode, file, true);
    m_rootNode->setPositionY(m_rootNode->getPositionY() + static_cast<float>(raiseOffset()));
    addChild(m_rootNode);
    return true;
}

void LayerGSkillTouch::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!onRelease) {
        eng::log("LayerGSkillTouch: no one takes its touches; the touch does nothing");
        return;
    }
    // A copy: the callback may remove this overlay and with it the stored function.
    ReleaseCallback fn = onRelease;
    fn(touch);
}

void LayerGSkillTouch::addBlackBox(const eng::Vec2& at) {
    eng::RefPtr<eng::Sprite> box = eng::Sprite::create(kBlackBoxFile);
    // The box hangs on the layer, not on m_rootNode, so the vertical offset init adds to the scene
    // does not shift it.
    box->setPosition(at);
    addChild(box, 1);
}
