// One link of the chain being dragged: the line art of the chain's value, drawn
// along local x from the line's position, one cell (144 units) long at scale 1.
#pragma once
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ObjLine : public eng::Node {
public:
    // Length of the art at x scale 1: one cell pitch.
    static constexpr float kCellLength = 144.0f;

    static eng::RefPtr<ObjLine> create(int numId);
    static eng::RefPtr<ObjLine> create(int numId, int type);

    using eng::Node::init;
    virtual bool init(int numId);
    virtual bool init(int numId, int type);

    void setRowColInMap(int row, int col);
    bool checkTouchIn(const eng::Vec2& point) const;

    const char* className() const override { return "ObjLine"; }

    eng::Node* lineNode = nullptr;
    int numId = 0;
    // Given at creation and kept only (the board passes 0).
    int type = 0;
    int mapRow = 0, mapCol = 0;

protected:
    ObjLine() = default;
};
