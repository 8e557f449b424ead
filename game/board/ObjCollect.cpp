/*
 * Copies a merged chain's tiles by value and position, shifting them so the last tile sits at the
 * group's own origin; an empty chain gives a childless group.
 */
#include "game/board/ObjCollect.h"

#include "game/ui/ObjNum.h"

eng::RefPtr<ObjCollect> ObjCollect::create(int numId, const std::vector<ObjNum*>& chain) {
    eng::RefPtr<ObjCollect> group(new ObjCollect());
    group->numId = numId;
    if (chain.empty()) return group;
    eng::Vec2 last = chain.back()->getPosition();
    for (ObjNum* t : chain) {
        eng::RefPtr<ObjNum> copy = ObjNum::create(t->numId, 0);
        if (!copy) continue;
        // A tile at (300, 200) with the last at (156, 200) lands at (144, 0).
        copy->setPosition(t->getPosition() - last);
        group->addChild(copy);
    }
    return group;
}
