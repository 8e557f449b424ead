// One cell of the board: the number art of the current theme for its value id,
// an optional add-on (a coin, or a letter of the word quest that hides the
// number), its cell, and the touch hit test. Value id n shows 2^n; -1 is a wall
// cell (nothing drawn, never hit), 0 a blank cell waiting for refill.
#pragma once
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ObjNum;

// Whoever made a tile and hears what happens when it is emptied. The board
// reacts; the tutorial's board does nothing.
class TileOwner {
public:
    // A coin left the tile at `start` (owner coordinates).
    virtual void collectCoinToTask(int kind, int addId, const eng::Vec2& start) = 0;
    // A letter was counted: the word-quest button pulses.
    virtual void ShowLayerWordQuestBtAction() = 0;
    // The letter completed the word (or was the first one): the word quest opens.
    virtual void showLayerWordQuest() = 0;

protected:
    ~TileOwner() = default;
};

class ObjNum : public eng::Node {
public:
    // Offset of the coin add-on from the tile centre.
    static const eng::Vec2 ADD_OFF_XY;
    // Half the side of the square a touch must fall in (smaller than half a cell).
    static constexpr float kTouchHalfSide = 50.0f;

    static eng::RefPtr<ObjNum> create(int numId);
    static eng::RefPtr<ObjNum> create(int numId, int addId);

    using eng::Node::init;
    virtual bool init(int numId);
    virtual bool init(int numId, int addId);

    // Ignored on a wall tile. 0 removes the add-on; 1 a coin beside the number;
    // 2…27 a letter in place of the number.
    void setAddID(int addId);
    // New value in place; ignored on a wall tile. The add-on art stays: a caller
    // that changes a letter tile calls setAddID again to keep the number hidden.
    void setColorID(int numId);
    void setRowColInMap(int row, int col);
    // The point (board coordinates) in the 100 × 100 square around the tile, edges included.
    bool checkTouchIn(const eng::Vec2& point) const;
    void setInPressed(bool pressed) { inPressed = pressed; }
    void clearInPressed() { inPressed = false; }
    bool checkIsInPressed() const { return inPressed; }
    // 2 to the power numId (0 for a wall tile).
    int getDataNumValue() const;
    // How often 1 can be doubled without exceeding v: 0 for v <= 1, else floor(log2 v).
    static int getNumIdByDataValue(int v);
    bool checkBlank() const { return numId == 0; }
    // Empties the tile after a merge or the hammer: a coin flies to the task
    // button, a letter counts for the word quest (both told to the owner).
    // Nothing on a wall or blank tile.
    void setCollectToBlank();
    // The owner outlives the tile (it is the tile's board); null for a tile shown off a board.
    void setOwner(TileOwner* o) { owner = o; }
    TileOwner* getOwner() const { return owner; }
    // Hint: the art fades to 150 and back, three times.
    void setBlinkAction();
    // Joining a chain: the art pulses and a flash plays behind the tile.
    void startTouchAction();

    eng::Node* getElementNode() const { return elementNode; }
    eng::Node* getSpriteNum() const { return spriteNum; }
    eng::Node* getAddNode() const { return addNode; }

    const char* className() const override { return "ObjNum"; }

    // Plain references to children (the tile owns them as children).
    eng::Node* elementNode = nullptr;
    int numId = -1;
    eng::Node* spriteNum = nullptr;
    int addId = 0;
    eng::Node* addNode = nullptr;
    int mapRow = 0, mapCol = 0;
    bool inPressed = false;
    // Moving to a new cell (falling, dropping in, shuffled); the board ignores touches meanwhile.
    bool inDowning = false;

protected:
    ObjNum() = default;
    TileOwner* owner = nullptr;

private:
    void loadElement();
};
