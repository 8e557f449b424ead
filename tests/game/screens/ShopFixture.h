// Set-up for the theme shop and gift box tests: a host whose video readiness
// the test sets and that keeps every analytics event and video request, and
// small helpers to run a board or an empty scene and tap named nodes.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "game/board/LayerPairlink.h"
#include "game/ui/LayerBase.h"
#include "tests/game/app/GameFixture.h"

namespace gametest {

class ShopHost : public CountingHost {
public:
    bool hasRewardAd() override { return ++calls["hasRewardAd"], videoReady; }
    void showRewardAd(int id) override { rewardIds.push_back(id); }
    void trackEvent(const std::string& name, const std::string& value) override {
        events.emplace_back(name, value);
    }
    bool videoReady = true;
    std::vector<int> rewardIds;
    std::vector<std::pair<std::string, std::string>> events;
};

class ShopFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto h = std::make_unique<ShopHost>();
        shopHost = h.get();
        host = h.get();
        setCurrentHost(std::move(h));
    }

    // A board scene of `mode`, running, without the dialogs it opened at its start.
    LayerPairlink* runBoard(int mode) {
        uiData::curModeID = mode;
        eng::Director::getInstance()->runWithScene(LayerPairlink::createScene());
        frames(1);
        LayerPairlink* board = LayerPairlink::getRunningBoard();
        for (const auto& c : std::vector<eng::RefPtr<eng::Node>>(board->getChildren()))
            if (c->getLocalZOrder() == LayerBase::kDialogZOrder) c->removeFromParent();
        return board;
    }
    eng::Scene* runPlain() {
        auto scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
        return scene.get();
    }
    void tap(eng::Node* screen, const std::string& name) {
        eng::Node* n = screen->findByName(name);
        ASSERT_NE(n, nullptr) << name;
        tapNode(n);
    }
    // The dialogs of class T lying on `parent`, oldest first.
    template <class T>
    static std::vector<T*> dialogsOn(eng::Node* parent) {
        std::vector<T*> found;
        for (const auto& c : parent->getChildren())
            if (auto* d = dynamic_cast<T*>(c.get())) found.push_back(d);
        return found;
    }

    ShopHost* shopHost = nullptr;
};

}  // namespace gametest
