/*
 * Runs a board of tiles that the player links by dragging, from dealing and chaining to merging,
 * falling and hints. A touch begins a chain, dragging extends it or steps it back, and cancelChain
 * clears it; startMergeGroup blanks the chained tiles, and DelayCheckDownLogic schedules the check
 * that lets others fall. All steps share mapNums, a grid of plain pointers to tiles that the node
 * tree keeps alive, so grid and tree must change together. The match rules work on number copies
 * of the grid rather than on the nodes.
 */
#include "game/board/ChainBoardLayer.h"

#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/board/ChainLink.h"
#include "game/board/ObjCollect.h"
#include "game/board/ObjLine.h"
#include "game/ui/ObjNum.h"

namespace {

// Tiles drop in from this far above their cells when a board is dealt.
constexpr float kDropInHeight = 300.0f;
constexpr float kDropInTime = 0.3f;
// The tags must differ, so that stopping a tile's move leaves a wave on it alone.
constexpr int kMoveTag = 0x4d4f5645;
constexpr int kWaveTag = 0x57415645;

}  // namespace

ChainBoardLayer::ChainBoardLayer(int startX, int startY) : mapStartX(startX), mapStartY(startY) {}

ChainBoardLayer::~ChainBoardLayer() = default;

// --- the grid

board::Grid ChainBoardLayer::gridState() const {
    // A snapshot: a cell without a tile reads as a wall, and changes to the copy do not reach the
    // tiles.
    board::Grid g;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const ObjNum* t = mapNums[r][c];
            g.value[r][c] = t ? t->numId : board::kWall;
            g.addon[r][c] = t ? t->addId : 0;
        }
    return g;
}

// Off the grid gives the same null as a cell without a tile, so neighbour lookups need only one
// test.
ObjNum* ChainBoardLayer::getCell(int row, int col) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return nullptr;
    return mapNums[row][col];
}

// Rows count downwards while y grows upwards, so row 2 lies two pitches below mapStartY. The start
// point is the centre of cell (0, 0), not its corner.
eng::Vec2 ChainBoardLayer::cellCenter(int row, int col) const {
    return eng::Vec2(static_cast<float>(mapStartX + kCellPitch * col),
                     static_cast<float>(mapStartY - kCellPitch * row));
}

// The cell should hold no tile yet: the pointer is overwritten, and a former tile would stay on
// the layer outside the grid.
void ChainBoardLayer::makeTile(int row, int col, int numId, int addId) {
    eng::RefPtr<ObjNum> tile = ObjNum::create(numId, addId);
    if (!tile) {
        eng::log("%s: tile %d could not be made at (%d, %d); a wall stands there", className(), numId, row,
                 col);
        tile = ObjNum::create(-1, 0);
    }
    tile->setPosition(cellCenter(row, col));
    tile->setRowColInMap(row, col);
    tile->setOwner(this);
    tileLayer()->addChild(tile, kZTile);
    mapNums[row][col] = tile.get();
}

// The order matters: cancelChain still walks the tiles, and onGridRemoving runs while they exist.
// Each pointer is cleared with its node so that none is left dangling.
void ChainBoardLayer::removeGridTiles() {
    cancelChain();
    onGridRemoving();
    for (auto& row : mapNums)
        for (ObjNum*& t : row) {
            if (t) t->removeFromParentAndCleanup(true);
            t = nullptr;
        }
}

void ChainBoardLayer::makeTouchPreview(const char* sceneFile, const char* where) {
    eng::RefPtr<ObjNum> preview = ObjNum::create(1, 0);
    preview->setScale(0.7f);
    preview->setVisible(false);
    eng::Node* holder = m_rootNode ? m_rootNode->findByName("Node_touch_num") : nullptr;
    if (!holder) {
        eng::log("%s: \"%s\" has no Node_touch_num; the preview tile sits on the %s", className(), sceneFile,
                 where);
        // Falling back to this layer means touchNum is set either way; only the preview's place
        // differs.
        holder = this;
    }
    holder->addChild(preview, kZTile);
    touchNum = preview.get();
}

// Lifts each tile above its cell, then moves it home. With markDowning, checkIsInDowning reports
// the board as busy until the tiles land.
void ChainBoardLayer::dropTilesIn(bool markDowning) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* t = mapNums[r][c];
            if (!t) continue;
            eng::Vec2 centre = cellCenter(r, c);
            t->setPosition(centre + eng::Vec2(0, kDropInHeight));
            moveTileTo(t, centre, kDropInTime, false, markDowning);
        }
}

// --- tile moves

