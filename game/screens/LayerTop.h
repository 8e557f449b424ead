// The leaderboard: the six best scores, best first. Its close button or a
// touch anywhere closes it.
#pragma once
#include "game/ui/LayerBase.h"

class LayerTop : public LayerBase {
public:
    static eng::RefPtr<LayerTop> create();

    bool init() override;
    void menuCloseCallback(eng::Ref* sender, TouchEventType type) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    const char* className() const override { return "LayerTop"; }
    // The back key: close.
    eng::ui::Widget* backButton() override { return closeButton; }
    eng::ui::Button* closeButton = nullptr;

protected:
    LayerTop() = default;
};
