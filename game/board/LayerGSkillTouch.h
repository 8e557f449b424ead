// The overlay of the double and hammer tools: it shows how the tool works,
// takes every touch and hands each release to the board, which applies the
// tool to the tile under the finger. It has no way out but a valid target.
#pragma once
#include "engine/base/Types.h"
#include "game/screens/LayerBase.h"

class LayerGSkillTouch : public LayerBase {
public:
    static constexpr const char* kBlackBoxFile = "res/skill_teach/black_box.png";

    // toolType 0 double, 1 hammer.
    static eng::RefPtr<LayerGSkillTouch> create(int toolType);
    using LayerBase::init;
    virtual bool init(int toolType);

    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // Marks a cell the double tool cannot take (board coordinates).
    void addBlackBox(const eng::Vec2& at);

    const char* className() const override { return "LayerGSkillTouch"; }

    int toolType = 0;

protected:
    LayerGSkillTouch() = default;
};
