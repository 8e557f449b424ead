// Base of every screen, full scene or dialog: owns the node tree loaded from the
// screen's scene file and claims every touch that reaches it, so whatever lies
// below stays untouchable while the screen is up.
#pragma once
#include <string>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class LayerBase : public eng::Layer {
public:
    using TouchEventType = eng::ui::Widget::TouchEventType;

    // Layer set-up, then a swallowing single-touch listener at this screen's
    // scene-graph priority. Screens run it before loading their scene file.
    bool init() override;

    // Button callbacks; screens override and tell buttons apart by the sender.
    virtual void menuCloseCallback(eng::Ref* sender, TouchEventType type);
    virtual void menuItemsCallback(eng::Ref* sender, TouchEventType type);

    // Touch began claims the touch; the rest do nothing.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    // The back key (Escape or Backspace in the window) goes to the topmost running
    // screen only, as touches do. The default presses backButton() when there is one
    // and it can be tapped; otherwise the key does nothing.
    virtual void onBackKey();
    // The key-release callback of every screen: the back key to onBackKey.
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);
    // The button the back key stands for (a close, stay or resume button), or null
    // for a screen with no way back (the key is then ignored).
    virtual eng::ui::Widget* backButton() { return nullptr; }

    // The tree loaded from the screen's scene file (null until loaded).
    eng::Node* getSceneRoot() const { return m_rootNode.get(); }
    eng::EventListenerTouchOneByOne* getTouchListener() const { return m_touchListener.get(); }

    // --- dialog convention
    static constexpr int kDialogZOrder = 999;
    // How far a screen's root goes up on a tall screen.
    enum class Raise { NONE, HALF, FULL };
    // Loads `file` as the root: its child "Panel_bg" moves onto the layer first,
    // then the root is added at (360, 640) with anchor (0.5, 0.5) and, on a tall
    // screen, raised by mobileOffY / 2 (HALF, most screens) or the whole offset.
    // A missing file leaves an empty root (logged by the loader); false then.
    bool loadSceneRoot(const std::string& file, Raise raise = Raise::HALF);
    // The same for a tree the screen has already loaded (for example to start its
    // timeline first). A null root is logged and replaced by an empty node.
    void adoptSceneRoot(eng::RefPtr<eng::Node> root, Raise raise = Raise::HALF);
    // Loads `file` as the root and adds it as the editor laid it out: at (0, 0)
    // with its own anchor, raised on a tall screen like above; nothing moves
    // out of it. For screens whose nodes are placed in screen coordinates.
    bool loadSceneRootInPlace(const std::string& file, Raise raise = Raise::HALF);
    // The height a root is raised by (0 on a screen of 16:9 or wider).
    static int raiseOffset(Raise raise = Raise::HALF);
    // Adds `dialog` to `parent` at the dialog z-order; false (logged) for a null parent or dialog.
    static bool showDialog(eng::Node* parent, LayerBase* dialog);
    // Drops `node` in from 1000 units above its place in 1.0 s with bounce-out easing.
    static void dropIn(eng::Node* node);
    // Removes this screen from its parent with clean-up.
    void closeDialog();

    const char* className() const override { return "LayerBase"; }

protected:
    LayerBase() = default;
    ~LayerBase() override;

    eng::RefPtr<eng::Node> m_rootNode;
    eng::RefPtr<eng::EventListenerTouchOneByOne> m_touchListener;
    eng::RefPtr<eng::EventListenerKeyboard> m_keyListener;
};
