// The theme shop: the entry rules, the per-frame refresh of counts, brightness
// and art, and the close rule on a board and over the menu.
#include "game/screens/LayerGThemeShop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/screens/LayerGFail.h"
#include "game/screens/LayerGPause.h"
#include "game/screens/LayerMainUI.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/ObjNum.h"
#include "game/ui/Routes.h"
#include "game/ui/uiTools.h"
#include "tests/game/screens/ShopFixture.h"

namespace {

using Events = std::vector<std::pair<std::string, std::string>>;

class ThemeShopTest : public gametest::ShopFixture {
protected:
    eng::RefPtr<LayerGThemeShop> openOn(eng::Node* parent) {
        eng::RefPtr<LayerGThemeShop> shop = LayerGThemeShop::create();
        EXPECT_TRUE(LayerBase::showDialog(parent, shop));
        frames(1);
        return shop;
    }
    // Scrolls the list so that entry t lies inside it, then taps the entry.
    void tapEntry(LayerGThemeShop* shop, int t) {
        auto* list = dynamic_cast<eng::ui::ScrollView*>(shop->findByName("ScrollView_m"));
        ASSERT_NE(list, nullptr);
        if (t <= 3)
            list->scrollToTop();
        else
            list->scrollToBottom();
        tapNode(shop->themeButtons[t].get());
    }
    static std::string normalArt(LayerGThemeShop* shop, int t) {
        return shop->themeButtons[t]->getNormalFile();
    }
    bool saved() const { return std::filesystem::exists(savePath()); }
};

TEST_F(ThemeShopTest, BuildsNineEntriesWithTheirCountsAndArtInTableOrder) {
    uiData::curThemeID = 7;  // a theme in use that is still locked takes the in-use art
    // Already before its first frame: not the art the scene file was saved with.
    EXPECT_NE(normalArt(LayerGThemeShop::create().get(), 7).find("bt_selected.png"), std::string::npos);
    auto shop = openOn(runPlain());
    ASSERT_EQ(shop->themeButtons.size(), 9u);
    ASSERT_EQ(shop->closeButtons.size(), 1u);
    ASSERT_NE(shop->closeButtons[0], nullptr);
    for (int t = 0; t < 9; ++t) {
        ASSERT_NE(shop->themeButtons[t], nullptr) << t;
        ASSERT_NE(shop->countLabels[t], nullptr) << t;
        EXPECT_TRUE(shop->themeButtons[t]->isPressedActionEnabled()) << t;
        bool locked = uiData::themeVideoInfo[t] >= 1;
        EXPECT_EQ(shop->countLabels[t]->isVisible(), locked) << t;
        EXPECT_EQ(shop->countLabels[t]->getString(), std::to_string(uiData::themeVideoInfo[t])) << t;
        const char* art = t == 7   ? "theme_shop/bt_selected.png"
                          : locked ? "theme_shop/btvideo.png"
                                   : "theme_shop/bt_use.png";
        EXPECT_NE(normalArt(shop, t).find(art), std::string::npos) << t << " " << normalArt(shop, t);
    }
    // No drop-in: the list is in place from the first frame.
    EXPECT_FLOAT_EQ(shop->getSceneRoot()->getPositionY(), 640.f);
}

TEST_F(ThemeShopTest, TallScreensRaiseTheWholeOffset) {
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 161;
    auto shop = openOn(runPlain());
    EXPECT_FLOAT_EQ(shop->getSceneRoot()->getPositionY(), 640.f + 161.f);
}

TEST_F(ThemeShopTest, TheThemeInUseDoesNothingNotEvenAnEvent) {
    auto shop = openOn(runPlain());
    tapEntry(shop, 3);
    EXPECT_EQ(uiData::curThemeID, 3);
    EXPECT_TRUE(shopHost->events.empty());
    EXPECT_EQ(uiData::curTaskCount[21], 0);
    EXPECT_EQ(effects("sound/click.mp3"), 1);  // the touch itself still clicks
}

TEST_F(ThemeShopTest, AnUnlockedThemeIsTakenOnceAndNothingIsSaved) {
    auto shop = openOn(runPlain());
    tapEntry(shop, 1);
    tapEntry(shop, 1);  // now the theme in use
    EXPECT_EQ(uiData::curThemeID, 1);
    EXPECT_EQ(shopHost->events, (Events{{"Theme", "Theme_id_3"}}));  // the theme left, not the one taken
    EXPECT_EQ(uiData::curTaskCount[21], 1);
    EXPECT_FALSE(saved());
    EXPECT_NE(normalArt(shop, 1).find("bt_selected.png"), std::string::npos);
    EXPECT_NE(normalArt(shop, 3).find("bt_use.png"), std::string::npos);

    tapEntry(shop, 5);
    EXPECT_EQ(shopHost->events.back(), (std::pair<std::string, std::string>{"Theme", "Theme_id_1"}));
}

TEST_F(ThemeShopTest, ALockedThemeCountsTheVideoWhenItIsRequested) {
    uiData::themeVideoInfo[6] = 1;
    auto shop = openOn(runPlain());
    tapEntry(shop, 6);
    EXPECT_EQ(uiData::themeVideoInfo[6], 0);
    EXPECT_EQ(uiData::curThemeID, 3);  // unlocked, not chosen
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 5);
    EXPECT_EQ(shopHost->rewardIds, std::vector<int>{3});
    EXPECT_EQ(shopHost->events, (Events{{"BuyTheme", "Theme_id_3"}}));
    EXPECT_EQ(uiData::curTaskCount[21], 0);
    ASSERT_TRUE(saved());
    // The frame after the request: label hidden, the unlocked art, and still usable
    // although the cool-down runs (only locked entries are dimmed).
    EXPECT_FALSE(shop->countLabels[6]->isVisible());
    EXPECT_NE(normalArt(shop, 6).find("bt_use.png"), std::string::npos);
    EXPECT_TRUE(shop->themeButtons[6]->isBright());
    EXPECT_TRUE(shop->themeButtons[6]->isTouchEnabled());
    // The count is in the file, whether the video is ever watched or not.
    uiData::resetForTests();
    uiData::getInstance();
    EXPECT_EQ(uiData::themeVideoInfo[6], 0);

