// The board screen's life: construction per mode, building the screen from its
// scene file, the HUD and its buttons, dealing or restoring a board, new games,
// saving the board, themes and the per-frame update.
#include "game/board/LayerPairlink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/actions/Action.h"
#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/LayerGSkillTouch.h"
#include "game/board/ObjLine.h"
#include "game/board/model/BoardMode.h"
#include "game/board/model/BoardModel.h"
#include "game/data/Tools.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/host/JniMethods.h"
#include "game/ui/ObjNum.h"
#include "game/ui/uiTools.h"

LayerPairlink* LayerPairlink::s_runningBoard = nullptr;

namespace {

const char* const kSceneFile = "Scene_pairlink.csb";
// Tiles drop in for this long when a board is dealt.
constexpr float kDropInTime = 0.3f;
int modeSlot() {
    int m = uiData::curModeID;
    if (m >= 0 && m < uiData::MODE_SLOTS) return m;
    eng::log("LayerPairlink: mode id %d out of range; the board uses mode 0's slots", m);
    return 0;
}

using board::isMoveLimited;
using board::isTimed;

void setLabel(eng::ui::TextAtlas* label, LayerPairlink::HudValue& shown, const char* fmt, int a, int b = 0) {
    if (!label || (shown.a == a && shown.b == b)) return;
    shown.a = a;
    shown.b = b;
    char text[32];
    std::snprintf(text, sizeof text, fmt, a, b);
    // A number too long for the label's room is shortened (12.3K); the label draws
    // what still is too wide smaller.
    if (std::strlen(text) > label->capacity(uiTools::kMinLabelScale)) {
        if (std::strcmp(fmt, "%d") == 0) return uiTools::setNumberLabel(label, a);
        if (std::strcmp(fmt, "%d/%d") == 0) return uiTools::setRatioLabel(label, a, b);
    }
    label->setString(text);
}

// Clips its children to its content box; placed at the board's origin, so its
// children use the board's coordinates.
class FieldClip : public eng::Node {
public:
    bool clipsChildren() const override { return true; }
    const char* className() const override { return "FieldClip"; }
};

// Room above the top row for a tile's touch pulse, which grows it a little.
constexpr float kClipMargin = 12.0f;

template <class T>
T* findAs(eng::Node* root, const char* name) {
    if (!root) return nullptr;
    eng::Node* n = root->findByName(name);
    T* t = dynamic_cast<T*>(n);
    if (!t) eng::log("LayerPairlink: \"%s\" has no %s; that part of the HUD stays blank", kSceneFile, name);
    return t;
}

}  // namespace

LayerPairlink::LayerPairlink()
    : ChainBoardLayer(board::modeRule(uiData::curModeID).startX, board::modeRule(uiData::curModeID).startY),
      game(uiData::curModeID, storeOf(this), rulesRandom, board::Payout::Reported) {
    s_runningBoard = this;
    uiRms::setBeforeSave(&LayerPairlink::keepSavedBoardCurrent);
    if (uiData::mobile_NeedUpUI) mapStartY += uiData::mobileOffY / 2;
    resetLimits();
    gameBestNumId = 1;
    shownTaskCount = uiData::getTaskCurCount(uiData::curTaskID);
    shownCoin = uiData::curCoin;
    shownScore = uiData::curScore;
    shownHighScore = uiData::highScore;
}

LayerPairlink::~LayerPairlink() {
    // A new board is made before the old scene is released: keep the newer one.
    if (s_runningBoard == this) s_runningBoard = nullptr;
}

eng::RefPtr<LayerPairlink> LayerPairlink::create() {
    eng::RefPtr<LayerPairlink> board(new LayerPairlink());
    if (!board->init()) return nullptr;
    return board;
}

eng::RefPtr<eng::Scene> LayerPairlink::createScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (eng::RefPtr<LayerPairlink> board = create()) scene->addChild(board);
    return scene;
}

bool LayerPairlink::isWallCell(int mode, int row, int col) { return board::isWallCell(mode, row, col); }

void LayerPairlink::resetLimits() {
    const board::BoardMode& rule = board::modeRule(uiData::curModeID);
    if (rule.moves > 0) leftMoves = rule.moves;
    if (rule.seconds > 0) leftTime = static_cast<float>(rule.seconds);
}

