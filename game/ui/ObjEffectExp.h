// The floating notice that no video is available, shown beside the pressed
// button; it plays once and removes itself.
#pragma once
#include "engine/assets/SceneFile.h"
#include "engine/scene/Node.h"

namespace eng::ui {
class Widget;
}

class ObjEffectExp : public eng::Node {
public:
    static constexpr const char* kAdsLoadFailFile = "res/ui_ad_loading/Node_Ads_Load_Fail.csb";

    // Loops and removes itself at the end.
    static eng::RefPtr<ObjEffectExp> create(int effectId);
    static eng::RefPtr<ObjEffectExp> create(int effectId, bool loop, bool removeAtEnd);
    // The no-video notice at `button`'s position, on the button's parent at draw order 1.
    // A null button or one without a parent shows nothing (logged).
    static ObjEffectExp* addShowAdsLoadFail(eng::Node* button);

    using eng::Node::init;
    virtual bool init(int effectId, bool loop, bool removeAtEnd);
    void EndOfDisAni();

    const char* className() const override { return "ObjEffectExp"; }

    bool removeAtEnd = true;
    int effectId = 0;
    eng::Node* artNode = nullptr;
    // Held here too: the action runner lets go of it when the effect is cleaned up.
    eng::RefPtr<eng::ActionTimeline> timeline;

protected:
    ObjEffectExp() = default;
};
