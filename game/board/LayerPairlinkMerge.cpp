// What a released chain does: the merge and its score, best values, tasks,
// praise and rate prompt; placing the merged tile; the column-wise fall and
// refill; the coin flight; the hint search; and the end of the game.
#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/board/BoardRoutes.h"
#include "game/board/ChainLink.h"
#include "game/board/LayerPairlink.h"
#include "game/board/ObjCollect.h"
#include "game/board/model/BoardMode.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/host/JniMethods.h"
#include "game/ui/ObjNum.h"

namespace {

const eng::Vec2 TASK_DEST_POS[] = {eng::Vec2(430, 1200)};

// A value id w stands for the tile 2^w, so id 3 reports as 8 and id 10 as 1K. A new higher id
// needs its own case here, or it falls to the default.
const char* connectNumName(int w) {
    switch (w) {
        case 3:
            return "Connect_Num_8";
        case 4:
            return "Connect_Num_16";
        case 5:
            return "Connect_Num_32";
        case 6:
            return "Connect_Num_64";
        case 7:
            return "Connect_Num_128";
        case 8:
            return "Connect_Num_256";
        case 9:
            return "Connect_Num_512";
        case 10:
            return "Connect_Num_1K";
        case 11:
            return "Connect_Num_2K";
        case 12:
            return "Connect_Num_4K";
        default:
            return "";
    }
}

}  // namespace

void LayerPairlink::collectSameToNewElement(const std::vector<ObjNum*>& chain) {
    if (chain.size() < 2) return;
    std::vector<board::Cell> cells;
    cells.reserve(chain.size());
    for (const ObjNum* t : chain) cells.push_back({t->mapRow, t->mapCol});
    prepareUndo();
    board::MoveResult merge;
    if (!game.beginMerge(cells, merge)) {
        eng::log("LayerPairlink: the rules take no merge of this chain of %zu tiles; nothing merged",
                 chain.size());
        return;
    }
    int n = merge.length;
    int w = merge.newValue;
    int row = merge.at.row, col = merge.at.col;
    int serial = nextSerial();
    startMergeGroup(
        chain, w,
        [&] {
            pendingMerges.push_back({serial, w, row, col});
        },
        [this, serial] { applyPendingMerge(serial); });

    boardroutes::addPraise(this, praiseLevel(n),
                           // NOLINTNEXTLINE(bugprone-integer-division): the layout moves by whole units
                           eng::Vec2(360.0f, 950.0f + static_cast<float>(uiData::mobileOffY / 2)));

    if (w == 7) ShowLayerRate();
}

// Reached from the merge group's action and from flushPendingMerges, whichever comes first. The
// entry is copied and erased before the tile is made, so one serial places one tile.
void LayerPairlink::applyPendingMerge(int serial) {
    for (size_t i = 0; i < pendingMerges.size(); ++i)
        if (pendingMerges[i].serial == serial) {
            PendingMerge m = pendingMerges[i];
            pendingMerges.erase(pendingMerges.begin() + static_cast<long>(i));
            createNewToolElement(m.numId, m.row, m.col);
            return;
        }
}

// The fall must find every merged tile in place, also when a long frame brings
// the fall before the merge group's first step.
void LayerPairlink::flushPendingMerges() {
    while (!pendingMerges.empty()) applyPendingMerge(pendingMerges.front().serial);
}

void LayerPairlink::createNewToolElement(int numId, int row, int col) {
    if (!getCell(row, col)) {
        eng::log("LayerPairlink: merged tile for cell (%d, %d) outside the board; dropped", row, col);
        return;
    }
    int w = numId;
    board::MoveResult placed;
    game.placeMerged(w, {row, col}, placed);
    if (placed.newGameBest) {
        JniMethods::trackEvent("Connect_Num", connectNumName(w));
        MusicHelper::shared()->playEffect(w < 5 ? "soundapp/tool_create.mp3" : "sound/achieveOneAch.mp3");
    } else {
        MusicHelper::shared()->playEffect("soundapp/tool_create.mp3");
    }

    ObjNum* old = mapNums[row][col];
    if (!old->checkBlank())
        eng::log("LayerPairlink: merged tile lands on cell (%d, %d) holding %d instead of a blank", row, col,
                 old->numId);
    old->removeFromParentAndCleanup(true);
    mapNums[row][col] = nullptr;
    makeTile(row, col, w, 0);

    if (placed.gameOver) endGame();
}

void LayerPairlink::checkDownAndCreateNewElements() {
    flushPendingMerges();
    for (const board::FallStep& step : game.fall()) {
        int r = step.toRow, c = step.col;
        if (!step.spawn) {
            fallInto(step.fromRow, r, c, 0.3f + 0.05f * static_cast<float>(r - step.fromRow));
            continue;
        }
        int s = step.above;
        ObjNum* blank = mapNums[r][c];
        blank->removeFromParentAndCleanup(true);
        mapNums[r][c] = nullptr;
        makeTile(r, c, step.value, step.addon);
        ObjNum* fresh = mapNums[r][c];
        fresh->setPosition(static_cast<float>(mapStartX + kCellPitch * c),
                           static_cast<float>(mapStartY + kCellPitch * (s + 1)));
        moveTileTo(fresh, cellCenter(r, c), 0.3f + 0.05f * static_cast<float>(r + s + 2), true, true);
    }
    hintNums.clear();
    if (checkSearchHintIsGameOver()) endGame();
}