void ChainBoardLayer::moveTileTo(ObjNum* tile, const eng::Vec2& to, float duration, bool ease,
                                 bool markDowning) {
    // A tile moved again mid-move: the new move owns the mark.
    if (tile->getActionByTag(kMoveTag)) {
        tile->stopActionByTag(kMoveTag);
        // A stopped sequence never reaches its closing callback, so the mark is cleared here;
        // otherwise an unmarked new move would leave the tile counted as falling.
        tile->inDowning = false;
    }
    if (markDowning) tile->inDowning = true;
    eng::RefPtr<eng::Action> move = eng::MoveTo::create(duration, to);
    if (ease) move = eng::EaseSineOut::create(move);
    eng::RefPtr<eng::Action> seq =
        eng::Sequence::create(move, eng::CallFunc::create([this, tile] { ElementMoveDownEnd(tile); }));
    // The tag sits on the whole sequence, so stopping it drops the move and its callback together.
    seq->setTag(kMoveTag);
    tile->runAction(seq);
}

void ChainBoardLayer::ElementMoveDownEnd(ObjNum* tile) {
    if (tile) tile->inDowning = false;
}

// Sees only moves started with markDowning; other moves do not hold the board up.
bool ChainBoardLayer::checkIsInDowning() const {
    for (const auto& row : mapNums)
        for (ObjNum* t : row)
            if (t && t->inDowning) return true;
    return false;
}

// Swaps two cells, both of which must hold a tile. For a fall from row 2 to row 4, the blank jumps
// to row 2 at once while the mover glides to row 4. The grid shows the final layout from the
// start, so further falls can be worked out before the animation ends.
void ChainBoardLayer::fallInto(int fromRow, int toRow, int col, float duration) {
    ObjNum* blank = mapNums[toRow][col];
    ObjNum* mover = mapNums[fromRow][col];
    mapNums[toRow][col] = mover;
    mover->setRowColInMap(toRow, col);
    mapNums[fromRow][col] = blank;
    blank->setPosition(cellCenter(fromRow, col));
    blank->setRowColInMap(fromRow, col);
    moveTileTo(mover, cellCenter(toRow, col), duration, true, true);
}

// --- the chain

bool ChainBoardLayer::beginChain(eng::Touch* touch) {
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* tile = mapNums[r][c];
            if (!tile || tile->checkBlank() || !tile->checkTouchIn(p)) continue;
            MusicHelper::shared()->playEffect(chainlink::linkSound(1).c_str());
            tile->startTouchAction();
            inLinking = true;
            // Remembered so that another finger's cancel does not end this chain.
            chainTouchId = touch->getId();
            if (touchNum) {
                touchNum->setColorID(tile->numId);
                touchNum->setVisible(true);
            }
            lineNums.clear();
            lineObjs.clear();
            chainlink::addLink(this, lineNums, lineObjs, tile, cellCenter(r, c), tile->numId, kZLine);
            curLineIndex = 0;
            return true;
        }
    return false;
}

void ChainBoardLayer::setCurTouchLineInfo(const eng::Vec2& point) {
    // After cancelChain the index is 0 but the list is empty, so this test makes a late call do
    // nothing.
    if (curLineIndex < 0 || curLineIndex >= static_cast<int>(lineObjs.size())) return;
    chainlink::pointLine(lineObjs[curLineIndex], point);
}

bool ChainBoardLayer::checkSameColorAndCanDis(ObjNum* tile) {
    return chainlink::extendOrBacktrack(lineNums, lineObjs, curLineIndex, tile);
}

// Needs a chain begun by beginChain, since an accepted tile reads lineNums.front(). One call can
// link several tiles if the point lies in more than one.
void ChainBoardLayer::extendChain(const eng::Vec2& p) {
    setCurTouchLineInfo(p);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* tile = mapNums[r][c];
            if (!tile || !tile->checkTouchIn(p)) continue;
            // Called for a tile under the finger even if the chain then refuses it.
            onChainTileReached();
            if (!checkSameColorAndCanDis(tile)) continue;
            tile->startTouchAction();
            // curLineIndex still names the previous line here, so that line is snapped from the
            // finger to the new tile's centre before the next one is added.
            setCurTouchLineInfo(cellCenter(r, c));
            chainlink::addLink(this, lineNums, lineObjs, tile, cellCenter(r, c), lineNums.front()->numId,
                               kZLine);
            int n = static_cast<int>(lineNums.size());
            MusicHelper::shared()->playEffect(chainlink::linkSound(n).c_str());
            curLineIndex = n - 1;
        }
    // Outside the loop, so the preview also follows when the chain changes without a new link.
    if (touchNum && !lineNums.empty())
        touchNum->setColorID(board::mergedValue(lineNums.front()->numId, static_cast<int>(lineNums.size())));
}