    // Nobody takes a result for id 3: it stays pending.
    ADsControl::storeRewardResult(true, 3);
    frames(2);
    EXPECT_EQ(ADsControl::pendingRewardID(), 3);
}

// A locked entry is dimmed only at the next frame: a second touch in the frame of the
// first must not count a second video for one request.
TEST_F(ThemeShopTest, TwoTouchesInOneFrameCountOneVideo) {
    uiData::themeVideoInfo[6] = 5;
    auto shop = openOn(runPlain());
    auto* list = dynamic_cast<eng::ui::ScrollView*>(shop->findByName("ScrollView_m"));
    ASSERT_NE(list, nullptr);
    list->scrollToBottom();
    doubleTapInOneFrame(shop->themeButtons[6].get());
    EXPECT_EQ(uiData::themeVideoInfo[6], 4);
    EXPECT_EQ(shopHost->rewardIds, std::vector<int>{3});
}

TEST_F(ThemeShopTest, NoVideoReadyShowsTheNoticeAndChangesNothing) {
    shopHost->videoReady = false;
    auto shop = openOn(runPlain());
    tapEntry(shop, 8);
    EXPECT_EQ(uiData::themeVideoInfo[8], 10);
    EXPECT_EQ(uiData::getTimeVideoDelayS(), 0);
    EXPECT_TRUE(shopHost->rewardIds.empty());
    EXPECT_EQ(shopHost->events, (Events{{"BuyTheme", "Theme_id_3"}}));
    EXPECT_FALSE(saved());
    bool notice = false;
    for (const auto& c : shop->themeButtons[8]->getParent()->getChildren())
        notice = notice || dynamic_cast<ObjEffectExp*>(c.get());
    EXPECT_TRUE(notice);
}

TEST_F(ThemeShopTest, WhileTheCoolDownRunsOnlyLockedEntriesAreDimmed) {
    auto shop = openOn(runPlain());
    uiData::setTimeVideoDelayS(1);
    frames(1);
    for (int t = 0; t < 9; ++t) {
        bool locked = t >= 6;
        EXPECT_EQ(shop->themeButtons[t]->isBright(), !locked) << t;
        EXPECT_EQ(shop->themeButtons[t]->isTouchEnabled(), !locked) << t;
    }
    tapEntry(shop, 7);  // dimmed: the touch does not reach it
    EXPECT_EQ(uiData::themeVideoInfo[7], 7);
    EXPECT_TRUE(shopHost->events.empty());
    tapEntry(shop, 0);  // free entries stay usable
    EXPECT_EQ(uiData::curThemeID, 0);

    uiData::setTimeVideoDelayS(0);
    frames(1);
    for (int t = 6; t < 9; ++t) EXPECT_TRUE(shop->themeButtons[t]->isBright()) << t;
    tapEntry(shop, 7);
    EXPECT_EQ(uiData::themeVideoInfo[7], 6);
}