void LayerPairlink::collectCoinToTask(int, int addId, const eng::Vec2& start) {
    (void)addId;
    eng::RefPtr<eng::Node> coin = boardroutes::makeCoinFlight();
    coin->setPosition(start);
    coin->setScale(1.2f);
    addChild(coin, kZCoinFlight);
    coinFlights.push_back({game.currentStep(), coin});
    eng::Node* flying = coin.get();
    coin->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.25f), eng::MoveTo::create(0.5f, TASK_DEST_POS[0]),
        eng::CallFunc::create([this, flying] { landCoin(flying); }), eng::RemoveSelf::create()));
}

void LayerPairlink::landCoin(eng::Node* coin) {
    for (size_t i = 0; i < coinFlights.size(); ++i)
        if (coinFlights[i].coin.get() == coin) {
            int step = coinFlights[i].step;
            coinFlights.erase(coinFlights.begin() + static_cast<long>(i));
            coinArrived(step);
            return;
        }
}

int LayerPairlink::payCoinsInFlight() {
    std::vector<CoinFlight> flights;
    flights.swap(coinFlights);
    for (const CoinFlight& f : flights) {
        f.coin->removeFromParentAndCleanup(true);
        // Booked like a landed coin, so an undo of its step still takes it back.
        game.payCoin(f.step);
    }
    return static_cast<int>(flights.size());
}

void LayerPairlink::decTaskData(int) { coinArrived(0); }

void LayerPairlink::coinArrived(int step) {
    game.payCoin(step);
    MusicHelper::shared()->playEffect("soundapp/gettask.ogg");
}

void LayerPairlink::ShowLayerRate() {
    if (uiData::firstRate) return;
    // The flag is set and saved before the dialog opens, so the prompt comes once however it is
    // answered.
    uiData::firstRate = true;
    if (!uiRms::writeRMS()) eng::log("LayerPairlink: the rate flag was not saved; the prompt may come again");
    boardroutes::openRate(this);
}

// --- hints and the end of the game

void LayerPairlink::endGame() {
    isGameOver = true;
    if (endSequenceStarted) return;
    endSequenceStarted = true;
    if (skillTouchLayer) {
        // A target tapped now would change a finished board.
        eng::log("LayerPairlink: the game ended with tool %d waiting for a target; it is closed",
                 curToolType);
        skillTouchLayer->removeFromParentAndCleanup(true);
        skillTouchLayer = nullptr;
        inToolUse = false;
        toolByVideo = false;
    }
    startNoMoreMoveAction();
}

void LayerPairlink::startNoMoreMoveAction() {
    float wave = playNoMoreMoveWave();
    // The key must match the one onExit unschedules.
    scheduleOnce([this](float) { showLayerFail(); }, wave, "showLayerFail");
}

void LayerPairlink::showLayerFail() {
    // endRecorded is shared with onExit, so a game is counted by one of the two and not by both.
    if (endRecorded) return;
    endRecorded = true;
    uiData::playGameCount = uiData::saturatedAdd(uiData::playGameCount, 1);
    // The game is over: a board saved earlier on its way (pause, home) must not be
    // offered for continuing when the app is closed on the fail screen.
    int mode = uiData::curModeID;
    if (mode >= 0 && mode < uiData::MODE_SLOTS) uiData::IsSaveMapInfo[mode] = false;
    if (!uiRms::writeRMS()) eng::log("LayerPairlink: the finished game was not saved");
    // The first finished game goes straight to the fail screen, without the ad step.
    if (uiData::playGameCount <= 1)
        gotoFailScene();
    else
        ShowFailFullAdPreAni();
}

void LayerPairlink::onExit() {
    // Coins still in the air would never land: they are paid now. The route that
    // left (pause or fail, then home) saved before this, so they are saved here.
    bool paid = payCoinsInFlight() > 0;
    // Leaving during the end wave (a pause dialog opened just before the end): the
    // game still counts and its board is not offered for continuing.
    if (isGameOver && !endRecorded) {
        endRecorded = true;
        unschedule("showLayerFail");
        uiData::playGameCount = uiData::saturatedAdd(uiData::playGameCount, 1);
        int mode = uiData::curModeID;
        if (mode >= 0 && mode < uiData::MODE_SLOTS) uiData::IsSaveMapInfo[mode] = false;
        if (!uiRms::writeRMS()) eng::log("LayerPairlink: the finished game was not saved");
    } else {
        // Not every way out keeps the board (the win dialog's home does not): one kept for
        // resuming earlier is kept as it stands, or the next save would write the older one
        // beside what was earned since.
        refreshKeptBoard();
        if (paid && !uiRms::writeRMS())
            eng::log("LayerPairlink: the coins paid on leaving the board were not saved");
    }
    ChainBoardLayer::onExit();
}

void LayerPairlink::ShowFailFullAdPreAni() {
    JniMethods::closeBannerAd();
    auto next = [this] { gotoFailScene(); };
    // Both routes get the same continuation; showAdLoading is used only when the first call
    // returns false.
    if (!boardroutes::checkShowCpiFullAdLoading(this, next, 7)) boardroutes::showAdLoading(this, true, next);
}

void LayerPairlink::gotoFailScene() { boardroutes::openFail(this, gameBestNumId); }
