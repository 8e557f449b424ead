/*
 * Checks board tiles one at a time: their touch square, value scale, art and add-ons, and what
 * happens when they are emptied. A tile reports to the board given by setOwner, here a
 * RecordingBoard that counts the calls instead of acting on them. Letters also raise
 * uiData::curWordGetCount, which is shared state outside the board. The fixture writes small art
 * files and clears the scene file cache around each test, so child counts and animation lengths
 * are known.
 */
#include "game/ui/ObjNum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SceneFile.h"
#include "engine/scene/Director.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjLine.h"
#include "game/data/uiData.h"
#include "game/ui/ObjNumTouchExp.h"
#include "tests/game/app/GameFixture.h"

namespace {

// A board that only records what emptied tiles ask of it.
class RecordingBoard : public LayerPairlink {
public:
    // Constructing the object is enough to make it the running board; no scene is needed.
    static eng::RefPtr<RecordingBoard> make() { return eng::RefPtr<RecordingBoard>(new RecordingBoard()); }
    void collectCoinToTask(int kind, int addId, const eng::Vec2& start) override {
        ++coins;
        lastKind = kind;
        lastAddId = addId;
        lastStart = start;
    }
    void ShowLayerWordQuestBtAction() override { ++pulses; }
    void showLayerWordQuest() override { ++questsOpened; }
    // The two ids start at -1 so that the kind 0 expected later can only come from a real call.
    int coins = 0, lastKind = -1, lastAddId = -1, pulses = 0, questsOpened = 0;
    eng::Vec2 lastStart;
};

class ObjNumTest : public gametest::GameFixture {
protected:
    // Small tile art in front of the generated assets, so the tests fix what they rely on.
    void SetUp() override {
        GameFixture::SetUp();
        const std::string dir = dataDir + "/fixtures/";
        // No test here picks a theme, and the tiles then load theme 3.
        for (const char* sub : {"theme_3", "element", "theme_effect_3"})
            std::filesystem::create_directories(dir + sub);
        // Ids 0 to 6 cover the numbers used with art checks and the add-ons up to the letter E,
        // 'E' - 63 = 6.
        for (int id = 0; id <= 6; ++id) {
            // The raw string breaks off inside the quotes of "text" so that the number can go in:
            // id 3 writes 8.
            std::ofstream(dir + "theme_3/Node_element_ID_" + std::to_string(id) + ".csb")
                << R"({"version":1,"root":{"name":"elem","children":[{"type":"Label","name":"Sprite_Num","text":")"
                << (1 << id) << R"("}]},"timeline":{"duration":30,"tracks":[]}})";
            std::ofstream(dir + "element/Node_Element_ADD_ID_" + std::to_string(id) + ".csb")
                << R"({"version":1,"root":{"name":"addon"}})";
            std::ofstream(dir + "theme_3/Node_Line_ID_" + std::to_string(id) + ".csb")
                << R"({"version":1,"root":{"name":"line"}})";
            // The flash fades out over 12 frames, which is why the flash test waits 14.
            std::ofstream(dir + "theme_effect_3/Node_Effect_ID_" + std::to_string(id) + ".csb")
                << R"({"version":1,"root":{"name":"flash"},"timeline":{"duration":12,"tracks":[
                       {"node":"","prop":"opacity","keys":[[0,255],[12,0]]}]}})";
        }
        eng::FileUtils::getInstance().addSearchPath(dir, true);
        // Files parsed by earlier tests would hide these fixtures.
        eng::SceneFile::clearCache();
    }
    // ...and these fixtures would hide the real tiles from the tests after this one.
    void TearDown() override {
        eng::SceneFile::clearCache();
        GameFixture::TearDown();
    }
};

