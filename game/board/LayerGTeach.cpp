#include "game/board/LayerGTeach.h"

#include <cstdio>
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/audio/MusicHelper.h"
#include "game/board/ChainLink.h"
#include "game/board/ObjCollect.h"
#include "game/board/ObjEffect.h"
#include "game/board/ObjLine.h"
#include "game/board/ObjNum.h"
#include "game/data/uiData.h"
#include "game/screens/DialogKit.h"
#include "game/screens/uiTools.h"

namespace {

constexpr float kDropInHeight = 300.0f;
constexpr float kDropInTime = 0.3f;
constexpr float kCaptionFade = 0.5f;
constexpr int kMoveTag = 0x4d4f5645;
constexpr int kWaveTag = 0x57415645;
constexpr const char* kSceneFile = "Scene_G_Teach.csb";

}  // namespace

// clang-format off
const int LayerGTeach::MAP_TEACH_INDEX_0[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1}};
const int LayerGTeach::MAP_TEACH_INDEX_1[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1, -1,  2, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1}};
const int LayerGTeach::MAP_TEACH_INDEX_2[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1,  1,  1,  1, -1},
    {-1,  1,  1,  1, -1},
    {-1,  1,  1,  1, -1},
    {-1, -1, -1, -1, -1}};
const int LayerGTeach::MAP_TEACH_INDEX_3[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1}};
// clang-format on

const int (*LayerGTeach::teachMap(int step))[LayerGTeach::kCols] {
    switch (step) {
        case 0:
            return MAP_TEACH_INDEX_0;
        case 1:
            return MAP_TEACH_INDEX_1;
        case 2:
            return MAP_TEACH_INDEX_2;
        case 3:
            return MAP_TEACH_INDEX_3;
        default:
            return nullptr;
    }
}

int LayerGTeach::stepOriginX(int step) { return step == 2 || step >= 4 ? 72 : 144; }

int LayerGTeach::stepGoal(int step) {
    switch (step) {
        case 0:
            return 2;
        case 1:
            return 3;
        case 2:
            return 4;
        case 3:
            return 3;
        default:
            return -1;
    }
}

