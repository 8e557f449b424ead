// The flash behind a tile that joins a chain: plays its animation once, then
// removes itself.
#pragma once
#include "engine/assets/SceneFile.h"
#include "engine/scene/Node.h"

class ObjNumTouchExp : public eng::Node {
public:
    // Empty (no art, stays) for a value id of 0 or less.
    static eng::RefPtr<ObjNumTouchExp> create(int numId, int type);

    using eng::Node::init;
    virtual bool init(int numId, int type);
    // Last frame of the animation: stop listening and leave the parent.
    void EndOfDisAni();

    const char* className() const override { return "ObjNumTouchExp"; }

    int numId = 0;
    int type = 0;
    eng::Node* artNode = nullptr;
    // Held here too: the art drops it when the flash leaves its parent with clean-up.
    eng::RefPtr<eng::ActionTimeline> timeline;

protected:
    ObjNumTouchExp() = default;
};
