// What the board's dialogs share: their buttons "Button_%d" in number order,
// the sender-to-number lookup, the usual opening. Moves to other screens are in Routes.h.
#pragma once
#include <vector>

#include "engine/ui/Widget.h"
#include "game/ui/LayerBase.h"

namespace dialogkit {

using ButtonList = std::vector<eng::RefPtr<eng::ui::Button>>;

// Finds "Button_0" … "Button_<count-1>" under `root` and binds each to the
// screen's menuItemsCallback. A missing button is logged and left null in its slot.
ButtonList bindButtons(LayerBase* screen, eng::Node* root, int count);
// Binds one named button to `cb`; null (logged) when it is missing.
eng::ui::Button* bindButton(LayerBase* screen, eng::Node* root, const char* name,
                            eng::ui::Widget::ccWidgetTouchCallback cb);
// The sender's number in the list, or -1.
int indexOf(const ButtonList& buttons, eng::Ref* sender);
// The usual button handling: the click sound when a touch begins, then the
// number of the button released (-1 for any other event or an unknown sender).
int releasedButton(const ButtonList& buttons, eng::Ref* sender, LayerBase::TouchEventType type);
// The button with number n, or null.
eng::ui::Button* at(const ButtonList& buttons, int n);

// The usual opening: load the scene file as the root (raised by half the extra
// height on a tall screen) and drop it in from above.
void openDropIn(LayerBase* screen, const char* file);

// The current mode as an index into the per-mode arrays, or -1 (logged) when out of range.
int modeSlot(const char* who);

void playClick();

}  // namespace dialogkit