eng::RefPtr<LayerGTeach> LayerGTeach::create() {
    eng::RefPtr<LayerGTeach> layer(new LayerGTeach());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGTeach::init() {
    if (!LayerBase::init()) return false;
    // The scene is laid out in screen coordinates; it is added as it stands.
    loadSceneRootInPlace(kSceneFile);
    mapStartX = stepOriginX(0);
    mapStartY = 880 + raiseOffset();
    buttons = dialogkit::bindButtons(this, m_rootNode, 1);
    themeBg = m_rootNode->findByName("Sprite_Theme_bg");
    loadThemeBgRes();
    for (int i = 0; i < kStepCount; ++i) {
        eng::Node* n = m_rootNode->findByName("Node_T_" + std::to_string(i));
        if (!n) eng::log("LayerGTeach: \"%s\" has no Node_T_%d; that step has no caption", kSceneFile, i);
        stepNodes.push_back(n);
        if (!n) continue;
        n->setLocalZOrder(kZCaption);
        n->setVisible(i == 0);
    }
    if (eng::Node* first = stepNodes[0]) {
        // The first caption moves onto the dialog itself, keeping its place on screen.
        eng::RefPtr<eng::Node> keep(first);
        eng::Vec2 at = first->getParent()->getPosition() + first->getPosition();
        first->removeFromParentAndCleanup(false);
        first->setPosition(at);
        addChild(first, kZCaption);
        touchHand = first->findByName("ProjectNode_touch");
        if (touchHand)
            uiTools::playTimeLineAni(touchHand, "Node_Teach_G_1.csb", true);
        else
            eng::log("LayerGTeach: caption 0 has no ProjectNode_touch; no pointing hand");
    }
    loadMapBg();
    return true;
}

void LayerGTeach::loadThemeBgRes() {
    auto* bg = dynamic_cast<eng::Sprite*>(themeBg);
    if (!bg) return;
    char file[48];
    std::snprintf(file, sizeof file, "theme_shop/theme_bg_%d.png", static_cast<int>(uiData::curThemeID));
    if (!bg->setTexture(file)) eng::log("LayerGTeach: no theme background %s; the old one stays", file);
}

// --- the grid

ObjNum* LayerGTeach::getCell(int row, int col) const {
    if (row < 0 || col < 0 || row >= kRows || col >= kCols) return nullptr;
    return mapNums[row][col];
}

eng::Vec2 LayerGTeach::cellCenter(int row, int col) const {
    return eng::Vec2(static_cast<float>(mapStartX + kCellPitch * col),
                     static_cast<float>(mapStartY - kCellPitch * row));
}

eng::ui::Button* LayerGTeach::getButton(int i) const { return dialogkit::at(buttons, i); }

void LayerGTeach::makeTile(int row, int col, int numId) {
    eng::RefPtr<ObjNum> tile = ObjNum::create(numId, 0);
    if (!tile) {
        eng::log("LayerGTeach: tile %d could not be made at (%d, %d); a wall stands there", numId, row, col);
        tile = ObjNum::create(-1, 0);
    }
    tile->setPosition(cellCenter(row, col));
    tile->setRowColInMap(row, col);
    addChild(tile, kZTile);
    mapNums[row][col] = tile.get();
}

void LayerGTeach::removeGridTiles() {
    cancelChain();
    pendingMerge.waiting = false;
    hintNums.clear();
    for (auto& row : mapNums)
        for (ObjNum*& t : row) {
            if (t) t->removeFromParentAndCleanup(true);
            t = nullptr;
        }
}

void LayerGTeach::loadMapBg() {
    eng::RefPtr<ObjNum> preview = ObjNum::create(1, 0);
    preview->setScale(0.7f);
    preview->setVisible(false);
    eng::Node* holder = m_rootNode ? m_rootNode->findByName("Node_touch_num") : nullptr;
    if (!holder) {
        eng::log("LayerGTeach: \"%s\" has no Node_touch_num; the preview tile sits on the dialog",
                 kSceneFile);
        holder = this;
    }
    holder->addChild(preview, kZTile);
    touchNum = preview.get();

    removeGridTiles();
    const int(*map)[kCols] = teachMap(0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) makeTile(r, c, map[r][c]);
    ActDownMapStartIn();
    if (checkSearchHintIsGameOver()) {
        isGameOver = true;
        startNoMoreMoveAction();
    }
}

void LayerGTeach::ActDownMapStartIn() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* t = mapNums[r][c];
            if (!t) continue;
            eng::Vec2 centre = cellCenter(r, c);
            t->setPosition(centre + eng::Vec2(0, kDropInHeight));
            moveTileTo(t, centre, kDropInTime, false);
        }
}

void LayerGTeach::moveTileTo(ObjNum* tile, const eng::Vec2& to, float duration, bool ease) {
    if (tile->getActionByTag(kMoveTag)) {
        tile->stopActionByTag(kMoveTag);
        tile->inDowning = false;
    }
    tile->inDowning = true;
    eng::RefPtr<eng::Action> move = eng::MoveTo::create(duration, to);
    if (ease) move = eng::EaseSineOut::create(move);
    eng::RefPtr<eng::Action> seq =
        eng::Sequence::create(move, eng::CallFunc::create([this, tile] { ElementMoveDownEnd(tile); }));
    seq->setTag(kMoveTag);
    tile->runAction(seq);
}

void LayerGTeach::ElementMoveDownEnd(ObjNum* tile) {
    if (tile) tile->inDowning = false;
}

bool LayerGTeach::checkIsInDowning() const {
    for (const auto& row : mapNums)
        for (ObjNum* t : row)
            if (t && t->inDowning) return true;
    return false;
}

// --- linking

bool LayerGTeach::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (isGameOver || settling || passing || endStarted || inLinking || checkIsInDowning()) return true;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* tile = mapNums[r][c];
            // Emptied cells stay blank here (there is no refill); they are no tiles to link.
            if (!tile || tile->checkBlank() || !tile->checkTouchIn(p)) continue;
            MusicHelper::shared()->playEffect(chainlink::linkSound(1).c_str());
            tile->startTouchAction();
            inLinking = true;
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
    return true;
}

void LayerGTeach::setCurTouchLineInfo(const eng::Vec2& point) {
    if (curLineIndex < 0 || curLineIndex >= static_cast<int>(lineObjs.size())) return;
    chainlink::pointLine(lineObjs[curLineIndex], point);
}

bool LayerGTeach::checkSameColorAndCanDis(ObjNum* tile) {
    return chainlink::extendOrBacktrack(lineNums, lineObjs, curLineIndex, tile);
}

