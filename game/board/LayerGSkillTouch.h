// The overlay of the double and hammer tools: it shows how the tool works,
// takes every touch and hands each release to the board, which applies the
// tool to the tile under the finger. It has no way out but a valid target.
// The board hands it a callback for the releases; it knows nothing of the board.
#pragma once
#include <functional>

#include "engine/base/Types.h"
#include "game/ui/LayerBase.h"

class LayerGSkillTouch : public LayerBase {
public:
    static constexpr const char* kBlackBoxFile = "res/skill_teach/black_box.png";

    // toolType 0 double, 1 hammer.
    static eng::RefPtr<LayerGSkillTouch> create(int toolType);
    using LayerBase::init;
    virtual bool init(int toolType);

    using ReleaseCallback = std::function<void(eng::Touch*)>;
    // Called with every touch that ends on the overlay; it may remove the overlay.
    void setReleaseCallFunc(ReleaseCallback fn) { onRelease = std::move(fn); }
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // Marks a cell the double tool cannot take (board coordinates).
    void addBlackBox(const eng::Vec2& at);

    const char* className() const override { return "LayerGSkillTouch"; }

    int toolType = 0;
    ReleaseCallback onRelease;

protected:
    LayerGSkillTouch() = default;
};
