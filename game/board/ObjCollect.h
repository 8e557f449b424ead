// The merge group: plain copies of a merged chain's tiles that shrink towards
// the new tile and then go. It lives for one merge.
#pragma once
#include <vector>

#include "engine/scene/Node.h"

class ObjNum;

class ObjCollect : public eng::Node {
public:
    // One plain tile of the chain value per chain tile, placed relative to the
    // last chain tile (where the group itself is placed).
    static eng::RefPtr<ObjCollect> create(int numId, const std::vector<ObjNum*>& chain);

    const char* className() const override { return "ObjCollect"; }

    // The new value id the chain merges into.
    int numId = 0;

protected:
    ObjCollect() = default;
};
