#include "game/app/LayerLogo.h"

#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"
#include "game/host/GameSettings.h"
#include "game/host/JniMethods.h"
#include "game/screens/LayerMainUI.h"
#include "game/ui/Routes.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerLogo> LayerLogo::create() {
    eng::RefPtr<LayerLogo> layer(new LayerLogo());
    if (!layer->init()) return nullptr;
    return layer;
}

eng::RefPtr<eng::Scene> LayerLogo::createScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (eng::RefPtr<LayerLogo> layer = create()) scene->addChild(layer);
    return scene;
}

bool LayerLogo::init() {
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = eng::SceneFile::createNode("Scene_Logo.csb");
    uiTools::playTimeLineAni(root, "Scene_Logo.csb", true);
    adoptSceneRoot(root);
    scheduleUpdate();
    JniMethods::closeBannerAd();
    JniMethods::hasRewardAd();  // asked at start; the answer is not needed here
    return true;
}

void LayerLogo::update(float) {
    // Later frames only count; the hand-over happens once.
    if (++m_frameCount != kSplashFrames) return;
    uiData::getInstance();
    int mode = startMode();
    if (mode >= 0)
        routes::goBoard(mode);
    else
        routes::goHome();
    MusicHelper::shared()->loadCOMMONEffect();
    MusicHelper::shared()->playMusic("sound/bgbird3.mp3", true);
}

int LayerLogo::startMode() {
    const GameSettings& o = gameSettings();
    if (!o.hasMode) return -1;
    if (o.mode < 0 || o.mode > kLastBoardMode) {
        eng::log("LayerLogo: there is no board mode %d; opening the main menu", o.mode);
        return -1;
    }
    // As if the mode had been chosen on the main menu, which would have put the
    // rewarded-video handler in place.
    LayerMainUI::installRewardHandler();
    return o.mode;
}
