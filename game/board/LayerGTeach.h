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
#include "game/screens/LayerBase.h"

class ObjNum;
class ObjLine;

class LayerGTeach : public LayerBase {
public:
    static constexpr int kStepCount = 5;
    static constexpr int kBoardCount = 4;
    static constexpr int kRows = 5;
    static constexpr int kCols = 5;
    static constexpr int kCellPitch = 144;
    static constexpr int kZLine = 1;
    static constexpr int kZTile = 2;
    static constexpr int kZMergeGroup = 3;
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
    // A touch the system took away ends the chain without merging.
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    void menuCloseCallback(eng::Ref* sender, TouchEventType type) override;

    void loadThemeBgRes();
    void loadMapBg();
    void ActDownMapStartIn();
    void setCurTouchLineInfo(const eng::Vec2& point);
    bool checkSameColorAndCanDis(ObjNum* tile);
    bool checkIsInDowning() const;
    void collectSameToNewElement(const std::vector<ObjNum*>& chain);
    void createNewToolElement(int numId, int row, int col);
    void DelayCheckDownLogic(float delay);
    void checkDownAndCreateNewElements();
    void ElementMoveDownEnd(ObjNum* tile);
    // True when the grid has no move left.
    bool checkSearchHintIsGameOver();
    bool searchHint(int row, int col);
    void searchSameColor(int row, int col, int numId, std::vector<ObjNum*>& group);
    void startNoMoreMoveAction();

    void TeachCreateNewToolLogic(int numId);
    void TeachChangeNextID();
    void loadNextIDMapBg(int step);
    void TeachUIEndExitAni();
    void TeachUIEndExit();

    // --- queries for tests and the driver
    ObjNum* getCell(int row, int col) const;
    // Centre of cell (row, col) in the dialog's coordinates.
    eng::Vec2 cellCenter(int row, int col) const;
    eng::ui::Button* getButton(int i) const;

    const char* className() const override { return "LayerGTeach"; }

    // --- the small board (plain references; the dialog owns tiles and lines as children)
    ObjNum* mapNums[kRows][kCols] = {};
    int mapRows = kRows, mapCols = kCols;
    ObjNum* touchNum = nullptr;
    int mapStartX = 144, mapStartY = 880;
    bool inLinking = false;
    int curLineIndex = 0;
    std::vector<ObjNum*> lineNums;
    std::vector<ObjLine*> lineObjs;
    bool isGameOver = false;
    std::vector<eng::RefPtr<ObjNum>> hintNums;

    std::vector<eng::RefPtr<eng::ui::Button>> buttons;
    std::vector<eng::Node*> stepNodes;
    // The pointing hand of the first step (a child of caption 0).
    eng::Node* touchHand = nullptr;
    eng::Node* themeBg = nullptr;
    int teachStep = 0;
    int stepMerges = 0;
    // The closing animation has started (it runs once).
    bool endStarted = false;

protected:
    LayerGTeach() = default;

private:
    void makeTile(int row, int col, int numId);
    void removeGridTiles();
    void cancelChain();
    void moveTileTo(ObjNum* tile, const eng::Vec2& to, float duration, bool ease);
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
    int chainTouchId = -1;
    int nextKey = 1;
    eng::RefPtr<eng::ActionTimeline> endTimeline;
};