// Harmless without a chain, so it also serves as a plain reset. Lines leave the layer before their
// pointers are dropped; the chained tiles stay in the grid.
void ChainBoardLayer::cancelChain() {
    inLinking = false;
    chainTouchId = -1;
    if (touchNum) touchNum->setVisible(false);
    for (const auto& row : mapNums)
        for (ObjNum* t : row)
            if (t) t->clearInPressed();
    for (ObjLine* line : lineObjs) line->removeFromParentAndCleanup(true);
    lineObjs.clear();
    lineNums.clear();
    curLineIndex = 0;
}

void ChainBoardLayer::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    if (inLinking && touch->getId() == chainTouchId) cancelChain();
}

// --- merge and fall

void ChainBoardLayer::startMergeGroup(const std::vector<ObjNum*>& chain, int numId,
                                      const std::function<void()>& onPlaced,
                                      std::function<void()> onFirstStep) {
    // The chain must not be empty. The group is made from the tiles before they turn blank and
    // takes the last one's position. onPlaced runs within this call, onFirstStep only when the
    // action starts, and then the group shrinks to a fifth in 0.2 seconds and removes itself.
    ObjNum* last = chain.back();
    eng::RefPtr<ObjCollect> group = ObjCollect::create(numId, chain);
    group->setPosition(last->getPosition());
    for (ObjNum* t : chain) t->setCollectToBlank();
    addChild(group, kZMergeGroup);
    onPlaced();
    group->runAction(eng::Sequence::create(eng::CallFunc::create(std::move(onFirstStep)),
                                           eng::ScaleTo::create(0.2f, 0.2f), eng::RemoveSelf::create()));
}

void ChainBoardLayer::DelayCheckDownLogic(float delay) {
    // The serial tells pending checks apart, so one does not take another's place. The name's 20
    // characters, an int's longest 11 and the terminator make 32, which fits in 40.
    char key[40];
    std::snprintf(key, sizeof key, "DelayCheckDownLogic#%d", nextSerial());
    scheduleOnce([this](float) { checkDownAndCreateNewElements(); }, delay, key);
}

// --- hints and the end of moves

bool ChainBoardLayer::checkSearchHintIsGameOver() {
    // Refills the hint from hintCells; an empty one means no move is left.
    hintNums.clear();
    for (const board::Cell& c : hintCells()) hintNums.emplace_back(mapNums[c.row][c.col]);
    return hintNums.empty();
}

// hintNums holds the best group so far, so it must be emptied before a fresh search. True means
// this cell's group replaced it.
bool ChainBoardLayer::searchHint(int row, int col) {
    ObjNum* tile = getCell(row, col);
    if (!tile || row >= mapRows || col >= mapCols) return false;
    // Visited tiles (marked above 100) and walls (-1 as unsigned) are skipped, and so are blanks.
    if (static_cast<unsigned>(tile->numId) > static_cast<unsigned>(board::kVisitMark) || tile->numId == 0)
        return false;
    std::vector<ObjNum*> group;
    searchSameColor(row, col, tile->numId, group);
    // A group needs two tiles and must beat the current hint: against a hint of 3, another 3 is
    // refused and 4 wins, so the first of equal groups stays.
    if (group.size() < 2 || group.size() <= hintNums.size()) return false;
    hintNums.assign(group.begin(), group.end());
    return true;
}

void ChainBoardLayer::searchSameColor(int row, int col, int numId, std::vector<ObjNum*>& group) {
    // The marks live on the tiles between calls, as the search of one board leaves them.
    int v[kRows][kCols];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) v[r][c] = mapNums[r][c] ? mapNums[r][c]->numId : board::kWall;
    std::vector<board::Cell> cells;
    board::searchSameColor(v, mapRows, mapCols, row, col, numId, cells);
    for (const board::Cell& c : cells) {
        ObjNum* t = mapNums[c.row][c.col];
        // Copies the search's mark back to the tile, so a later searchHint starting at a member of
        // this group returns at once. Nothing here takes the marks off again.
        t->numId = v[c.row][c.col];
        group.push_back(t);
    }
}

float ChainBoardLayer::playNoMoreMoveWave() {
    // Dropped first, so that no chain line or pressed tile stays up during the wave.
    cancelChain();
    return chainlink::playEndWave(mapNums, kWaveTag);
}