TEST_F(ObjNumTest, WallTileHasNoArtIsNeverHitAndIgnoresChanges) {
    // Asks for an add-on as well, to show that a wall drops it: the child count stays 0.
    auto wall = ObjNum::create(-1, 1);
    ASSERT_TRUE(wall);
    wall->setPosition(200, 300);
    EXPECT_EQ(wall->getChildrenCount(), 0u);
    EXPECT_EQ(wall->getElementNode(), nullptr);
    // The point is the wall's own centre, so the miss cannot be a matter of distance.
    EXPECT_FALSE(wall->checkTouchIn(eng::Vec2(200, 300)));
    wall->setAddID(5);
    wall->setColorID(3);
    EXPECT_EQ(wall->numId, -1);
    EXPECT_EQ(wall->getChildrenCount(), 0u);
    EXPECT_EQ(wall->getDataNumValue(), 0);
}

// The square reaches 50 units each way from the tile's position: x = 266 still hits a tile at 216,
// x = 267 does not. ObjLine follows the same rule.
TEST_F(ObjNumTest, TouchSquareIsHundredUnitsWithEdgesIncluded) {
    auto tile = ObjNum::create(2);
    tile->setPosition(216, 736);
    struct {
        float dx, dy;
        bool hit;
    } cases[] = {
        {0, 0, true},   {50, 50, true},  {-50, -50, true}, {50, -50, true}, {51, 0, false},
        {0, 51, false}, {-51, 0, false}, {0, -51, false},  {51, 51, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(tile->checkTouchIn(eng::Vec2(216 + c.dx, 736 + c.dy)), c.hit);
    }
    auto line = ObjLine::create(2, 0);
    line->setPosition(216, 736);
    EXPECT_TRUE(line->checkTouchIn(eng::Vec2(266, 786)));
    EXPECT_FALSE(line->checkTouchIn(eng::Vec2(267, 736)));
}

// The id is the power of two at or below the value, so 15 gives 3 and 16 gives 4; anything below 1
// gives 0. The way back is 2 to the id: 11 gives 2048.
TEST_F(ObjNumTest, ValueScale) {
    struct {
        int v, id;
    } cases[] = {{-7, 0}, {0, 0}, {1, 0},  {2, 1},  {3, 1},  {4, 2},
                 {7, 2},  {8, 3}, {15, 3}, {16, 4}, {31, 4}, {2048, 11}};
    for (const auto& c : cases) EXPECT_EQ(ObjNum::getNumIdByDataValue(c.v), c.id) << c.v;
    EXPECT_EQ(ObjNum::create(1)->getDataNumValue(), 2);
    EXPECT_EQ(ObjNum::create(11)->getDataNumValue(), 2048);
    EXPECT_TRUE(ObjNum::create(0)->checkBlank());
    EXPECT_FALSE(ObjNum::create(1)->checkBlank());
}

TEST_F(ObjNumTest, TileLoadsThemeArtAndAddOns) {
    auto tile = ObjNum::create(3);
    ASSERT_NE(tile->getElementNode(), nullptr);
    ASSERT_NE(tile->getSpriteNum(), nullptr) << "theme_3/Node_element_ID_3.csb has no Sprite_Num";
    EXPECT_TRUE(tile->getSpriteNum()->isVisible());
    EXPECT_EQ(tile->getAddNode(), nullptr);

    auto coin = ObjNum::create(3, 1);
    ASSERT_NE(coin->getAddNode(), nullptr);
    // A coin sits off centre and above the element art, so the number stays readable beside it.
    EXPECT_EQ(coin->getAddNode()->getPosition(), eng::Vec2(30, 30));
    EXPECT_EQ(coin->getAddNode()->getLocalZOrder(), 1);
    EXPECT_TRUE(coin->getSpriteNum()->isVisible());
}

TEST_F(ObjNumTest, LetterTileShowsOnlyTheLetterEvenAfterAValueChange) {
    // Add id 1 is the coin and letters start at 2: 'A' is 65, less 63 gives 2, so B is 3.
    const int letterB = 'B' - 63;
    auto tile = ObjNum::create(2, letterB);
    ASSERT_NE(tile->getAddNode(), nullptr);
    ASSERT_NE(tile->getSpriteNum(), nullptr);
    EXPECT_EQ(tile->getAddNode()->getPosition(), eng::Vec2(0, 0));
    EXPECT_FALSE(tile->getSpriteNum()->isVisible());

    // A new value brings new element art with its own Sprite_Num, so the letter has to hide that
    // one too.
    tile->setColorID(4);
    tile->setAddID(letterB);
    EXPECT_EQ(tile->numId, 4);
    ASSERT_NE(tile->getElementNode(), nullptr);
    ASSERT_NE(tile->getSpriteNum(), nullptr);
    EXPECT_FALSE(tile->getSpriteNum()->isVisible());
    // One element art and one add-on art, nothing left over from before.
    EXPECT_EQ(tile->getChildrenCount(), 2u);

    // Losing the letter brings the number back.
    tile->setAddID(0);
    EXPECT_EQ(tile->getAddNode(), nullptr);
    EXPECT_EQ(tile->getChildrenCount(), 1u);
    EXPECT_TRUE(tile->getSpriteNum()->isVisible());
}

TEST_F(ObjNumTest, EmptyingACoinTileFliesExactlyOneCoin) {
    auto board = RecordingBoard::make();
    auto tile = ObjNum::create(2, 1);
    tile->setOwner(board.get());
    tile->setPosition(72, 880);
    tile->setCollectToBlank();
    tile->setCollectToBlank();  // already blank: nothing more
    EXPECT_EQ(board->coins, 1);
    EXPECT_EQ(board->lastKind, 0);
    EXPECT_EQ(board->lastAddId, 1);
    // The coin starts from the add-on, not from the tile's centre: 72 + 30 = 102 and 880 + 30 =
    // 910.
    EXPECT_EQ(board->lastStart, eng::Vec2(102, 910));
    EXPECT_TRUE(tile->checkBlank());
    EXPECT_EQ(tile->addId, 0);
    // Emptying hides the art but keeps the nodes, so both pointers are still valid here.
    EXPECT_FALSE(tile->getElementNode()->isVisible());
    EXPECT_FALSE(tile->getAddNode()->isVisible());
    EXPECT_EQ(board->pulses, 0);
    EXPECT_EQ(uiData::curWordGetCount, 0);
}

TEST_F(ObjNumTest, EmptyingALetterTileCountsExactlyOneLetter) {
    auto board = RecordingBoard::make();
    auto first = ObjNum::create(5, 'C' - 63);
    first->setOwner(board.get());
    first->setCollectToBlank();
    first->setCollectToBlank();
    // The second call finds a blank tile and adds nothing; a double count would finish the word
    // too early.
    EXPECT_EQ(uiData::curWordGetCount, 1);
    EXPECT_EQ(board->pulses, 1);
    EXPECT_EQ(board->questsOpened, 1);  // the first letter of a word opens the quest
    EXPECT_EQ(effects("sound/achieveOneAch.mp3"), 1);
    EXPECT_EQ(board->coins, 0);

    auto second = ObjNum::create(5, 'D' - 63);
    second->setOwner(board.get());
    second->setCollectToBlank();
    EXPECT_EQ(uiData::curWordGetCount, 2);
    EXPECT_EQ(board->questsOpened, 1);
    // Later letters play another sound than the first one, and do not open the quest.
    EXPECT_EQ(effects("soundapp/gettask.ogg"), 1);

    // Jumps to one letter short of a full word: 4 + 1 = 5 opens the quest again.
    uiData::curWordGetCount = 4;
    auto last = ObjNum::create(5, 'E' - 63);
    last->setOwner(board.get());
    last->setCollectToBlank();
    EXPECT_EQ(uiData::curWordGetCount, 5);
    EXPECT_EQ(board->questsOpened, 2);  // the word is complete
}

TEST_F(ObjNumTest, EmptyingABlankOrWallTileChangesNothing) {
    auto board = RecordingBoard::make();
    auto blank = ObjNum::create(0, 1);
    blank->setOwner(board.get());
    blank->setCollectToBlank();
    auto wall = ObjNum::create(-1);
    wall->setOwner(board.get());
    wall->setCollectToBlank();
    EXPECT_EQ(board->coins, 0);
    EXPECT_EQ(board->pulses, 0);
    EXPECT_EQ(uiData::curWordGetCount, 0);
    EXPECT_TRUE(audio->requests().empty());
    // The add-on id survives because a blank tile is left before anything is changed, unlike the
    // coin tile above, whose id drops to 0.
    EXPECT_EQ(blank->addId, 1);
}

// A tile shown off the board (a best tile, the tutorial's grid over a board)
// has no owner: emptying it reaches no board, not even the one running.
TEST_F(ObjNumTest, EmptyingATileWithoutOwnerReachesNoBoard) {
    auto running = RecordingBoard::make();
    // Proves that a running board could be reached, so the zero counts at the end mean something.
    ASSERT_EQ(LayerPairlink::getRunningBoard(), running.get());
    auto coin = ObjNum::create(2, 1);
    coin->setCollectToBlank();
    auto letter = ObjNum::create(2, 'A' - 63);
    letter->setCollectToBlank();
    EXPECT_TRUE(coin->checkBlank());
    EXPECT_TRUE(letter->checkBlank());
    // The letter still counts without an owner, since word progress is kept in uiData; the board
    // just isn't told.
    EXPECT_EQ(uiData::curWordGetCount, 1);
    EXPECT_EQ(running->coins + running->pulses + running->questsOpened, 0);
}

TEST_F(ObjNumTest, BlinkAndChainFlashPlayAndEnd) {
    auto scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    auto tile = ObjNum::create(3);
    scene->addChild(tile);

    tile->setBlinkAction();
    frames(10);  // 0.16 s fade to 150
    EXPECT_LT(tile->getElementNode()->getOpacity(), 255);
    frames(60);
    EXPECT_EQ(tile->getElementNode()->getOpacity(), 255);

    // Each join gets its own flash behind the tile, and each flash leaves after one play.
    tile->startTouchAction();
    tile->startTouchAction();
    int flashes = 0;
    // Filters by class because the element art is a child of the tile too.
    for (const auto& c : tile->getChildren())
        if (dynamic_cast<ObjNumTouchExp*>(c.get())) {
            ++flashes;
            EXPECT_EQ(c->getLocalZOrder(), -1);
        }
    EXPECT_EQ(flashes, 2);
    frames(14);  // the 12-frame flash has ended; it plays once although it loops
    EXPECT_FLOAT_EQ(tile->getElementNode()->getScale(), 1.0f);
    // The element art is what remains; both flashes have removed themselves.
    EXPECT_EQ(tile->getChildrenCount(), 1u);

    // A flash someone still holds after it left keeps a usable timeline.
    auto held = ObjNumTouchExp::create(3, 0);
    ASSERT_TRUE(held && held->timeline);
    tile->addChild(held, -1);
    frames(14);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_FALSE(held->timeline->hasLastFrameCallFunc());
}

TEST_F(ObjNumTest, RunningBoardPointerFollowsTheNewestBoard) {
    {
        auto a = RecordingBoard::make();
        EXPECT_EQ(LayerPairlink::getRunningBoard(), a.get());
        auto b = RecordingBoard::make();
        EXPECT_EQ(LayerPairlink::getRunningBoard(), b.get());
        // Destroying an older board must not clear the pointer, because it already belongs to b.
        // Clearing it without that check would leave a live board unreachable.
        a.reset();
        EXPECT_EQ(LayerPairlink::getRunningBoard(), b.get());
    }
    EXPECT_EQ(LayerPairlink::getRunningBoard(), nullptr);
}

}  // namespace
