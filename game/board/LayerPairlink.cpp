#include "game/board/LayerPairlink.h"

#include "engine/base/Log.h"

LayerPairlink* LayerPairlink::s_runningBoard = nullptr;

LayerPairlink::LayerPairlink() { s_runningBoard = this; }

LayerPairlink::~LayerPairlink() {
    // A new board is made before the old scene is released: keep the newer one.
    if (s_runningBoard == this) s_runningBoard = nullptr;
}

eng::RefPtr<LayerPairlink> LayerPairlink::create() {
    eng::RefPtr<LayerPairlink> board(new LayerPairlink());
    if (!board->init()) return nullptr;
    return board;
}

eng::RefPtr<eng::Scene> LayerPairlink::createScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (eng::RefPtr<LayerPairlink> board = create()) scene->addChild(board);
    return scene;
}

bool LayerPairlink::init() { return LayerBase::init(); }

void LayerPairlink::collectCoinToTask(int kind, int addId, const eng::Vec2& start) {
    eng::log("LayerPairlink: coin flight (kind %d, add-on %d) from (%.0f, %.0f) not built yet", kind, addId,
             start.x, start.y);
}

void LayerPairlink::ShowLayerWordQuestBtAction() {
    eng::log("LayerPairlink: word-quest button pulse not built yet");
}

void LayerPairlink::showLayerWordQuest() { eng::log("LayerPairlink: word-quest dialog not built yet"); }
