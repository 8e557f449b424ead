// The praise shown after a merge: one effect scene played once, then gone.
#pragma once
#include "engine/assets/SceneFile.h"
#include "engine/scene/Node.h"

class ObjEffect : public eng::Node {
public:
    // Effect ids 0, 1, 2: the praise levels of a merge.
    static eng::RefPtr<ObjEffect> create(int effectId, bool loop, bool removeAtEnd);

    using eng::Node::init;
    virtual bool init(int effectId, bool loop, bool removeAtEnd);
    // Last frame: stop listening (so a looping effect plays once) and, when asked, leave the parent.
    void EndOfDisAniAndRemoveFromParent();

    const char* className() const override { return "ObjEffect"; }

    int effectId = 0;
    bool removeAtEnd = true;
    eng::Node* artNode = nullptr;
    // Held here too: the action runner lets go of it when the effect is cleaned up.
    eng::RefPtr<eng::ActionTimeline> timeline;

protected:
    ObjEffect() = default;
};