eng::Node* LayerPairlink::tileLayer() {
    if (!fieldClip) {
        fieldClip = eng::RefPtr<eng::Node>(new FieldClip());
        int mode = uiData::curModeID;
        int topRow = board::modeRule(mode).firstRow;
        // NOLINTNEXTLINE(bugprone-integer-division): the layout moves by whole units
        float top = static_cast<float>(mapStartY - kCellPitch * topRow + kCellPitch / 2) + kClipMargin;
        float right = static_cast<float>(mapStartX + kCellPitch * kCols);
        fieldClip->setContentSize(eng::Size(right, top));
        addChild(fieldClip, kZTile);
    }
    return fieldClip.get();
}

eng::ui::Button* LayerPairlink::getButton(int i) const {
    if (i < 0 || i >= static_cast<int>(mapButtons.size())) return nullptr;
    return mapButtons[i].get();
}

bool LayerPairlink::init() {
    if (!LayerBase::init()) return false;
    if (!eng::SceneFile::isLoadable(kSceneFile))
        eng::log("LayerPairlink: \"%s\" did not load; the board plays without its HUD", kSceneFile);
    m_rootNode = eng::SceneFile::createNode(kSceneFile);
    addChild(m_rootNode);
    m_rootNode->setPositionY(m_rootNode->getPositionY() + static_cast<float>(raiseOffset()));
    findHud();
    loadMapBg();
    loadThemeBgRes();
    updateShowData();
    scheduleUpdate();
    ShowStartRequest();
    JniMethods::trackEvent("Level_Start");
    return true;
}

void LayerPairlink::findHud() {
    eng::Node* root = m_rootNode.get();
    mapButtons.clear();
    for (int i = 0; i < kButtonCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Button_%d", i);
        eng::ui::Button* bt = findAs<eng::ui::Button>(root, name);
        mapButtons.emplace_back(bt);
        if (!bt) continue;
        bt->addTouchEventListener(
            [this](eng::Ref* sender, TouchEventType type) { menuItemsCallback(sender, type); });
        bt->setPressedActionEnabled(true);
        if (i >= 2 && i <= 4) {
            toolVideoIcons[i - 2] = bt->findByName("Sprite_video");
            toolPriceLabels[i - 2] = bt->findByName("AtlasLabel_num");
        }
    }
    themeBg = root->findByName("Sprite_Theme_bg");
    labelScore = findAs<eng::ui::TextAtlas>(root, "AtlasLabel_curscore");
    labelHighScore = findAs<eng::ui::TextAtlas>(root, "AtlasLabel_highScore");
    labelCoin = findAs<eng::ui::TextAtlas>(root, "AtlasLabel_coin");
    auto childLabel = [](eng::Node* parent) -> eng::ui::TextAtlas* {
        return parent ? findAs<eng::ui::TextAtlas>(parent, "AtlasLabel_num") : nullptr;
    };
    labelTask = childLabel(getButton(5));
    labelUndo = childLabel(getButton(6));
    labelWord = childLabel(getButton(7));
    int mode = uiData::curModeID;
    eng::Node* moveNode = root->findByName("Node_Mode_MoveStep");
    eng::Node* timeNode = root->findByName("Node_Mode_Time");
    labelMoves = childLabel(moveNode);
    labelTime = childLabel(timeNode);
    if (moveNode) moveNode->setVisible(isMoveLimited(mode));
    if (timeNode) timeNode->setVisible(isTimed(mode));
}

// --- dealing and rebuilding the grid

void LayerPairlink::onGridRemoving() { pendingMerges.clear(); }

void LayerPairlink::dealNewGrid() {
    if (!game.deal())
        eng::log("LayerPairlink: no deal of mode %d had a move; the last one stays", uiData::curModeID);
    makeTilesFromRules();
}

void LayerPairlink::makeTilesFromRules() {
    const board::Grid& g = game.grid();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) makeTile(r, c, g.value[r][c], g.addon[r][c]);
}

bool LayerPairlink::tilesMatchRules() const {
    const board::Grid& g = game.grid();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const ObjNum* t = mapNums[r][c];
            int v = t ? t->numId : board::kWall, a = t ? t->addId : 0;
            if (v == g.value[r][c] && a == g.addon[r][c]) continue;
            // A value the tile art cannot show stands as a wall tile.
            if (v == board::kWall && t && g.value[r][c] > 0) continue;
            return false;
        }
    return true;
}

