/*
 * Fills the score labels once, while the dialog opens, and then only waits to be closed.
 * openDropIn comes first because it supplies the root in which the button and labels are looked
 * up.
 */
#include "game/screens/LayerTop.h"

#include <string>

#include "engine/base/Log.h"
#include "game/data/uiData.h"
#include "game/ui/DialogKit.h"
#include "game/ui/uiTools.h"

eng::RefPtr<LayerTop> LayerTop::create() {
    eng::RefPtr<LayerTop> layer(new LayerTop());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerTop::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_Top.csb");
    closeButton = dialogkit::bindButton(this, m_rootNode, "Button_1",
                                        [this](eng::Ref* s, TouchEventType t) { menuCloseCallback(s, t); });
    for (int i = 1; i <= 6; ++i) {
        // Labels count from 1 and scores from 0: AtlasLabel_1 shows scoreTop[0], AtlasLabel_6
        // shows scoreTop[5].
        std::string name = "AtlasLabel_" + std::to_string(i);
        if (auto* label = dynamic_cast<eng::ui::TextAtlas*>(m_rootNode->findByName(name)))
            uiTools::setNumberLabel(label, uiData::scoreTop[i - 1]);
        else
            eng::log("LayerTop: no %s in Scene_Top.csb; that score is not shown", name.c_str());
    }
    return true;
}

void LayerTop::menuCloseCallback(eng::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
    if (type == TouchEventType::ENDED) closeDialog();
}

// LayerBase::onTouchBegan claims the touch, which is why its release arrives here.
void LayerTop::onTouchEnded(eng::Touch*, eng::Event*) { closeDialog(); }