void LayerGTeach::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!inLinking || isGameOver || touch->getId() != chainTouchId) return;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    setCurTouchLineInfo(p);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            ObjNum* tile = mapNums[r][c];
            if (!tile || !tile->checkTouchIn(p) || !checkSameColorAndCanDis(tile)) continue;
            tile->startTouchAction();
            setCurTouchLineInfo(cellCenter(r, c));
            chainlink::addLink(this, lineNums, lineObjs, tile, cellCenter(r, c), lineNums.front()->numId,
                               kZLine);
            int n = static_cast<int>(lineNums.size());
            MusicHelper::shared()->playEffect(chainlink::linkSound(n).c_str());
            curLineIndex = n - 1;
        }
    if (touchNum && !lineNums.empty())
        touchNum->setColorID(lineNums.front()->numId +
                             ObjNum::getNumIdByDataValue(static_cast<int>(lineNums.size())));
}

void LayerGTeach::cancelChain() {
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

void LayerGTeach::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!inLinking || touch->getId() != chainTouchId) return;
    if (isGameOver) {
        cancelChain();
        return;
    }
    std::vector<ObjNum*> chain = lineNums;
    cancelChain();
    if (chain.size() < 2) return;
    settling = true;
    collectSameToNewElement(chain);
    DelayCheckDownLogic(0.05f);
}

void LayerGTeach::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    if (inLinking && touch->getId() == chainTouchId) cancelChain();
}

// --- merge and fall

void LayerGTeach::collectSameToNewElement(const std::vector<ObjNum*>& chain) {
    if (chain.size() < 2) return;
    int n = static_cast<int>(chain.size());
    int w = chain.front()->numId + ObjNum::getNumIdByDataValue(n);
    ObjNum* last = chain.back();
    eng::RefPtr<ObjCollect> group = ObjCollect::create(w, chain);
    group->setPosition(last->getPosition());
    for (ObjNum* t : chain) t->setCollectToBlank();
    addChild(group, kZMergeGroup);
    pendingMerge = {w, last->mapRow, last->mapCol, true};
    group->runAction(eng::Sequence::create(eng::CallFunc::create([this] { applyPendingMerge(); }),
                                           eng::ScaleTo::create(0.2f, 0.2f), eng::RemoveSelf::create()));

    int praise = n <= 3 ? 0 : (n <= 7 ? 1 : 2);
    if (eng::RefPtr<ObjEffect> fx = ObjEffect::create(praise, true, true)) {
        fx->setPosition(eng::Vec2(360.0f, 950.0f + static_cast<float>(uiData::mobileOffY / 2)));
        addChild(fx, kDialogZOrder);
    }
}

void LayerGTeach::applyPendingMerge() {
    if (!pendingMerge.waiting) return;
    pendingMerge.waiting = false;
    createNewToolElement(pendingMerge.numId, pendingMerge.row, pendingMerge.col);
}

void LayerGTeach::createNewToolElement(int numId, int row, int col) {
    ObjNum* old = getCell(row, col);
    if (!old) {
        eng::log("LayerGTeach: merged tile for cell (%d, %d) outside the board; dropped", row, col);
        return;
    }
    MusicHelper::shared()->playEffect("soundapp/tool_create.mp3");
    old->removeFromParentAndCleanup(true);
    mapNums[row][col] = nullptr;
    makeTile(row, col, numId);
    TeachCreateNewToolLogic(numId);
}

void LayerGTeach::DelayCheckDownLogic(float delay) {
    char key[40];
    std::snprintf(key, sizeof key, "DelayCheckDownLogic#%d", nextKey++);
    scheduleOnce([this](float) { checkDownAndCreateNewElements(); }, delay, key);
}

void LayerGTeach::checkDownAndCreateNewElements() {
    // The fall must find the merged tile in place, also after a long frame.
    applyPendingMerge();
    settling = false;
    for (int c = 0; c < kCols; ++c)
        for (int r = kRows - 1; r >= 0; --r) {
            ObjNum* blank = mapNums[r][c];
            if (!blank || blank->numId != 0) continue;
            int k = r - 1;
            while (k >= 0 && mapNums[k][c] && (mapNums[k][c]->numId == -1 || mapNums[k][c]->numId == 0)) --k;
            if (k < 0 || !mapNums[k][c]) continue;
            ObjNum* mover = mapNums[k][c];
            mapNums[r][c] = mover;
            mover->setRowColInMap(r, c);
            mapNums[k][c] = blank;
            blank->setPosition(cellCenter(k, c));
            blank->setRowColInMap(k, c);
            moveTileTo(mover, cellCenter(r, c), 0.2f + 0.05f * static_cast<float>(r - k), true);
        }
    hintNums.clear();
    if (!isGameOver && checkSearchHintIsGameOver()) {
        isGameOver = true;
        startNoMoreMoveAction();
    }
}

