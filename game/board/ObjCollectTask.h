// The marker that flies from an emptied tile to the task button: a plain tile
// of a value and/or an add-on (the board flies a coin alone). No animation of
// its own; the board moves it.
#pragma once
#include "engine/scene/Node.h"

class ObjCollectTask : public eng::Node {
public:
    static eng::RefPtr<ObjCollectTask> create(int numId, int addId);

    using eng::Node::init;
    virtual bool init(int numId, int addId);

    const char* className() const override { return "ObjCollectTask"; }

    int numId = 0;
    int addId = 0;

protected:
    ObjCollectTask() = default;
};
