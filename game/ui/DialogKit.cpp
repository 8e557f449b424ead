/*
 * Gives dialogs a common way to find, bind and identify their buttons. bindButtons builds a list
 * whose positions match the button numbers, and indexOf and releasedButton later turn a callback's
 * sender back into that number. The namespace also holds the drop-in opening, the click sound and
 * the range check for per-mode data.
 */
#include "game/ui/DialogKit.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"

namespace dialogkit {

ButtonList bindButtons(LayerBase* screen, eng::Node* root, int count) {
    ButtonList list;
    for (int n = 0; n < count; ++n) {
        std::string name = "Button_" + std::to_string(n);
        eng::ui::Button* b = bindButton(
            screen, root, name.c_str(),
            [screen](eng::Ref* s, LayerBase::TouchEventType t) { screen->menuItemsCallback(s, t); });
        // A null is stored too: if Button_0 is missing, Button_1 still sits at index 1.
        list.emplace_back(b);
    }
    return list;
}

eng::ui::Button* bindButton(LayerBase* screen, eng::Node* root, const char* name,
                            eng::ui::Widget::ccWidgetTouchCallback cb) {
    // The cast also gives null when a node of that name exists but is not a button, so both cases
    // end in the same log line.
    eng::ui::Button* b = root ? dynamic_cast<eng::ui::Button*>(root->findByName(name)) : nullptr;
    if (!b) {
        eng::log("%s: no button %s in its scene; that action is unavailable", screen->className(), name);
        return nullptr;
    }
    // The button lives under the screen, so the screen outlives every callback.
    b->addTouchEventListener(std::move(cb));
    return b;
}

int indexOf(const ButtonList& buttons, eng::Ref* sender) {
    if (!sender) return -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && static_cast<eng::Ref*>(buttons[i].get()) == sender) return static_cast<int>(i);
    return -1;
}

eng::ui::Button* at(const ButtonList& buttons, int n) {
    return n >= 0 && n < static_cast<int>(buttons.size()) ? buttons[n].get() : nullptr;
}

void openDropIn(LayerBase* screen, const char* file) {
    // Loading comes first because dropIn takes the root's current position as its landing place.
    screen->loadSceneRoot(file);
    LayerBase::dropIn(screen->getSceneRoot());
}

int modeSlot(const char* who) {
    int m = uiData::curModeID;
    if (m >= 0 && m < uiData::MODE_SLOTS) return m;
    eng::log("%s: mode %d is out of range; no per-mode data is touched", who, m);
    return -1;
}

int releasedButton(const ButtonList& buttons, eng::Ref* sender, LayerBase::TouchEventType type) {
    // The click depends on the event alone, so it plays even for a sender that is not in the list.
    if (type == LayerBase::TouchEventType::BEGAN) playClick();
    return type == LayerBase::TouchEventType::ENDED ? indexOf(buttons, sender) : -1;
}

void playClick() { MusicHelper::shared()->playEffect("sound/click.mp3"); }

}  // namespace dialogkit