void LayerPairlink::releaseLetterFlags() {
    int next = uiData::curWordGetCount;
    if (uiData::CheckWordComplete() || next < 0) return;
    // The saved mode-0 board is an older copy of the running one while mode 0 is played.
    // Letters ride only on the classic board.
    constexpr int kLetterMode = board::kClassicMode;
    bool running = uiData::curModeID == kLetterMode;
    bool saved = !running && uiData::IsSaveMapInfo[kLetterMode];
    for (int i = next; i < uiData::WORD_LEN; ++i) {
        if (!uiData::wordCharAppear[i]) continue;
        int letter = uiData::getWordLetterAddId(i);
        bool onBoard = running && game.carries(letter);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                if (saved && uiData::mapSaveInfo[kLetterMode][r][c][0] > 0 &&
                    uiData::mapSaveInfo[kLetterMode][r][c][1] == letter)
                    onBoard = true;
            }
        if (!onBoard) uiData::wordCharAppear[i] = false;
    }
}

void LayerPairlink::buildGridFromSave(const int (&cells)[kRows][kCols][3], bool dropLetters,
                                      const char* what) {
    int mode = uiData::curModeID;
    int repaired = game.restore(cells, dropLetters);
    makeTilesFromRules();
    if (repaired)
        eng::log("LayerPairlink: %s of mode %d had %d damaged cells; they got fresh tiles", what, mode,
                 repaired);
}

void LayerPairlink::writeGrid(int (&cells)[kRows][kCols][3]) const { board::writeSaved(game.grid(), cells); }

void LayerPairlink::settleDealtGrid() { checkEndAfterGridChange(); }

void LayerPairlink::checkEndAfterGridChange() {
    hintNums.clear();
    if (checkSearchHintIsGameOver()) endGame();
}

void LayerPairlink::loadMapBg() {
    makeTouchPreview(kSceneFile, "board");
    removeGridTiles();
    int mode = modeSlot();
    if (uiData::IsSaveMapInfo[mode]) {
        forgetUndoWithoutBooks();
        buildGridFromSave(uiData::mapSaveInfo[mode], false, "the saved board");
        restoreScoreAndLimits(mode);
        // The tiles on a continued board were reached in its game; the fail screen shows the best.
        gameBestNumId = std::max(gameBestNumId, game.highestValue());
    } else {
        forgetLastGame();
        dealNewGrid();
        releaseLetterFlags();
    }
    ActDownMapStartIn(false);
    settleDealtGrid();
}

void LayerPairlink::ActDownMapStartIn(bool showRequest) {
    // The drop does not mark tiles in motion: a chain may start while they land.
    dropTilesIn(false);
    if (showRequest) scheduleOnce([this](float) { ShowStartRequest(); }, kDropInTime, "ShowStartRequest");
}

void LayerPairlink::ShowStartRequest() {
    int mode = modeSlot();
    if (uiData::IsSaveMapInfo[mode])
        boardroutes::openContinue(this);
    else if (board::modeRule(mode).tutorial)
        boardroutes::openTeach(this);
}

void LayerPairlink::forgetLastGame() {
    // A board that is not continued is a new game, also when the screen opens on
    // one: a game that ended (fail or win, then home) leaves its score, its undo
    // snapshots and the flag of the letter that was on its board in the store.
    uiData::undoNum[modeSlot()] = 0;
    uiData::curScore = 0;
    shownScore = 0;
    // The letter flags are released once the fresh grid is dealt (releaseLetterFlags).
}

void LayerPairlink::loadNewGameMapData() {
    int mode = modeSlot();
    timeRunning = false;
    resetLimits();
    inToolUse = false;
    toolByVideo = false;
    if (skillTouchLayer) {
        skillTouchLayer->removeFromParentAndCleanup(true);
        skillTouchLayer = nullptr;
    }
    isGameOver = false;
    endSequenceStarted = false;
    endRecorded = false;
    unschedule("showLayerFail");
    uiData::IsSaveMapInfo[mode] = false;
    forgetLastGame();
    gameBestNumId = 0;
    removeGridTiles();
    dealNewGrid();
    releaseLetterFlags();
    ActDownMapStartIn(false);
    // Unlike the first deal, a fresh board was never checked for a move; a dead
    // deal (possible on the small fields) would otherwise sit there.
    settleDealtGrid();
}

void LayerPairlink::saveMapDataInfo() {
    int mode = modeSlot();
    writeGrid(uiData::mapSaveInfo[mode]);
    uiData::saveScore[mode] = uiData::curScore;
    uiData::saveLeftMoves[mode] = isMoveLimited(mode) ? leftMoves : 0;
    // 0 stands for the full allowance, so a last fraction of a second is kept as 1 ms.
    int ms = 0;
    if (isTimed(mode) && leftTime > 0) ms = std::max(1, static_cast<int>(std::lround(leftTime * 1000.0)));
    uiData::saveLeftTimeMs[mode] = ms;
}

