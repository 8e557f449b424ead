/*
 * Opens the promotion screens over a running scene and judges them by that scene's children, the
 * calls and events the host recorded, and the screens' static fields. Each test first serves a
 * promotion document and starts the ads data, then runs a plain scene or a real game screen. The
 * longest path is a gate that adds a loading overlay, the overlay giving way to the full-screen
 * promotion, and the closing of that promotion running the caller's callback. Counters and open
 * flags are static and shared by all the tests, so their order of reset and use matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/ads/LayerAdLoading.h"
#include "game/ads/LayerAdsCpiExit.h"
#include "game/ads/LayerAdsCpiFull.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/screens/LayerGFail.h"
#include "game/screens/LayerMainUI.h"
#include "tests/game/ads/PromoFixture.h"

using promotest::doc;

namespace {

class PromoScreens : public promotest::PromoFixture {
protected:
    // These statics outlive a test. A count left by an earlier test would bring the cap of ten
    // full screens closer, or shift which calls the counted gate lets through. The flag
    // isInCpiFull is not reset here, because it has to clear itself when its screen goes.
    void SetUp() override {
        PromoFixture::SetUp();
        LayerAdsCpiFull::showFullCount = 0;
        LayerAdsCpiExit::isInCpiEixt = false;
        LayerAdLoading::checkShowCpiFullAdCount = 0;
    }
    // The promotion on, every app's pictures loaded.
    HttpGetAdsData* promote(int chance = 100) {
        // The braced numbers are read by position as the remote chances: entry 1 is the one a test
        // can vary, entry 2 serves the menu's mode button and entry 4 the board's pause. The list
        // with 1001 to 1003 feeds the full screens and their icons, and 1004 is the app behind the
        // exit screen's more-games button.
        serve(cfg(), doc(5, {0, chance, 100, 0, 100}, {1001, 1002, 1003}, {1004}, threeApps()));
        return start();
    }
    // One frame is run so the scene is in place before an overlay is added to it. The returned
    // pointer is not an owner: the director holds the scene, so it is valid only until the scene
    // is replaced or the director is reset.
    eng::Scene* runPlain() {
        auto scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
        return scene.get();
    }
    // Looks at direct children only and returns the first match in child order. Null means the
    // screen is not open, which many checks below rely on.
    template <class T>
    static T* childOf(eng::Node* parent) {
        for (const auto& c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Lets the loading overlay play out.
    void playOut(eng::Node* parent) {
        // The cap of 600 frames keeps an overlay that never leaves from hanging the run. Nothing
        // is asserted here, so the caller must check what came after it.
        for (int f = 0; f < 600 && childOf<LayerAdLoading>(parent); ++f) frames(1);
    }
    // Returns the events that start with the prefix, then empties the whole list, including those
    // that did not match. Each call therefore sees only what happened since the call before, and
    // asking for one prefix loses the events of another.
    std::vector<std::string> events(const std::string& prefix) {
        std::vector<std::string> v;
        for (auto& e : promoHost->events)
            if (e.rfind(prefix, 0) == 0) v.push_back(e);
        promoHost->events.clear();
        return v;
    }
};

TEST_F(PromoScreens, TheFullScreenShowsAnAppAndClosesIntoItsCallback) {
    HttpGetAdsData* d = promote();
    eng::Scene* scene = runPlain();
    int ran = 0;
    LayerAdsCpiFull::ShowCpiFull(scene, true, [&] { ++ran; });
    auto* full = childOf<LayerAdsCpiFull>(scene);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getLocalZOrder(), LayerAdsCpiFull::kZOrder);
    EXPECT_TRUE(LayerAdsCpiFull::isInCpiFull);
    EXPECT_EQ(LayerAdsCpiFull::showFullCount, 1);
    // The rotation decides which app comes up, so the id is read from the screen and the expected
    // texts are built from it.
    const int app = full->showAppID;
    EXPECT_EQ(app, HttpGetAdsData::curFullAppID);
    ASSERT_NE(app, 0);
    EXPECT_EQ(events("QZCpiFull"), (std::vector<std::string>{"QZCpiFull show_appID_" + std::to_string(app)}));
    EXPECT_GE(promoHost->calls["closeBannerAd"], 1);
    auto* pic = dynamic_cast<eng::Sprite*>(full->findByName("Node_ad")->findByName("Sprite_ad_full"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getTexture(), d->getTextureFull(app));
    // Five icon buttons, three with a loaded icon.
    int shown = 0;
    // A slot may hold no button at all, so null counts as not shown.
    for (auto& b : full->iconButtons) shown += b && b->isVisible();
    EXPECT_EQ(shown, 3);
    frames(40);  // the opening effect

    tapNode(full->panelButtons[1]);  // the store: the screen stays
    EXPECT_EQ(promoHost->markets.back(), "market://details?id=app" + std::to_string(app));
    EXPECT_EQ(events("QZCpiFull"), (std::vector<std::string>{"QZCpiFull gp_appID_" + std::to_string(app)}));
    // The icons keep the order of the served list whatever app fills the screen, so index 2 is
    // 1003.
    tapNode(full->iconButtons[2]);
    EXPECT_EQ(promoHost->markets.back(), "market://details?id=app1003");
    EXPECT_EQ(childOf<LayerAdsCpiFull>(scene), full);
    EXPECT_EQ(ran, 0);

    // The banner may have been shown before, so only the rise by one on closing is checked.
    int banners = promoHost->calls["showBannerAd"];
    tapNode(full->panelButtons[0]);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(LayerAdsCpiFull::isInCpiFull);
    EXPECT_EQ(childOf<LayerAdsCpiFull>(scene), nullptr);
    EXPECT_EQ(promoHost->calls["showBannerAd"], banners + 1);
    EXPECT_EQ(events("QZCpiFull"),
              (std::vector<std::string>{"QZCpiFull close_appID_" + std::to_string(app)}));
}

TEST_F(PromoScreens, TheFullScreenWithoutMoreHidesTheIconsAndTheRotationAdvances) {
    promote();
    eng::Scene* scene = runPlain();
    std::vector<int> apps;
    for (int k = 0; k < 3; ++k) {
        LayerAdsCpiFull::ShowCpiFull(scene, false, nullptr);
        auto* full = childOf<LayerAdsCpiFull>(scene);
        ASSERT_NE(full, nullptr);
        EXPECT_FALSE(full->findByName("ScrollView_items")->isVisible());
        apps.push_back(full->showAppID);
        // Closes the screen without a tap, so there is no need to wait for the opening effect.
        full->uiExitAction();
    }
    // Where the rotation starts is not fixed here. Sorting leaves the real claim: three shows in a
    // row use each of the three apps once.
    std::sort(apps.begin(), apps.end());
    EXPECT_EQ(apps, (std::vector<int>{1001, 1002, 1003}));
}

TEST_F(PromoScreens, TenFullScreensARunThenTheCallbackRunsAtOnce) {
    promote();
    eng::Scene* scene = runPlain();
    int ran = 0;
    // Rounds 1 to 10 open a screen and its closing runs the callback. Rounds 11 and 12 open
    // nothing and run it at once, so the callback count is 10 + 2 = 12 while the show count stops
    // at 10.
    for (int k = 0; k < 12; ++k) {
        LayerAdsCpiFull::ShowCpiFull(scene, false, [&] { ++ran; });
        if (auto* full = childOf<LayerAdsCpiFull>(scene)) full->uiExitAction();
    }
    EXPECT_EQ(LayerAdsCpiFull::showFullCount, 10);
    EXPECT_EQ(ran, 12);
    EXPECT_EQ(events("QZCpiFull show").size(), 10u);
    // Both gates fall through too.
    ran = 0;
    LayerAdLoading::ShowAdLoading(scene, false, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // False tells the caller that no overlay was put up and that it has to carry on by itself.
    EXPECT_FALSE(LayerAdLoading::CheckShowCpiFullAdLoading(
        scene, [&] { ++ran; }, 7));
    EXPECT_EQ(childOf<LayerAdLoading>(scene), nullptr);
}

TEST_F(PromoScreens, TheLoadingGatesPutThePromotionInFront) {
    promote();
    eng::Scene* scene = runPlain();
    int ran = 0;
    LayerAdLoading::ShowAdLoading(scene, false, [&] { ++ran; });
    ASSERT_NE(childOf<LayerAdLoading>(scene), nullptr);
    EXPECT_FALSE(childOf<LayerAdLoading>(scene)->isShowFullAd);
    playOut(scene);
    auto* full = childOf<LayerAdsCpiFull>(scene);
    ASSERT_NE(full, nullptr);
    // The callback travels from the overlay to the promotion and is still waiting here. It must
    // run once, on closing, or the game would go on behind the promotion.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(promoHost->calls["showFullAd"], 0);
    full->uiExitAction();
    EXPECT_EQ(ran, 1);

    // The counted gate: calls 1, 2, 7, 14 pass.
    std::vector<int> passed;
    // The first two calls pass, then every seventh: 7 and 14. Refused calls are counted too, which
    // is why the counter ends at 14. With the screen opened above this makes five full screens,
    // well under the cap of ten.
    for (int call = 1; call <= 14; ++call) {
        if (LayerAdLoading::CheckShowCpiFullAdLoading(scene, nullptr, 7)) {
            passed.push_back(call);
            // Each promotion is played out and closed before the next call, so an overlay left
            // from one round cannot be mistaken for the next.
            playOut(scene);
            if (auto* f = childOf<LayerAdsCpiFull>(scene)) f->uiExitAction();
        }
    }
    EXPECT_EQ(passed, (std::vector<int>{1, 2, 7, 14}));
    EXPECT_EQ(LayerAdLoading::checkShowCpiFullAdCount, 14);
}

TEST_F(PromoScreens, NoPromotionWithoutNetworkPictureOrChance) {
    promote(0);
    eng::Scene* scene = runPlain();
    int ran = 0;
    LayerAdLoading::ShowAdLoading(scene, false, [&] { ++ran; });
    EXPECT_FALSE(LayerAdLoading::CheckShowCpiFullAdLoading(
        scene, [&] { ++ran; }, 7));
    // Only ShowAdLoading ran its callback. The counted gate returned false and left its own
    // unused, so a caller that also acts on false does not go on twice.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // The chance is back at 100, so the missing network alone is what stops the promotion.
    promote();
    promoHost->network = false;
    LayerAdsCpiFull::ShowCpiFull(scene, false, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(PromoScreens, TheOpenFlagGoesWithTheScreen) {
    promote();
    eng::Scene* scene = runPlain();
    LayerAdsCpiFull::ShowCpiFull(scene, false, nullptr);
    EXPECT_TRUE(LayerAdsCpiFull::isInCpiFull);
    // The scene is replaced under the open screen.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    frames(2);
    EXPECT_FALSE(LayerAdsCpiFull::isInCpiFull);
}

TEST_F(PromoScreens, TheBoardsGameOverShowsThePromotionThenTheFailDialog) {
    promote();
    uiData::curModeID = 1;
    eng::Director::getInstance()->runWithScene(LayerPairlink::createScene());
    frames(1);
    LayerPairlink* board = LayerPairlink::getRunningBoard();
    ASSERT_NE(board, nullptr);
    // Removing a node changes the board's child list, so the loop walks a copy, whose references
    // also keep the nodes alive meanwhile. This clears the dialogs already open on the board.
    for (const auto& c : std::vector<eng::RefPtr<eng::Node>>(board->getChildren()))
        if (c->getLocalZOrder() == LayerBase::kDialogZOrder) c->removeFromParent();
    uiData::playGameCount = 1;  // the ad point comes from the second finished game on
    board->startNoMoreMoveAction();
    LayerAdsCpiFull* full = nullptr;
    for (int f = 0; f < 900 && !full; ++f) {
        frames(1);
        full = childOf<LayerAdsCpiFull>(board);
    }
    ASSERT_NE(full, nullptr);
    // The fail dialog is opened by the promotion's callback, so it must not exist while the
    // promotion is up.
    EXPECT_EQ(childOf<LayerGFail>(board), nullptr);
    full->uiExitAction();
    frames(1);
    EXPECT_NE(childOf<LayerGFail>(board), nullptr);
}

TEST_F(PromoScreens, TheBoardsPauseHonoursRemoteChanceFour) {
    promote();
    uiData::curModeID = 1;
    eng::Director::getInstance()->runWithScene(LayerPairlink::createScene());
    frames(1);
    LayerPairlink* board = LayerPairlink::getRunningBoard();
    for (const auto& c : std::vector<eng::RefPtr<eng::Node>>(board->getChildren()))
        if (c->getLocalZOrder() == LayerBase::kDialogZOrder) c->removeFromParent();
    frames(70);
    tapNode(board->getButton(0));
    // Chance 4 at 100: the loading overlay first, then the promotion.
    EXPECT_NE(childOf<LayerAdLoading>(board), nullptr);
    playOut(board);
    auto* full = childOf<LayerAdsCpiFull>(board);
    ASSERT_NE(full, nullptr);
    full->uiExitAction();
    frames(1);
    bool pause = false;
    // The pause dialog is recognised by its class name, as its type is not included here.
    for (const auto& c : board->getChildren()) pause = pause || std::string(c->className()) == "LayerGPause";
    EXPECT_TRUE(pause);
}

TEST_F(PromoScreens, TheExitScreenWithAnAppOffersItsStoreMoreGamesAndQuit) {
    HttpGetAdsData* d = promote();
    eng::Scene* scene = runPlain();
    LayerAdsCpiExit::ShowCpiExit(scene, true);
    LayerAdsCpiExit::ShowCpiExit(scene, true);  // twice: still one
    int count = 0;
    // All matches are counted because childOf stops at the first and would not notice a second
    // screen.
    for (const auto& c : scene->getChildren()) count += dynamic_cast<LayerAdsCpiExit*>(c.get()) != nullptr;
    EXPECT_EQ(count, 1);
    auto* exit = childOf<LayerAdsCpiExit>(scene);
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->showsApp);
    const int app = exit->appId;
    const std::string id = std::to_string(app);
    EXPECT_EQ(events("QZCpiExit"), (std::vector<std::string>{"QZCpiExit show_appID_" + id}));
    EXPECT_TRUE(exit->findByName("Node_exit_ad")->isVisible());
    EXPECT_FALSE(exit->findByName("Node_exit")->isVisible());
    auto* pic = dynamic_cast<eng::Sprite*>(exit->findByName("Node_exit_ad")->findByName("Sprite_ad_full"));
    EXPECT_EQ(pic->getTexture(), d->getTextureFull(app));
    // An open exit screen advanced the rotation: the next promotion is another app.
    ASSERT_TRUE(HttpGetAdsData::checkCpiShowFull());
    EXPECT_NE(HttpGetAdsData::curFullAppID, app);
    frames(40);

    tapNode(exit->buttons[1]);
    EXPECT_EQ(promoHost->markets.back(), "market://details?id=app" + id);
    // This button leads to 1004 from the separate list, not to the app on display. Both store
    // buttons report the same event name and differ only in the id.
    tapNode(exit->buttons[3]);
    EXPECT_EQ(promoHost->markets.back(), "market://details?id=app1004");
    EXPECT_EQ(events("QZCpiExit"),
              (std::vector<std::string>{"QZCpiExit more_gp_appID_" + id, "QZCpiExit more_gp_appID_1004"}));
    EXPECT_EQ(childOf<LayerAdsCpiExit>(scene), exit);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    tapNode(exit->buttons[2]);
    EXPECT_EQ(events("QZCpiExit"), (std::vector<std::string>{"QZCpiExit exit_appID_" + id}));
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

TEST_F(PromoScreens, TheExitScreenClosesAndIsPlainWithoutAPromotion) {
    promote();
    eng::Scene* scene = runPlain();
    LayerAdsCpiExit::ShowCpiExit(scene, true);
    auto* exit = childOf<LayerAdsCpiExit>(scene);
    ASSERT_TRUE(exit && exit->showsApp);
    frames(40);
    int banners = promoHost->calls["showBannerAd"];
    tapNode(exit->buttons[0]);
    EXPECT_EQ(childOf<LayerAdsCpiExit>(scene), nullptr);
    EXPECT_FALSE(LayerAdsCpiExit::isInCpiEixt);
    EXPECT_EQ(promoHost->calls["showBannerAd"], banners + 1);
    EXPECT_EQ(events("QZCpiExit close").size(), 1u);

    // An open full screen blocks the exit screen.
    LayerAdsCpiFull::ShowCpiFull(scene, false, nullptr);
    LayerAdsCpiExit::ShowCpiExit(scene, true);
    EXPECT_EQ(childOf<LayerAdsCpiExit>(scene), nullptr);
    childOf<LayerAdsCpiFull>(scene)->uiExitAction();

    // Offline: the plain quit dialog on a 180 dim.
    promoHost->network = false;
    LayerAdsCpiExit::ShowCpiExit(scene, true);
    exit = childOf<LayerAdsCpiExit>(scene);
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->showsApp);
    // Id 0 stands for no app, and the show event is still sent with it.
    EXPECT_EQ(exit->appId, 0);
    EXPECT_EQ(exit->getChildByName("Panel_bg")->getOpacity(), 180);
    EXPECT_FALSE(exit->findByName("Node_exit_ad")->isVisible());
    EXPECT_TRUE(exit->findByName("Node_exit")->isVisible());
    EXPECT_EQ(events("QZCpiExit"), (std::vector<std::string>{"QZCpiExit show_appID_0"}));
}

TEST_F(PromoScreens, TheIconOfApp1000CarriesItsAnimationAndIconButtonsFollowThePromotion) {
    std::vector<promotest::App> apps = threeApps();
    apps.push_back(
        {1000, "market://details?id=a1000", server.url("/full/1000.png"), server.url("/icon/1000.png")});
    serve("/full/1000.png", promotest::png(20, 40, 10));
    serve("/icon/1000.png", promotest::png(8, 8, 10));
    // The list puts 1001 in icon slot 0 and 1000 in slot 1, and leaves slot 2 hidden. The order of
    // the app records, where 1000 comes last, plays no part.
    serve(cfg(), doc(5, {0, 100}, {1001, 1000}, {}, apps));
    HttpGetAdsData* d = start();
    eng::Scene* scene = runPlain();
    LayerAdsCpiFull::ShowCpiFull(scene, true, nullptr);
    auto* full = childOf<LayerAdsCpiFull>(scene);
    ASSERT_NE(full, nullptr);
    auto* plainIcon = dynamic_cast<eng::Sprite*>(full->iconButtons[0]->findByName("Sprite_icon"));
    auto* aniIcon = dynamic_cast<eng::Sprite*>(full->iconButtons[1]->findByName("Sprite_icon"));
    ASSERT_TRUE(plainIcon && aniIcon);
    EXPECT_EQ(aniIcon->getTexture(), d->getTextureIcon(1000));
    EXPECT_EQ(plainIcon->getChildrenCount(), 0u);
    // The animation is a single child of the icon's sprite, so an ordinary icon has no children.
    ASSERT_EQ(aniIcon->getChildrenCount(), 1u);
    EXPECT_EQ(aniIcon->getChildren().front()->getPosition().x, 57);
    EXPECT_FALSE(full->iconButtons[2]->isVisible());
    full->uiExitAction();

    // A button that shows the promotion's icon, or hides.
    auto button = eng::Node::create();
    auto icon = eng::Sprite::create("qzadscpi/icon.png");
    // The icon is looked up by this name inside the button, so a button built by hand needs it.
    icon->setName("Sprite_icon");
    button->addChild(icon);
    int shown = HttpGetAdsData::changeAppIconButton(button);
    EXPECT_NE(shown, 0);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(icon->getTexture(), d->getTextureIcon(shown));
    promoHost->network = false;
    // The return value is the id of the app shown, or 0 when the button was hidden.
    EXPECT_EQ(HttpGetAdsData::changeAppIconButton(button), 0);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(PromoScreens, TheMenusModeButtonHonoursRemoteChanceTwoFromTheSecondDay) {
    promote();
    eng::Director::getInstance()->runWithScene(LayerMainUI::createScene());
    frames(2);
    eng::Node* menu = runningLayer();
    ASSERT_NE(menu, nullptr);
    // The first day: straight to the mode screen.
    uiDataTime::installDays = 0;
    tapNode(menu->findByName("Button_1"));
    EXPECT_EQ(childOf<LayerAdLoading>(menu), nullptr);
    // The first tap opened the mode screen. Left in place, it would satisfy the search for
    // LayerGMode at the end even if the second tap never got there.
    for (const auto& c : std::vector<eng::RefPtr<eng::Node>>(menu->getChildren()))
        if (dynamic_cast<LayerBase*>(c.get())) c->removeFromParent();
    uiDataTime::installDays = 1;
    tapNode(menu->findByName("Button_1"));
    ASSERT_NE(childOf<LayerAdLoading>(menu), nullptr);
    playOut(menu);
    auto* full = childOf<LayerAdsCpiFull>(menu);
    ASSERT_NE(full, nullptr);
    full->uiExitAction();
    frames(1);
    bool mode = false;
    for (const auto& c : menu->getChildren()) mode = mode || std::string(c->className()) == "LayerGMode";
    EXPECT_TRUE(mode);
}

}  // namespace
