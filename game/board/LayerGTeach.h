// The tutorial dialog over the board: four scripted boards on its own small
// grid, linked and merged like the board screen's but without tools, score,
// refill or undo. Each merge is checked against the current step's goal;
// after the fourth board a closing animation plays and the dialog goes. The
// skip button closes it at any time.
#pragma once
#include <vector>

#include "engine/assets/SceneFile.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "game/board/ChainBoardLayer.h"

class ObjNum;
class ObjLine;

class LayerGTeach : public ChainBoardLayer {
public:
    static constexpr int kStepCount = 5;
    static constexpr int kBoardCount = 4;
    static constexpr int kZCaption = 4;

    // The scripted boards: value ids row-major, row 0 on top; -1 a wall.
    static const int MAP_TEACH_INDEX_0[kRows][kCols];
    static const int MAP_TEACH_INDEX_1[kRows][kCols];
    static const int MAP_TEACH_INDEX_2[kRows][kCols];
    static const int MAP_TEACH_INDEX_3[kRows][kCols];
    // The board of step 0…3, or null.
    static const int (*teachMap(int step))[kCols];
    // Grid origin x of a step (centres its field on x = 360).
    static int stepOriginX(int step);
    // The value id a step's merge must make, or -1.
    static int stepGoal(int step);

    static eng::RefPtr<LayerGTeach> create();

    bool init() override;
    // Every touch is claimed, so the board below never gets one while the tutorial is up.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    void menuCloseCallback(eng::Ref* sender, TouchEventType type) override;

    void loadThemeBgRes();
    void loadMapBg();
    void ActDownMapStartIn();
    void collectSameToNewElement(const std::vector<ObjNum*>& chain);
    void createNewToolElement(int numId, int row, int col);
    void checkDownAndCreateNewElements() override;
    void startNoMoreMoveAction();

    void TeachCreateNewToolLogic(int numId);
    void TeachChangeNextID();
    void loadNextIDMapBg(int step);
    void TeachUIEndExitAni();
    void TeachUIEndExit();

    // --- queries for tests and the driver (getCell and cellCenter come with the grid)
    eng::ui::Button* getButton(int i) const;

    const char* className() const override { return "LayerGTeach"; }

    std::vector<eng::RefPtr<eng::ui::Button>> buttons;
    std::vector<eng::Node*> stepNodes;
    // The pointing hand of the first step (a child of caption 0).
    eng::Node* touchHand = nullptr;
    int teachStep = 0;
    int stepMerges = 0;
    // The closing animation has started (it runs once).
    bool endStarted = false;

protected:
    LayerGTeach() : ChainBoardLayer(144, 880) {}
    void onGridRemoving() override;

private:
    void passStep();
    void applyPendingMerge();

    // A merged tile waiting for its merge group's first action.
    struct PendingMerge {
        int numId = 0, row = 0, col = 0;
        bool waiting = false;
    };
    PendingMerge pendingMerge;
    // From a release until its fall has been laid out: no new chain meanwhile.
    bool settling = false;
    // The step's caption is fading out; the step is passed.
    bool passing = false;
    eng::RefPtr<eng::ActionTimeline> endTimeline;
};