void LayerPairlink::keepForResume() {
    int mode = modeSlot();
    // A merged tile still waiting for its animation belongs to the board being kept, and so
    // does the fall that is due (the one scheduled then finds nothing left to move).
    flushPendingMerges();
    if (game.waitingForFall()) checkDownAndCreateNewElements();
    if (isGameOver) {
        uiData::IsSaveMapInfo[mode] = false;
        return;
    }
    saveMapDataInfo();
    uiData::IsSaveMapInfo[mode] = true;
}

void LayerPairlink::keepSavedBoardCurrent() {
    if (LayerPairlink* board = s_runningBoard; board && board->isRunning()) board->refreshKeptBoard();
}

void LayerPairlink::refreshKeptBoard() {
    int mode = uiData::curModeID;
    // A board nobody kept stays unkept: a kill then deals a fresh game, which earns nothing twice.
    if (mode >= 0 && mode < uiData::MODE_SLOTS && uiData::IsSaveMapInfo[mode]) keepForResume();
}

void LayerPairlink::restoreScoreAndLimits(int mode) {
    uiData::curScore = uiData::saveScore[mode];
    shownScore = uiData::curScore;
    int moves = uiData::saveLeftMoves[mode];
    if (isMoveLimited(mode) && moves > 0) leftMoves = std::min(moves, leftMoves);
    float secs = static_cast<float>(uiData::saveLeftTimeMs[mode]) / 1000.0f;
    if (isTimed(mode) && secs > 0) leftTime = std::min(secs, leftTime);
}

void LayerPairlink::ReloadThemeAllRes() {
    loadThemeBgRes();
    removeGridTiles();
    buildGridFromSave(uiData::mapSaveInfo[modeSlot()], false, "the board kept for the theme change");
    ActDownMapStartIn(false);
    // The tiles are new objects: the hint must name them, not the removed ones.
    checkEndAfterGridChange();
}

void LayerPairlink::loadThemeBgRes() {
    char file[48];
    std::snprintf(file, sizeof file, "theme_shop/theme_bg_%d.png", uiData::curThemeID);
    auto* bg = dynamic_cast<eng::Sprite*>(themeBg);
    if (!bg) {
        eng::log("LayerPairlink: no Sprite_Theme_bg picture; theme background %s not shown", file);
        return;
    }
    if (!bg->setTexture(std::string(file)))
        eng::log("LayerPairlink: theme background %s missing; old one kept", file);
}

// --- per frame and the HUD

bool LayerPairlink::boardCovered() const {
    for (const auto& k : getChildren())
        if (k->getLocalZOrder() >= kDialogZOrder && k.get() != skillTouchLayer.get() &&
            dynamic_cast<LayerBase*>(k.get()))
            return true;
    return false;
}

void LayerPairlink::onDialogOpened() {
    timeRunning = false;
    // The finger's release now belongs to the dialog: a cancelled touch merges nothing.
    if (inLinking) cancelChain();
}

void LayerPairlink::update(float dt) {
    int mode = uiData::curModeID;
    // Dialogs the board did not open itself (an ad step, a dialog's own dialog) stop it too.
    bool covered = boardCovered();
    if (covered) onDialogOpened();
    if (board::runClock(mode, leftTime, timeRunning ? dt : 0.0f) && !isGameOver) endGame();
    updateShowData();
    // No hint for a board the player cannot touch: the count starts over when it is uncovered.
    int count = covered ? (idleFrames = 0) : idleFrames++;
    if (count > kHintFrames - 2) {
        idleFrames = 0;
        MusicHelper::shared()->playEffect("soundapp/wait_hint.mp3");
        for (auto& t : hintNums) t->setBlinkAction();
    }
    if (toolVideoAsked && (toolVideoWaited += dt) >= kToolVideoWaitS) {
        eng::log("LayerPairlink: no answer to the tool video in %.0f s; the tools may ask again",
                 kToolVideoWaitS);
        toolVideoAsked = false;
    }
    // A tool answered while a dialog covers the board (the resume prompt of the next board, the
    // pause) waits for it to close: its overlay would open above the dialog, on a board not chosen.
    if (!covered) onRewardAdResultLogic();
    if (!mismatchSaid && !tilesMatchRules()) {
        mismatchSaid = true;
        eng::log("LayerPairlink: the tiles no longer show the board's rules (said once)");
    }
}

void LayerPairlink::pulse(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f)));
}

