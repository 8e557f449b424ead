/*
 * Gives a screen its input listeners, its scene root and the shared ways to open and close. init()
 * registers the listeners, then one of the load methods sets m_rootNode, which is accepted once
 * and kept. Touches and the back key are routed through virtual methods, so a screen changes its
 * behaviour by overriding those and not by adding listeners. Dialogs are attached with
 * showDialog() and leave through closeDialog().
 */
#include "game/ui/LayerBase.h"

#include "engine/actions/Action.h"
#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/data/uiData.h"

using eng::Director;

LayerBase::~LayerBase() {
    // The callbacks hold a plain `this`, so both listeners must leave the dispatcher here. They
    // are null if the Layer set-up failed.
    if (m_touchListener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_touchListener);
    if (m_keyListener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_keyListener);
}

bool LayerBase::init() {
    if (!eng::Layer::init()) return false;
    m_touchListener = eng::EventListenerTouchOneByOne::create();
    // The listener lives in the dispatcher only while this layer is alive, so the
    // plain `this` is safe in the callbacks.
    m_touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    m_touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    m_touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    m_touchListener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    // Together with onTouchBegan returning true, this stops a touch from reaching listeners below.
    m_touchListener->setSwallowTouches(true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener,
                                                                                          this);
    // Keys go to the screen drawn on top first; it keeps the back key from the
    // screens below, as it keeps their touches.
    m_keyListener = eng::EventListenerKeyboard::create();
    m_keyListener->onKeyReleased = [this](eng::KeyCode key, eng::Event* e) { onKeyReleased(key, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener,
                                                                                          this);
    return true;
}

void LayerBase::onKeyReleased(eng::KeyCode key, eng::Event* e) {
    if (key != eng::KeyCode::KEY_BACK) return;
    // Stopped even when the screen has no back button, so a screen below never reacts in its
    // place.
    e->stopPropagation();
    onBackKey();
}

void LayerBase::onBackKey() {
    if (eng::ui::Widget* b = backButton()) b->activate();
}

void LayerBase::menuCloseCallback(eng::Ref*, TouchEventType) {}
void LayerBase::menuItemsCallback(eng::Ref*, TouchEventType) {}

// An override that returns false lets the touch through to the screens below and gets no move or
// end event for it.
bool LayerBase::onTouchBegan(eng::Touch*, eng::Event*) { return true; }
void LayerBase::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerBase::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerBase::onTouchCancelled(eng::Touch*, eng::Event*) {}

int LayerBase::raiseOffset(Raise raise) {
    if (!uiData::mobile_NeedUpUI || raise == Raise::NONE) return 0;
    int off = uiData::mobileOffY;
    // Integer division: with mobileOffY = 75, FULL gives 75 and HALF gives 37.
    return raise == Raise::FULL ? off : off / 2;
}

bool LayerBase::loadSceneRoot(const std::string& file, Raise raise) {
    // Asked separately because a missing file still ends in a usable empty root, so the node
    // itself can't tell the caller.
    bool loaded = eng::SceneFile::isLoadable(file);
    adoptSceneRoot(eng::SceneFile::createNode(file), raise);
    return loaded;
}

void LayerBase::adoptSceneRoot(eng::RefPtr<eng::Node> root, Raise raise) {
    if (m_rootNode) {
        eng::log("LayerBase: %s got a second scene root; the first one stays", className());
        return;
    }
    if (!root) {
        eng::log("LayerBase: %s got no scene root; it shows an empty node", className());
        root = eng::Node::create();
    }
    m_rootNode = root;
    // The background keeps the place the editor gave it while the rest moves.
    if (eng::RefPtr<eng::Node> bg = m_rootNode->getChildByName("Panel_bg")) {
        // The RefPtr keeps the panel alive between its two parents, and passing false leaves its
        // running actions alone. It is added before the root and so is drawn behind it.
        bg->removeFromParentAndCleanup(false);
        addChild(bg);
    }
    addChild(m_rootNode);
    m_rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // With a HALF raise and mobileOffY = 80 on a screen that needs it, the root lands at (360,
    // 680).
    m_rootNode->setPosition(eng::Vec2(360.0f, 640.0f + static_cast<float>(raiseOffset(raise))));
}

bool LayerBase::loadSceneRootInPlace(const std::string& file, Raise raise) {
    if (m_rootNode) {
        eng::log("LayerBase: %s got a second scene root; the first one stays", className());
        return false;
    }
    bool loaded = eng::SceneFile::isLoadable(file);
    eng::RefPtr<eng::Node> root = eng::SceneFile::createNode(file);
    if (!root) {
        eng::log("LayerBase: %s got no scene root; it shows an empty node", className());
        root = eng::Node::create();
    }
    m_rootNode = root;
    addChild(m_rootNode);
    // The raise is added to the position from the file: a root at (0, 0) with a raise of 40 ends
    // at (0, 40).
    m_rootNode->setPosition(m_rootNode->getPosition() +
                            eng::Vec2(0.0f, static_cast<float>(raiseOffset(raise))));
    return loaded;
}

bool LayerBase::showDialog(eng::Node* parent, LayerBase* dialog) {
    if (!parent || !dialog) {
        eng::log("LayerBase: dialog %s has no %s; not shown", dialog ? dialog->className() : "(none)",
                 parent ? "content" : "parent");
        return false;
    }
    parent->addChild(dialog, kDialogZOrder);
    return true;
}

void LayerBase::dropIn(eng::Node* node) {
    if (!node) return;
    // The current position becomes the landing place, so position the node before calling this. A
    // second call during the fall would take a point in mid-air as the target.
    eng::Vec2 target = node->getPosition();
    node->setPosition(target + eng::Vec2(0.0f, 1000.0f));
    node->runAction(eng::EaseBounceOut::create(eng::MoveTo::create(1.0f, target)));
}

// The parent may hold the last reference, so callers should not use the screen's members
// afterwards.
void LayerBase::closeDialog() { removeFromParentAndCleanup(true); }
