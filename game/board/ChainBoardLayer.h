// What the board screen and the tutorial's small board have in common: a 5 × 5
// grid of tiles owned as children, the preview tile, the chain being dragged
// (its tiles, its link lines, the finger that drives it), the tile moves and
// their in-motion marks, the merge group's shrink, the fall of one tile into a
// blank, the hint search and the end-of-moves wave. The two screens differ in
// when a touch may start a chain, what a release does and how the grid refills.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "game/board/model/BoardModel.h"
#include "game/ui/LayerBase.h"
#include "game/ui/ObjNum.h"

class ObjLine;

class ChainBoardLayer : public LayerBase, public TileOwner {
public:
    static constexpr int kRows = board::kRows;
    static constexpr int kCols = board::kCols;
    static constexpr int kCellPitch = 144;

    // Draw orders among the board's children.
    static constexpr int kZLine = 1;
    static constexpr int kZTile = 2;
    static constexpr int kZMergeGroup = 3;

    // A touch the system took away ends the chain without merging.
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    bool checkIsInDowning() const;
    // Turns the chain's current line towards `point` and stretches it there.
    void setCurTouchLineInfo(const eng::Vec2& point);
    // Whether `tile` extends the chain; a step back onto the chain cuts it back instead.
    bool checkSameColorAndCanDis(ObjNum* tile);
    void DelayCheckDownLogic(float delay);
    virtual void checkDownAndCreateNewElements() = 0;
    void ElementMoveDownEnd(ObjNum* tile);
    // True when the grid has no move left.
    bool checkSearchHintIsGameOver();
    bool searchHint(int row, int col);
    void searchSameColor(int row, int col, int numId, std::vector<ObjNum*>& group);

    ObjNum* getCell(int row, int col) const;
    // The grid's value and add-on ids as the rules see them (an empty cell is a wall).
    board::Grid gridState() const;
    // The hint of the grid as it stands (empty: no move left); the board screen has it from its rules.
    virtual std::vector<board::Cell> hintCells() const {
        return board::findHint(gridState(), mapRows, mapCols);
    }
    // The node the grid tiles are children of; in the board's coordinates.
    virtual eng::Node* tileLayer() { return this; }
    // Centre of cell (row, col) in the layer's coordinates.
    eng::Vec2 cellCenter(int row, int col) const;

    // --- the grid and the chain (plain references; the layer owns tiles and lines as children)
    ObjNum* mapNums[kRows][kCols] = {};
    int mapRows = kRows, mapCols = kCols;
    ObjNum* touchNum = nullptr;
    int mapStartX, mapStartY;
    bool inLinking = false;
    int curLineIndex = 0;
    std::vector<ObjNum*> lineNums;
    std::vector<ObjLine*> lineObjs;
    bool isGameOver = false;
    std::vector<eng::RefPtr<ObjNum>> hintNums;
    eng::Node* themeBg = nullptr;

protected:
    // Both out of line: the hint list needs ObjNum complete.
    ChainBoardLayer(int startX, int startY);
    ~ChainBoardLayer() override;

    // Praise effect of a merged chain of `length` tiles: 0 up to 3, 1 up to 7, else 2.
    static int praiseLevel(int length) { return board::praiseLevel(length); }

    // A fresh tile in cell (row, col) at its centre; a wall when the value cannot be made.
    void makeTile(int row, int col, int numId, int addId);
    // Ends any chain, calls onGridRemoving and removes every tile.
    void removeGridTiles();
    // The hidden preview tile of the chain's value, under the scene's "Node_touch_num"
    // (on the layer when `sceneFile` has none; `where` names the layer in that log line).
    void makeTouchPreview(const char* sceneFile, const char* where);
    // Every tile drops in from above onto its cell; `markDowning` as for moveTileTo.
    void dropTilesIn(bool markDowning);
    // Moves `tile` to `to`; the move ends in ElementMoveDownEnd. `markDowning` sets the
    // in-motion mark for the move.
    void moveTileTo(ObjNum* tile, const eng::Vec2& to, float duration, bool ease, bool markDowning);
    // The tile of (fromRow, col) falls into the blank of (toRow, col), which goes up in its place.
    void fallInto(int fromRow, int toRow, int col, float duration);

    // Starts a chain on the tile under `touch` (blanks are no tiles to link). True when one started.
    bool beginChain(eng::Touch* touch);
    // One finger move of the chain to `point`: the line follows, tiles reached extend it.
    void extendChain(const eng::Vec2& point);
    // Ends the chain being dragged without merging.
    void cancelChain();

    // The merge group of `chain` grown into value `numId` on the chain's last tile; the
    // chain's tiles go blank (which may open dialogs). `onPlaced` runs once the group is
    // on the layer, `onFirstStep` as it starts to shrink.
    void startMergeGroup(const std::vector<ObjNum*>& chain, int numId, const std::function<void()>& onPlaced,
                         std::function<void()> onFirstStep);
    // Ends any chain and plays the end-of-moves wave; returns how long it lasts.
    float playNoMoreMoveWave();
    // Unique numbers for merges and schedule keys, from 1.
    int nextSerial() { return serial_++; }

    // Hooks: a finger move reached a tile; the grid is about to be removed (drop what
    // refers to it, such as pending merges).
    virtual void onChainTileReached() {}
    virtual void onGridRemoving() {}
    // What an emptied tile reports; a board without tasks or word quest (the tutorial) ignores it.
    void collectCoinToTask(int, int, const eng::Vec2&) override {}
    void ShowLayerWordQuestBtAction() override {}
    void showLayerWordQuest() override {}

    int chainTouchId = -1;

private:
    int serial_ = 1;
};
