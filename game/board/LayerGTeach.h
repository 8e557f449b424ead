// The tutorial dialog over the board. This is its shell: the scene with the
// theme background, the first caption with its pointing hand, and the skip
// button that closes it.
#pragma once
#include <vector>

#include "game/screens/LayerBase.h"

class LayerGTeach : public LayerBase {
public:
    static constexpr int kStepCount = 5;
    static eng::RefPtr<LayerGTeach> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    void menuCloseCallback(eng::Ref* sender, TouchEventType type) override;
    void loadThemeBgRes();

    const char* className() const override { return "LayerGTeach"; }

    std::vector<eng::RefPtr<eng::ui::Button>> buttons;
    std::vector<eng::Node*> stepNodes;
    eng::Node* themeBg = nullptr;
    int teachStep = 0;
    int stepMerges = 0;

protected:
    LayerGTeach() = default;
};
