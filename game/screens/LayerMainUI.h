// The home screen. Its buttons, labels and the reward handler come with the
// main-menu work; this is the screen, its scene file and its scene factory.
#pragma once
#include "engine/scene/Node.h"
#include "game/screens/LayerBase.h"

class LayerMainUI : public LayerBase {
public:
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerMainUI> create();
    bool init() override;
    const char* className() const override { return "LayerMainUI"; }

protected:
    LayerMainUI() = default;
};