// --- hints and the end of moves

bool LayerGTeach::checkSearchHintIsGameOver() {
    return !chainlink::findHint(mapNums, mapRows, mapCols, hintNums);
}

bool LayerGTeach::searchHint(int row, int col) {
    return chainlink::searchHint(mapNums, mapRows, mapCols, row, col, hintNums);
}

void LayerGTeach::searchSameColor(int row, int col, int numId, std::vector<ObjNum*>& group) {
    chainlink::searchSameColor(mapNums, mapRows, mapCols, row, col, numId, group);
}

// The wave only; the tutorial has no fail screen.
void LayerGTeach::startNoMoreMoveAction() {
    cancelChain();
    chainlink::playEndWave(mapNums, kWaveTag);
}

// --- the steps

void LayerGTeach::TeachCreateNewToolLogic(int numId) {
    int merges = stepMerges++;
    switch (teachStep) {
        case 0:
            if (numId == stepGoal(0)) {
                if (touchHand) touchHand->setVisible(false);
                passStep();
            }
            break;
        case 1:
            if (numId == stepGoal(1)) passStep();
            break;
        case 2:
        case 3:
            if (numId == stepGoal(teachStep) && merges == 0)
                passStep();
            else
                loadNextIDMapBg(teachStep);
            break;
        default:
            break;
    }
}

void LayerGTeach::passStep() {
    if (passing) return;
    passing = true;
    eng::Node* caption =
        teachStep >= 0 && teachStep < static_cast<int>(stepNodes.size()) ? stepNodes[teachStep] : nullptr;
    if (!caption) {
        scheduleOnce([this](float) { TeachChangeNextID(); }, kCaptionFade, "TeachChangeNextID");
        return;
    }
    caption->runAction(eng::Sequence::create(eng::FadeOut(kCaptionFade),
                                             eng::CallFunc::create([this] { TeachChangeNextID(); })));
}

void LayerGTeach::TeachChangeNextID() {
    passing = false;
    if (teachStep >= kStepCount - 1) return;
    teachStep += 1;
    for (int i = 0; i < static_cast<int>(stepNodes.size()); ++i)
        if (stepNodes[i]) stepNodes[i]->setVisible(i == teachStep);
    mapStartX = stepOriginX(teachStep);
    loadNextIDMapBg(teachStep);
}

void LayerGTeach::loadNextIDMapBg(int step) {
    stepMerges = 0;
    isGameOver = false;
    removeGridTiles();
    const int(*map)[kCols] = teachMap(step);
    if (!map) {
        TeachUIEndExitAni();
        return;
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) makeTile(r, c, map[r][c]);
    ActDownMapStartIn();
}

void LayerGTeach::TeachUIEndExitAni() {
    if (endStarted) return;
    endStarted = true;
    eng::Node* caption = stepNodes.size() > 4 ? stepNodes[4] : nullptr;
    if (caption) caption->setVisible(true);
    eng::Node* holder = caption ? caption->findByName("ProjectNode_G4") : nullptr;
    if (holder) endTimeline = uiTools::playTimeLineAni(holder, "Node_Teach_G_4.csb", false);
    if (!endTimeline || endTimeline->getDuration() <= 0) {
        eng::log("LayerGTeach: no closing animation in \"%s\"; the tutorial closes now", kSceneFile);
        scheduleOnce([this](float) { TeachUIEndExit(); }, 0.0f, "TeachUIEndExit");
        return;
    }
    // The timeline lives under this dialog, so `this` outlives every call.
    endTimeline->setLastFrameCallFunc([this] { TeachUIEndExit(); });
}

void LayerGTeach::TeachUIEndExit() {
    if (endTimeline) endTimeline->clearLastFrameCallFunc();
    closeDialog();
}

// --- buttons

void LayerGTeach::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) {
        dialogkit::playClick();
        return;
    }
    if (type == TouchEventType::ENDED && dialogkit::indexOf(buttons, sender) == 0) closeDialog();
}

void LayerGTeach::menuCloseCallback(eng::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
}
