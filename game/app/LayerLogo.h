// The splash screen: shows "Scene_Logo.csb" for 180 frames, then creates the
// player data store, hands over to the main menu (or straight to the board
// in the mode the launch asked for) and starts the sound.
#pragma once
#include "engine/scene/Node.h"
#include "game/board/model/BoardMode.h"
#include "game/ui/LayerBase.h"

class LayerLogo : public LayerBase {
public:
    static constexpr int kSplashFrames = 180;
    static constexpr int kLastBoardMode = board::kModeCount - 1;

    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerLogo> create();
    bool init() override;
    void update(float dt) override;
    int getFrameCount() const { return m_frameCount; }
    // The board mode the launch asked for (--mode N), set as the current mode; -1 for the main menu.
    static int startMode();

    const char* className() const override { return "LayerLogo"; }

protected:
    LayerLogo() = default;

private:
    int m_frameCount = 0;
};