void LayerPairlink::updateShowData() {
    bool priced = uiData::curCoin > kToolPrice;
    for (int i = 0; i < 3; ++i) {
        if (toolPriceLabels[i]) toolPriceLabels[i]->setVisible(priced);
        if (toolVideoIcons[i]) toolVideoIcons[i]->setVisible(!priced);
    }
    struct Shown {
        int value;
        int* shown;
        eng::ui::TextAtlas* label;
        HudValue* hud;
    } values[] = {{uiData::curCoin, &shownCoin, labelCoin, &hudCoin},
                  {uiData::curScore, &shownScore, labelScore, &hudScore},
                  {uiData::highScore, &shownHighScore, labelHighScore, &hudHighScore}};
    for (auto& v : values) {
        if (v.value != *v.shown) {
            *v.shown = v.value;
            pulse(v.label);
        }
        setLabel(v.label, *v.hud, "%d", v.value);
    }
    int taskId = uiData::curTaskID;
    int taskCount = uiData::getTaskCurCount(taskId);
    if (taskCount != shownTaskCount) {
        shownTaskCount = taskCount;
        if (uiData::CheckTaskComplete()) {
            MusicHelper::shared()->playEffect("sound/achieveOneAch.mp3");
            boardroutes::openTask(this);
        } else {
            MusicHelper::shared()->playEffect("soundapp/gettask.ogg");
            pulse(getButton(5));
        }
    }
    setLabel(labelTask, hudTask, "%d/%d", taskCount, uiData::getTaskMaxCount(taskId));
    setLabel(labelUndo, hudUndo, "%d", uiData::undoNum[modeSlot()]);
    setLabel(labelWord, hudWord, "%d/%d", uiData::curWordGetCount, uiData::WORD_LEN);
    setLabel(labelMoves, hudMoves, "%d", leftMoves);
    int s = static_cast<int>(leftTime);
    // Minutes and seconds with a colon ("01.08" read as a decimal).
    setLabel(labelTime, hudTime, "%02d:%02d", s / 60, s % 60);
}

void LayerPairlink::menuCloseCallback(eng::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) MusicHelper::shared()->playEffect("sound/click.mp3");
}

void LayerPairlink::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("sound/click.mp3");
        return;
    }
    if (type != TouchEventType::ENDED) return;
    int index = -1;
    for (int i = 0; i < static_cast<int>(mapButtons.size()); ++i)
        if (mapButtons[i] && mapButtons[i].get() == sender) index = i;
    // From the end of a game until a new board is dealt, pause, the tools and undo do nothing.
    bool lockedWhenOver = index == 0 || (index >= 2 && index <= 4) || index == 6;
    if (isGameOver && lockedWhenOver) {
        eng::log("LayerPairlink: button %d pressed after the game ended; ignored", index);
        return;
    }
    switch (index) {
        case 0:
            timeRunning = false;
            if (boardroutes::remoteChance(4))
                boardroutes::showAdLoading(this, false, [this] { showLayerPause(); });
            else
                showLayerPause();
            break;
        case 1:
            timeRunning = false;
            boardroutes::openCoinVideo(this);
            break;
        case 2:
        case 3:
            timeRunning = false;
            pressTool(index - 2, getButton(index));
            break;
        case 4:
            pressTool(2, getButton(index));
            break;
        case 5:
            timeRunning = false;
            boardroutes::openTask(this);
            JniMethods::trackEvent("Show_Layer_Task");
            break;
        case 6:
            btUndoReloadMapData();
            JniMethods::trackEvent("Skill_Undo");
            break;
        case 7:
            timeRunning = false;
            boardroutes::openWordQuest(this);
            JniMethods::trackEvent("Show_Layer_Word");
            break;
        default:
            eng::log("LayerPairlink: a press from a button that is not on the HUD; ignored");
            break;
    }
}

void LayerPairlink::showLayerPause() { boardroutes::openPause(this); }

void LayerPairlink::showLayerWordQuest() { boardroutes::openWordQuest(this); }

void LayerPairlink::ShowLayerWordQuestBtAction() { pulse(getButton(7)); }

void LayerPairlink::setCellForTest(int row, int col, int numId, int addId) {
    if (!getCell(row, col) && (row < 0 || row >= kRows || col < 0 || col >= kCols)) {
        eng::log("LayerPairlink: no cell (%d, %d) on the board; nothing set", row, col);
        return;
    }
    cancelChain();
    if (ObjNum* old = mapNums[row][col]) old->removeFromParentAndCleanup(true);
    mapNums[row][col] = nullptr;
    makeTile(row, col, numId, addId);
    const ObjNum* made = mapNums[row][col];
    game.setCell(row, col, made->numId, made->addId);
    hintNums.clear();
}