TEST_F(ThemeShopTest, ClosingOverTheMenuOnlyCloses) {
    uiData::getInstance();
    uiData::lastAllDays = uiTools::GetAbsDays(uiTools::getcurrTime());  // no gift box in the way
    eng::Director::getInstance()->runWithScene(LayerMainUI::createScene());
    frames(1);
    auto* scene = dynamic_cast<LayerMainUI*>(runningLayer());
    ASSERT_NE(scene, nullptr);
    tapNode(scene->getButton(5));
    ASSERT_EQ(dialogsOn<LayerGThemeShop>(scene).size(), 1u);
    LayerGThemeShop* shop = dialogsOn<LayerGThemeShop>(scene).at(0);
    tapEntry(shop, 0);
    size_t children = scene->getChildrenCount();
    tapNode(shop->closeButtons[0].get());
    EXPECT_EQ(scene->getChildrenCount(), children - 1);
    EXPECT_TRUE(dialogsOn<LayerGThemeShop>(scene).empty());
    EXPECT_EQ(uiData::curThemeID, 0);  // shows on the next board
    EXPECT_FALSE(saved());
}

// The board's cells: value ids, and whether every tile shows theme `t`'s art.
struct Cells {
    std::vector<int> values;
    bool allInTheme = true;
};
Cells cellsOf(LayerPairlink* board, int t) {
    Cells c;
    std::string dir = "theme_" + std::to_string(t) + "/";
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col) {
            ObjNum* n = board->getCell(r, col);
            c.values.push_back(n ? n->numId : -99);
            if (!n || n->numId < 0) continue;
            auto* num = dynamic_cast<eng::Sprite*>(n->getSpriteNum());
            if (!num || num->getFile().find(dir) == std::string::npos) c.allInTheme = false;
        }
    return c;
}

TEST_F(ThemeShopTest, FromThePauseDialogTheShopTakesItsPlaceAndClosingRedrawsTheBoard) {
    LayerPairlink* board = runBoard(2);
    std::vector<int> before = cellsOf(board, 3).values;
    ASSERT_TRUE(cellsOf(board, 3).allInTheme);
    eng::RefPtr<LayerGPause> pause = LayerGPause::create(board);
    LayerBase::showDialog(board, pause);
    frames(70);
    tap(pause, "Button_3");
    EXPECT_EQ(pause->getParent(), nullptr);
    auto shops = dialogsOn<LayerGThemeShop>(board);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0]->getLocalZOrder(), LayerBase::kDialogZOrder);
    tapEntry(shops[0], 0);
    EXPECT_TRUE(cellsOf(board, 3).allInTheme);  // nothing changes before the close
    tapNode(shops[0]->closeButtons[0].get());
    EXPECT_TRUE(dialogsOn<LayerGThemeShop>(board).empty());
    auto* bg = dynamic_cast<eng::Sprite*>(board->themeBg);
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->getFile().find("theme_bg_0.png"), std::string::npos);
    Cells after = cellsOf(board, 0);
    EXPECT_EQ(after.values, before);
    EXPECT_TRUE(after.allInTheme);
    EXPECT_FALSE(saved());  // the board is stored in memory only
}

TEST_F(ThemeShopTest, FromTheGameOverDialogTheShopLiesAboveItAndClosingReturnsToIt) {
    LayerPairlink* board = runBoard(0);
    eng::RefPtr<LayerGFail> fail = LayerGFail::create(4, board);
    LayerBase::showDialog(board, fail);
    frames(70);
    tap(fail, "Button_1");
    auto shops = dialogsOn<LayerGThemeShop>(board);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(fail->getParent(), board);
    // Drawn and touched above the game-over dialog: same z-order, added later.
    auto pos = [board](eng::Node* n) {
        const auto& kids = board->getChildren();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == n) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GT(pos(shops[0]), pos(fail.get()));
    tapEntry(shops[0], 4);
    tapNode(shops[0]->closeButtons[0].get());
    EXPECT_EQ(fail->getParent(), board);
    EXPECT_TRUE(cellsOf(board, 4).allInTheme);
}

TEST_F(ThemeShopTest, AThemeChangeOnAFinishedBoardBringsNoSecondGameOver) {
    LayerPairlink* board = runBoard(4);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) board->setCellForTest(r, c, (r + c) % 2 ? 3 : 4);  // no pair left
    board->checkDownAndCreateNewElements();
    ASSERT_TRUE(board->isGameOver);
    frames(60 * 4);
    auto fails = dialogsOn<LayerGFail>(board);
    ASSERT_EQ(fails.size(), 1u);
    tap(fails[0], "Button_1");
    auto shops = dialogsOn<LayerGThemeShop>(board);
    ASSERT_EQ(shops.size(), 1u);
    tapEntry(shops[0], 2);
    tapNode(shops[0]->closeButtons[0].get());
    frames(60 * 5);
    EXPECT_EQ(dialogsOn<LayerGFail>(board).size(), 1u);
    EXPECT_TRUE(board->isGameOver);
    EXPECT_TRUE(cellsOf(board, 2).allInTheme);
    EXPECT_EQ(cellsOf(board, 2).values[0], 4);
}

}  // namespace
